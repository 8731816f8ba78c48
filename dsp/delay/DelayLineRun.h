#pragma once

// Interpolated reads of a run of consecutive samples, as the engine's block path makes them.
// Private to the dsp library.

#include "dsp/circuit/StateSpaceKernel.h"

namespace sorvanta {

// Reads whole vectors of samples from the start of the run and returns how many it read; null
// where the instruction set has none. The vector variants evaluate readDelayLine's expressions
// in the same order, one sample per lane, so the bits are the same.
using DelayLineVectorReader = int (*)(const float* line, int firstIndex, const double* delays, int n, double* out);

DelayLineVectorReader selectDelayLineVectorReader(KernelIsa isa) noexcept;

// out[i] = readDelayLine(line, (firstIndex + i) & delayLineMask, delays[i]) for i < n, the
// leading whole vectors by `vectors` where given. Every delay must lie within 0 ...
// delayLineLength, so that positions stay in int range.
void readDelayLineRun(DelayLineVectorReader vectors, const float* line, int firstIndex, const double* delays, int n,
                      double* out) noexcept;

} // namespace sorvanta
