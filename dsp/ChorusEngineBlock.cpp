#include "dsp/ChorusEngine.h"

#include "dsp/DelayLineRun.h"
#include "dsp/FractionalDelay.h"
#include "dsp/ModelCircuits.h"

#include <cmath>
#include <cstddef>

// The block path of the engine: the same per-sample arithmetic as processSample, in the same
// order within each sample, but stage by stage over runs of samples. Each stage of a run only
// depends on earlier stages of the same samples, so the processor can overlap the samples'
// independent work (the saturating writes and the interpolated reads, in particular) instead of
// waiting on one long chain per sample.

namespace sorvanta {
namespace {

// Reads at least this far behind the write touch only slots already written by the run.
constexpr double minRunDelay = 3.0;
// Writes of a whole run ahead of a read must not reach the oldest of its six taps.
constexpr double maxRunDelay = static_cast<double>(delayLineLength - ChorusEngine::blockRun - 8);

bool runDelaysInRange(const double* delays, int n) noexcept
{
    bool ok = true;
    for (int i = 0; i < n; ++i)
        ok &= delays[i] >= minRunDelay && delays[i] <= maxRunDelay; // false for NaN
    return ok;
}

// The run loops step the circuits with these input and output counts unrolled; a set built
// otherwise takes the sample-by-sample path.
bool hasRunShape(const CircuitSet& set, bool crossMatrix) noexcept
{
    const int taps = crossMatrix ? 1 : 2;
    return set.pre.numInputs == 1 && set.pre.numOutputs == taps && set.post.numInputs == taps
           && set.post.numOutputs == 1;
}

bool matrixHasRunShape(const LinearCircuit& matrix) noexcept
{
    return matrix.numInputs == 4 && matrix.numOutputs == 1;
}

inline float saturate(double y, double drive) noexcept
{
    return static_cast<float>(std::tanh(drive * y) / drive);
}

} // namespace

template <bool CrossMatrix>
void ChorusEngine::processRuns(const float* inL, const float* inR, const double* delayL, const double* delayR,
                               float* outL, float* outR, int n, double dryLevel, double wetLevel) noexcept
{
    const auto setIndex = static_cast<std::size_t>(model + (vintage ? numModels : 0));
    const double wetScale = CrossMatrix ? 1.0 : wetLevel;
    ChorusChannel& chL = channels[0];
    ChorusChannel& chR = channels[1];
    CircuitSet& left = chL.sets[setIndex];
    CircuitSet& right = chR.sets[setIndex];
    float* lineL = chL.delayLine.data();
    float* lineR = chR.delayLine.data();
    const int startL = chL.writeIndex;
    const int startR = chR.writeIndex;
    const std::size_t variant = voice == 3 ? 1 : 0;
    const double boostLevel = 3.0 * (1.0 - dryLevel) + 5.5 * wetLevel;

    // Input-stage outputs of two runs: the one being finished and the one being started.
    double stageL[2][blockRun][2];
    double stageR[2][blockRun][2];
    double delayedL[blockRun];
    double delayedR[blockRun];

    // Input stage and saturating write of sample i (within the whole call), into buffer b: a
    // chain from sample to sample that nothing later in the sample feeds back into.
    auto inputStage = [&](int i, int b) {
        const int j = i % blockRun;
        const double u[2] = {static_cast<double>(inL[i]) * left.inputGain, static_cast<double>(inR[i]) * right.inputGain};
        stageL[b][j][1] = 0.0; // stays 0 when the input stage has no dry tap
        stageR[b][j][1] = 0.0;
        LinearCircuit::stepPairSized<1, CrossMatrix ? 1 : 2>(left.pre, &u[0], stageL[b][j], right.pre, &u[1], stageR[b][j]);
    };

    // The saturating writes of a run's input-stage outputs, kept out of the stage loops: the
    // library tanh branches on its argument, and a mispredicted branch there would throw away
    // the overlapped circuit work of the neighbouring samples.
    auto writeRun = [&](int runStart, int length, int b) {
        for (int j = 0; j < length; ++j)
        {
            lineL[(startL + runStart + j) & delayLineMask] = saturate(stageL[b][j][0], left.drive);
            lineR[(startR + runStart + j) & delayLineMask] = saturate(stageR[b][j][0], right.drive);
        }
    };

    // Output stage and cross-matrix of sample i, from buffer b and the run's reads.
    auto outputStage = [&](int i, int b) {
        const int j = i % blockRun;
        const double postL[2] = {delayedL[j] * left.wetGain * wetScale, stageL[b][j][1] * dryLevel};
        const double postR[2] = {delayedR[j] * right.wetGain * wetScale, stageR[b][j][1] * dryLevel};
        double wet[2] = {0.0, 0.0};
        LinearCircuit::stepPairSized<CrossMatrix ? 1 : 2, 1>(left.post, postL, &wet[0], right.post, postR, &wet[1]);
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
            for (int c = 0; c < 2; ++c)
            {
                const int other = 1 - c;
                inputs[c][0] = x[c] * dryLevel;
                inputs[c][1] = wet[c] * wetLevel;
                inputs[c][2] = wet[other] * wetLevel;
                inputs[c][3] = x[c] * boostLevel;
            }
            double out[2];
            LinearCircuit::stepPairSized<4, 1>(chL.matrixCircuits[variant], inputs[0], &out[0],
                                               chR.matrixCircuits[variant], inputs[1], &out[1]);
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
        readDelayLineRun(delayVectorReader, lineL, (startL + runStart) & delayLineMask, delayL + runStart, length,
                         delayedL);
        readDelayLineRun(delayVectorReader, lineR, (startR + runStart) & delayLineMask, delayR + runStart, length,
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
    chL.writeIndex = (startL + n) & delayLineMask;
    chR.writeIndex = (startR + n) & delayLineMask;
}

void ChorusEngine::processBlock(const float* inL, const float* inR, const double* delayL, const double* delayR,
                                float* outL, float* outR, int n, double dryLevel, double wetLevel) noexcept
{
    const bool crossMatrix = model == matrixModel;
    const auto setIndex = static_cast<std::size_t>(model + (vintage ? numModels : 0));
    const std::size_t variant = voice == 3 ? 1 : 0;
    bool runsPossible = true;
    for (const ChorusChannel& ch : channels)
        runsPossible = runsPossible && hasRunShape(ch.sets[setIndex], crossMatrix)
                       && (!crossMatrix || matrixHasRunShape(ch.matrixCircuits[variant]));

    // Consecutive runs whose delays allow it go through the pipelined path together; any other
    // run goes sample by sample.
    int start = 0;
    while (start < n)
    {
        int end = start;
        while (runsPossible && end < n)
        {
            const int length = n - end < blockRun ? n - end : blockRun;
            if (!runDelaysInRange(delayL + end, length) || !runDelaysInRange(delayR + end, length))
                break;
            end += length;
        }
        if (end > start)
        {
            if (crossMatrix)
                processRuns<true>(inL + start, inR + start, delayL + start, delayR + start, outL + start,
                                  outR + start, end - start, dryLevel, wetLevel);
            else
                processRuns<false>(inL + start, inR + start, delayL + start, delayR + start, outL + start,
                                   outR + start, end - start, dryLevel, wetLevel);
            start = end;
            continue;
        }
        const int length = n - start < blockRun ? n - start : blockRun;
        for (int i = start; i < start + length; ++i)
        {
            const StereoSample y = processSample(inL[i], inR[i], delayL[i], delayR[i], dryLevel, wetLevel);
            outL[i] = y.left;
            outR[i] = y.right;
        }
        start += length;
    }
}

} // namespace sorvanta
