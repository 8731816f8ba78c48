#include "dsp/engine/ChorusEngine.h"

#include "dsp/delay/DelayLineRun.h"
#include "dsp/delay/FractionalDelay.h"
#include "dsp/delay/Saturation.h"
#include "dsp/models/LevelCalibration.h"
#include "dsp/models/ModelCircuits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// processSample lives here rather than in the header so that its arithmetic is always compiled
// with this library's floating-point settings, whatever the calling code uses.

namespace sorvanta {

double ChorusChannel::delayStage(double y, double drive, double delay) noexcept
{
    delayLine[static_cast<std::size_t>(writeIndex)] = saturate(y, drive);
    const double delayed = readDelayLine(delayLine.data(), writeIndex, delay);
    writeIndex = (writeIndex + 1) & delayLineMask;
    return delayed;
}

void ChorusEngine::prepare(double sampleRate)
{
    // Read once: every circuit, the delay reads and the run loops of this engine take the same
    // variant, even if another thread changes the default meanwhile.
    const KernelIsa isa = defaultKernelIsa();
    for (ChorusChannel& ch : channels)
    {
        ch.delayLine.assign(static_cast<std::size_t>(delayLineLength), 0.0f);
        ch.writeIndex = 0;
        for (int k = 0; k < ChorusChannel::numSets; ++k)
            buildCircuitSet(ch.sets[static_cast<std::size_t>(k)], k % numModels, sampleRate, k >= numModels, isa);
        buildMatrixCircuit(ch.matrixCircuits[0], 0, sampleRate, isa);
        buildMatrixCircuit(ch.matrixCircuits[1], 1, sampleRate, isa);
    }

    // Both channels hold identical circuits, so measuring the left one serves both.
    ChorusChannel& left = channels[0];
    for (int k = 0; k < ChorusChannel::numSets; ++k)
    {
        const int m = k % numModels;
        CircuitSet& set = left.sets[static_cast<std::size_t>(k)];
        const double gain = dryPathOutputGain(m, measureDryPath(set, m, sampleRate));
        for (ChorusChannel& ch : channels)
            ch.sets[static_cast<std::size_t>(k)].outputGain = gain;
    }
    matrixGain = matrixOutputGain(measureMatrixPath(left.matrixCircuits[0], sampleRate));

    delayVectorReader = selectDelayLineVectorReader(isa);
    sideBySideAllowed = true;
    sideBySidePacked.assign(static_cast<std::size_t>(2 * ChorusChannel::numSets + 2) * sideBySideSlot, 0.0);
    chooseRunFunctions(isa);
    reset();
}

void ChorusEngine::useKernelIsa(KernelIsa isa) noexcept
{
    for (ChorusChannel& ch : channels)
    {
        for (CircuitSet& set : ch.sets)
        {
            set.pre.useKernelIsa(isa);
            set.post.useKernelIsa(isa);
        }
        for (LinearCircuit& matrix : ch.matrixCircuits)
            matrix.useKernelIsa(isa);
    }
    delayVectorReader = selectDelayLineVectorReader(isa);
    chooseRunFunctions(isa);
}

void ChorusEngine::reset() noexcept
{
    for (ChorusChannel& ch : channels)
    {
        std::fill(ch.delayLine.begin(), ch.delayLine.end(), 0.0f);
        for (CircuitSet& set : ch.sets)
        {
            set.pre.resetState();
            set.post.resetState();
        }
        for (LinearCircuit& matrix : ch.matrixCircuits)
            matrix.resetState();
    }
}

StereoSample ChorusEngine::processSample(float inL, float inR, double delayL, double delayR,
                                         double dryLevel, double wetLevel) noexcept
{
    // Both channels advance together through each stage so that their circuits step as pairs.
    const auto setIndex = static_cast<std::size_t>(model + (vintage ? numModels : 0));
    const bool crossMatrix = model == matrixModel;
    // With the cross-matrix the wet level is applied in the matrix, not at the output stage.
    const double wetScale = crossMatrix ? 1.0 : wetLevel;
    CircuitSet& left = channels[0].sets[setIndex];
    CircuitSet& right = channels[1].sets[setIndex];

    const double x[2] = {static_cast<double>(inL), static_cast<double>(inR)};
    const double u[2] = {x[0] * left.inputGain, x[1] * right.inputGain};
    double stageL[2] = {0.0, 0.0}; // the second stays 0 when the input stage has no dry tap
    double stageR[2] = {0.0, 0.0};
    LinearCircuit::stepPair(left.pre, &u[0], stageL, right.pre, &u[1], stageR);

    const double delayedL = channels[0].delayStage(stageL[toLine], left.drive, delayL);
    const double delayedR = channels[1].delayStage(stageR[toLine], right.drive, delayR);

    const double postL[2] = {delayedL * left.wetGain * wetScale, stageL[dry] * dryLevel};
    const double postR[2] = {delayedR * right.wetGain * wetScale, stageR[dry] * dryLevel};
    double wet[2] = {0.0, 0.0};
    LinearCircuit::stepPair(left.post, postL, &wet[0], right.post, postR, &wet[1]);
    wet[0] *= left.outputGain;
    wet[1] *= right.outputGain;

    if (!crossMatrix)
        return {static_cast<float>(wet[0]), static_cast<float>(wet[1])};

    const std::size_t variant = voice == 3 ? 1 : 0;
    double inputs[2][4];
    matrixInputs(x, wet, dryLevel, wetLevel, matrixBoostLevel(dryLevel, wetLevel), inputs);
    double out[2];
    LinearCircuit::stepPair(channels[0].matrixCircuits[variant], inputs[0], &out[0],
                            channels[1].matrixCircuits[variant], inputs[1], &out[1]);
    return {static_cast<float>(out[0] * matrixGain), static_cast<float>(out[1] * matrixGain)};
}

} // namespace sorvanta
