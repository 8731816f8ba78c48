#pragma once

// The engine's block path: the same per-sample arithmetic as processSample, in the same order
// within each sample, but stage by stage over runs of samples. Each stage of a run only depends
// on earlier stages of the same samples, so the processor can overlap the samples' independent
// work instead of waiting on one long chain per sample.
//
// The loop is written once, over a policy that steps the circuits (dsp/circuit/CircuitSteps.h);
// the run's data is in ChorusRunTypes.h. Each instruction set's file builds the unrolled loops
// for the model netlists' sizes with its own kernels.
//
// Those files are compiled for other instruction sets than the rest of the library, so nothing
// they compile may have external linkage: where the compiler does not inline it (any unoptimised
// build), the linker keeps one copy of an inline function for every file that uses it, and that
// copy could be the AVX-512 one. So everything here lives in an anonymous namespace (as in
// StateSpaceKernelBody.h), and the loops get the engine's circuits and delay lines as plain
// pointers (RunArgs) instead of calling the containers' accessors. The dsp tests check the
// objects of those files for external symbols.
// Private to the dsp library.

#include "dsp/circuit/CircuitSteps.h"
#include "dsp/delay/DelayLineRun.h"
#include "dsp/delay/FractionalDelay.h"
#include "dsp/delay/Saturation.h"
#include "dsp/engine/ChorusEngine.h"
#include "dsp/engine/ChorusRunTypes.h"
#include "dsp/models/ModelCircuits.h"
#include "dsp/models/NetlistShapes.h"

namespace sorvanta {
namespace {

// The stages go into the loop that interleaves them whatever the compiler's size estimate says.
#if defined(__GNUC__)
#define SORVANTA_INLINE_STAGE __attribute__((always_inline))
#else
#define SORVANTA_INLINE_STAGE
#endif

template <typename Steps, bool CrossMatrix>
void runStages(const RunArgs& args) noexcept
{
    constexpr int blockRun = ChorusEngine::blockRun;
    const float* inL = args.inL;
    const float* inR = args.inR;
    float* outL = args.outL;
    float* outR = args.outR;
    const int n = args.n;
    const double dryLevel = args.dryLevel;
    const double wetLevel = args.wetLevel;

    const double wetScale = CrossMatrix ? 1.0 : wetLevel;
    const RunChannel& left = args.left;
    const RunChannel& right = args.right;
    float* lineL = left.line;
    float* lineR = right.line;
    const int startL = left.start;
    const int startR = right.start;
    const double boostLevel = matrixBoostLevel(dryLevel, wetLevel);
    const double matrixGain = args.matrixGain;
    Steps steps(args);

    // Input-stage outputs (toLine, dry) of two runs: the one being finished and the one
    // being started.
    double stageL[2][blockRun][2];
    double stageR[2][blockRun][2];
    double delayedL[blockRun];
    double delayedR[blockRun];

    // Input stage of sample i (within the whole call), into buffer b: a chain from sample to
    // sample that nothing later in the sample feeds back into.
    auto inputStage = [&](int i, int b) SORVANTA_INLINE_STAGE {
        const int j = i % blockRun;
        const double u[2] = {static_cast<double>(inL[i]) * left.inputGain, static_cast<double>(inR[i]) * right.inputGain};
        stageL[b][j][dry] = 0.0; // stays 0 when the input stage has no dry tap
        stageR[b][j][dry] = 0.0;
        steps.template pre<1, CrossMatrix ? 1 : 2>(left.pre, &u[0], stageL[b][j], right.pre, &u[1], stageR[b][j]);
    };

    // The saturating writes of a run's input-stage outputs, kept out of the stage loops and done
    // for the whole run at once (see Saturation.h): the library tanh, where it is still needed,
    // branches on its argument, and a mispredicted branch inside the stage loops would throw
    // away the overlapped circuit work of the neighbouring samples.
    auto writeRun = [&](int runStart, int length, int b) {
        static_assert(blockRun <= 64, "saturationTanhRun takes up to 64 values");
        double xL[blockRun];
        double xR[blockRun];
        for (int j = 0; j < length; ++j)
        {
            xL[j] = left.drive * stageL[b][j][toLine];
            xR[j] = right.drive * stageR[b][j][toLine];
        }
        saturationTanhRun(xL, length);
        saturationTanhRun(xR, length);
        for (int j = 0; j < length; ++j)
        {
            lineL[(startL + runStart + j) & delayLineMask] = static_cast<float>(xL[j] / left.drive);
            lineR[(startR + runStart + j) & delayLineMask] = static_cast<float>(xR[j] / right.drive);
        }
    };

    // Output stage and cross-matrix of sample i, from buffer b and the run's reads.
    auto outputStage = [&](int i, int b) SORVANTA_INLINE_STAGE {
        const int j = i % blockRun;
        const double postL[2] = {delayedL[j] * left.wetGain * wetScale, stageL[b][j][dry] * dryLevel};
        const double postR[2] = {delayedR[j] * right.wetGain * wetScale, stageR[b][j][dry] * dryLevel};
        double wet[2] = {0.0, 0.0};
        steps.template post<CrossMatrix ? 1 : 2, 1>(left.post, postL, &wet[0], right.post, postR, &wet[1]);
        wet[0] *= left.outputGain;
        wet[1] *= right.outputGain;

        if constexpr (!CrossMatrix)
        {
            outL[i] = static_cast<float>(wet[0]);
            outR[i] = static_cast<float>(wet[1]);
        }
        else
        {
            const double x[2] = {static_cast<double>(inL[i]), static_cast<double>(inR[i])};
            double inputs[2][4];
            matrixInputs(x, wet, dryLevel, wetLevel, boostLevel, inputs);
            double out[2];
            steps.template matrix<4, 1>(left.matrix, inputs[0], &out[0], right.matrix, inputs[1], &out[1]);
            outL[i] = static_cast<float>(out[0] * matrixGain);
            outR[i] = static_cast<float>(out[1] * matrixGain);
        }
    };

    // Software pipelining over runs: run r's reads come after its writes and before run r + 1
    // writes anything, so each read sees exactly the slots the sample-by-sample order had
    // written; then run r's output stages and run r + 1's input stages share one loop, two
    // independent chains the processor overlaps.
    const int firstRun = n < blockRun ? n : blockRun;
    for (int i = 0; i < firstRun; ++i)
        inputStage(i, 0);
    writeRun(0, firstRun, 0);
    for (int runStart = 0, b = 0; runStart < n; runStart += blockRun, b ^= 1)
    {
        const int length = n - runStart < blockRun ? n - runStart : blockRun;
        readDelayLineRun(args.reader, lineL, (startL + runStart) & delayLineMask, args.delayL + runStart, length,
                         delayedL);
        readDelayLineRun(args.reader, lineR, (startR + runStart) & delayLineMask, args.delayR + runStart, length,
                         delayedR);

        const int nextStart = runStart + blockRun;
        const int nextLength = nextStart >= n ? 0 : (n - nextStart < blockRun ? n - nextStart : blockRun);
        for (int j = 0; j < length; ++j)
        {
            if (j < nextLength)
                inputStage(nextStart + j, b ^ 1);
            outputStage(runStart + j, b);
        }
        writeRun(nextStart, nextLength, b ^ 1);
    }
    steps.finish();
}
#undef SORVANTA_INLINE_STAGE

template <int Width, bool CrossMatrix, int PreRows, int PreColumns, int PostRows, int PostColumns,
          int MatrixRows = 0, int MatrixColumns = 0>
constexpr FixedRun fixedRun() noexcept
{
    return {{PreRows, PreColumns, PostRows, PostColumns, MatrixRows, MatrixColumns},
            &runStages<FixedSteps<Width, PreRows, PreColumns, PostRows, PostColumns, MatrixRows, MatrixColumns>,
                       CrossMatrix>};
}

// The loop for the sizes of a model's netlists (NetlistShapes.h), their rows padded as the
// circuits pack them.
template <int Width, bool CrossMatrix, const ModelShape& Model>
constexpr FixedRun fixedRunFor() noexcept
{
    return fixedRun<Width, CrossMatrix, padRows(Model.pre.rowCount()), Model.pre.columnCount(),
                    padRows(Model.post.rowCount()), Model.post.columnCount(),
                    CrossMatrix ? padRows(Model.matrix.rowCount()) : 0, CrossMatrix ? Model.matrix.columnCount() : 0>();
}

// Width as for pairProduct. A model whose netlist changes size simply finds no entry here and
// takes the general loop, with the same bits.
template <int Width>
struct FixedRuns
{
    static constexpr FixedRunList list = {
        fixedRunFor<Width, false, j60Shape>(),
        fixedRunFor<Width, false, cexShape>(),
        fixedRunFor<Width, false, cloneShape>(),
        fixedRunFor<Width, true, dimdShape>(),
    };
};

#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
template <int Width, bool CrossMatrix, const ModelShape& Model>
constexpr RunFunction sideBySideRun() noexcept
{
    return &runStages<SideBySideSteps<Width, Model.pre, Model.post, Model.matrix>, CrossMatrix>;
}

// Width 2 or 4: one or two rows of both channels per vector.
template <int Width>
struct SideBySideRuns
{
    static constexpr SideBySideRunList list = {
        sideBySideRun<Width, false, j60Shape>(),
        sideBySideRun<Width, false, cexShape>(),
        sideBySideRun<Width, false, cloneShape>(),
        sideBySideRun<Width, true, dimdShape>(),
    };
};
#endif

} // namespace
} // namespace sorvanta
