#pragma once

// The data of one run of the engine's stage loops (ChorusRunStages.h): each channel's circuits
// and delay line, the run's inputs, outputs and levels, and the tables of unrolled loops each
// instruction set's file builds. Private to the dsp library.

#include "dsp/circuit/CircuitSteps.h"
#include "dsp/delay/DelayLineRun.h"
#include "dsp/engine/ChorusEngine.h"
#include "dsp/models/ModelCircuits.h"

namespace sorvanta {

// Padded rows and columns of each stage's circuits; the matrix ones are 0 for models without
// the cross-matrix.
struct RunShape
{
    int preRows, preColumns, postRows, postColumns, matrixRows, matrixColumns;

    bool operator==(const RunShape& o) const noexcept
    {
        return preRows == o.preRows && preColumns == o.preColumns && postRows == o.postRows
               && postColumns == o.postColumns && matrixRows == o.matrixRows && matrixColumns == o.matrixColumns;
    }
};

// One channel's circuits and delay line for a run of samples.
struct RunChannel
{
    RunCircuit pre;
    RunCircuit post;
    RunCircuit matrix; // the cross-matrix variant in use (the matrix model only)
    float* line;       // delayLineLength samples
    int start;         // the slot written by the run's first sample; the caller advances it
    double inputGain;
    double wetGain;
    double drive;
    double outputGain;
};

struct RunArgs
{
    const float* inL;
    const float* inR;
    const double* delayL;
    const double* delayR;
    float* outL;
    float* outR;
    int n;
    double dryLevel;
    double wetLevel;
    double matrixGain;
    DelayLineVectorReader reader;
    RunChannel left;
    RunChannel right;
    // The set's circuits packed for stepping both channels side by side (see SideBySideSteps),
    // in the layout of the run chosen for it; null when that run is not a side-by-side one.
    const double* sideBySidePre;
    const double* sideBySidePost;
    const double* sideBySideMatrix;
};

struct FixedRun
{
    RunShape shape;
    RunFunction run;
};

// One per model, J60, CEX, CLONE (standard and vintage alike), then DIMD, for the sizes in
// NetlistShapes.h.
inline constexpr int fixedRunCount = numModels;
using FixedRunList = FixedRun[fixedRunCount];

// Per model, the run that steps both channels side by side with the zeros of NetlistShapes.h
// skipped; it serves a set only when both channels' circuits have exactly those shapes.
using SideBySideRunList = RunFunction[numModels];

// Doubles of packed matrix each circuit needs for any side-by-side layout.
constexpr int sideBySideCapacity(int rows, int columns) noexcept
{
    return 2 * (rows + 1) * columns;
}

#if SORVANTA_X86_KERNELS
// Defined in files of their own, built with those instruction sets; use only after checking.
namespace avx2 {
const FixedRunList& fixedRuns() noexcept;
const SideBySideRunList& sideBySideRuns() noexcept;
}
namespace avx512 {
const FixedRunList& fixedRuns() noexcept;
}
#endif

namespace {

// Reads at least this far behind the write touch only slots already written by the run.
constexpr double minRunDelay = 3.0;
// Writes of a whole run ahead of a read must not reach the oldest of its six taps.
constexpr double maxRunDelay = static_cast<double>(delayLineLength - ChorusEngine::blockRun - 8);

} // namespace
} // namespace sorvanta
