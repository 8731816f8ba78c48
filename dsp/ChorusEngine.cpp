#include "dsp/ChorusEngine.h"

#include "dsp/FractionalDelay.h"
#include "dsp/LevelCalibration.h"
#include "dsp/ModelCircuits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// processSample lives here rather than in the header so that its arithmetic is always compiled
// with this library's floating-point settings, whatever the calling code uses.

namespace sorvanta {

double ChorusChannel::process(int setIndex, double input, double delay, double dryLevel,
                              double wetScale) noexcept
{
    CircuitSet& cs = sets[static_cast<std::size_t>(setIndex)];

    const double u = input * cs.inputGain;
    double stage[2] = {0.0, 0.0}; // the second stays 0 when the input stage has no dry tap
    cs.pre.step(&u, stage);

    // Soft saturation: unity for small signals, limited towards +-1/k like a bucket-brigade line.
    const double k = cs.drive;
    delayLine[static_cast<std::size_t>(writeIndex)] = static_cast<float>(std::tanh(k * stage[0]) / k);
    const double delayed = readDelayLine(delayLine.data(), writeIndex, delay);
    writeIndex = (writeIndex + 1) & delayLineMask;

    const double postInputs[2] = {delayed * cs.wetGain * wetScale, stage[1] * dryLevel};
    double out = 0.0;
    cs.post.step(postInputs, &out);
    return out * cs.outputGain;
}

void ChorusEngine::prepare(double sampleRate)
{
    for (ChorusChannel& ch : channels)
    {
        ch.delayLine.assign(static_cast<std::size_t>(delayLineLength), 0.0f);
        ch.writeIndex = 0;
        for (int k = 0; k < ChorusChannel::numSets; ++k)
            buildCircuitSet(ch.sets[static_cast<std::size_t>(k)], k % numModels, sampleRate, k >= numModels);
        buildMatrixCircuit(ch.matrixCircuits[0], 0, sampleRate);
        buildMatrixCircuit(ch.matrixCircuits[1], 1, sampleRate);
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

    reset();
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
    const int setIndex = model + (vintage ? numModels : 0);
    const bool crossMatrix = model == matrixModel;
    // With the cross-matrix the wet level is applied in the matrix, not at the output stage.
    const double wetScale = crossMatrix ? 1.0 : wetLevel;

    const double x[2] = {static_cast<double>(inL), static_cast<double>(inR)};
    const double wet[2] = {channels[0].process(setIndex, x[0], delayL, dryLevel, wetScale),
                           channels[1].process(setIndex, x[1], delayR, dryLevel, wetScale)};

    if (!crossMatrix)
        return {static_cast<float>(wet[0]), static_cast<float>(wet[1])};

    const std::size_t variant = voice == 3 ? 1 : 0;
    const double boostLevel = 3.0 * (1.0 - dryLevel) + 5.5 * wetLevel;
    double out[2];
    for (int c = 0; c < 2; ++c)
    {
        const int other = 1 - c;
        const double inputs[4] = {x[c] * dryLevel, wet[c] * wetLevel, wet[other] * wetLevel,
                                  x[c] * boostLevel};
        channels[static_cast<std::size_t>(c)].matrixCircuits[variant].step(inputs, &out[c]);
        out[c] *= matrixGain;
    }
    return {static_cast<float>(out[0]), static_cast<float>(out[1])};
}

} // namespace sorvanta
