/*
 * Reads a run of interpolated delay-line samples in two stages: a vector reader chosen by
 * instruction set takes the leading whole vectors, and a scalar loop finishes the run.
 */
#include "dsp/delay/DelayLineRun.h"

#include "dsp/delay/FractionalDelay.h"

namespace sorvanta {

#if SORVANTA_X86_KERNELS
// Defined in files of their own, built with those instruction sets; call only after checking.
namespace avx2 {
int readDelayLineVectors(const float* line, int firstIndex, const double* delays, int n, double* out) noexcept;
}
namespace avx512 {
int readDelayLineVectors(const float* line, int firstIndex, const double* delays, int n, double* out) noexcept;
}
#endif

DelayLineVectorReader selectDelayLineVectorReader(KernelIsa isa) noexcept
{
#if SORVANTA_X86_KERNELS
    if (kernelIsaAvailable(isa))
    {
        if (isa == KernelIsa::avx512)
            return avx512::readDelayLineVectors;
        if (isa == KernelIsa::avx2)
            return avx2::readDelayLineVectors;
    }
#else
    (void) isa;
#endif
    // Portable and baseline end here too, as does a variant the processor cannot run; null is a
    // valid reader for readDelayLineRun.
    return nullptr;
}

void readDelayLineRun(DelayLineVectorReader vectors, const float* line, int firstIndex, const double* delays, int n,
                      double* out) noexcept
{
    const int done = vectors != nullptr ? vectors(line, firstIndex, delays, n, out) : 0;
    // For n = 10 the AVX2 reader returns 8, leaving samples 8 and 9; the mask wraps slot 16384 to
    // 0.
    for (int i = done; i < n; ++i)
        out[i] = readDelayLine(line, (firstIndex + i) & delayLineMask, delays[i]);
}

} // namespace sorvanta
