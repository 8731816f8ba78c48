#include "dsp/ChorusEngine.h"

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
void ChorusEngine::processRun(const float* inL, const float* inR, const double* delayL, const double* delayR,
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
    double stageL[blockRun][2];
    double stageR[blockRun][2];

    // Input stage and saturating write of sample i: a chain from sample to sample that nothing
    // later in the sample feeds back into.
    auto inputStage = [&](int i) {
        const double u[2] = {static_cast<double>(inL[i]) * left.inputGain, static_cast<double>(inR[i]) * right.inputGain};
        stageL[i][1] = 0.0; // stays 0 when the input stage has no dry tap
        stageR[i][1] = 0.0;
        LinearCircuit::stepPairSized<1, CrossMatrix ? 1 : 2>(left.pre, &u[0], stageL[i], right.pre, &u[1], stageR[i]);
        lineL[(startL + i) & delayLineMask] = saturate(stageL[i][0], left.drive);
        lineR[(startR + i) & delayLineMask] = saturate(stageR[i][0], right.drive);
    };

    // Read, output stage and cross-matrix of sample i: the read sees exactly the slots the
    // sample-by-sample order had written (the run's delays keep it behind the writes already
    // made and clear of those made ahead).
    auto outputStage = [&](int i) {
        const double delayedL = readDelayLine(lineL, (startL + i) & delayLineMask, delayL[i]);
        const double delayedR = readDelayLine(lineR, (startR + i) & delayLineMask, delayR[i]);
        const double postL[2] = {delayedL * left.wetGain * wetScale, stageL[i][1] * dryLevel};
        const double postR[2] = {delayedR * right.wetGain * wetScale, stageR[i][1] * dryLevel};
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

    // Software pipelining: the input stage runs `lead` samples ahead of the output stages, so
    // each iteration holds independent chains the processor can overlap.
    constexpr int lead = 1;
    for (int i = 0; i < n + lead; ++i)
    {
        if (i < n)
            inputStage(i);
        if (i >= lead)
            outputStage(i - lead);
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

    for (int start = 0; start < n; start += blockRun)
    {
        const int length = n - start < blockRun ? n - start : blockRun;
        const float* l = inL + start;
        const float* r = inR + start;
        const double* dl = delayL + start;
        const double* dr = delayR + start;
        if (!runsPossible || !runDelaysInRange(dl, length) || !runDelaysInRange(dr, length))
        {
            for (int i = 0; i < length; ++i)
            {
                const StereoSample y = processSample(l[i], r[i], dl[i], dr[i], dryLevel, wetLevel);
                outL[start + i] = y.left;
                outR[start + i] = y.right;
            }
        }
        else if (crossMatrix)
        {
            processRun<true>(l, r, dl, dr, outL + start, outR + start, length, dryLevel, wetLevel);
        }
        else
        {
            processRun<false>(l, r, dl, dr, outL + start, outR + start, length, dryLevel, wetLevel);
        }
    }
}

} // namespace sorvanta
