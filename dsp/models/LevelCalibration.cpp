/*
 * Drives circuits with a 1 kHz sine, measures how strongly it comes out, and turns that level into
 * an output gain. Both path measurements hand measureTone a one-sample function, and the ToneLevel
 * it returns goes to the matching gain function.
 */
#include "dsp/models/LevelCalibration.h"

#include "dsp/models/ModelCircuits.h"

#include <cmath>

namespace sorvanta {
namespace {

constexpr double twoPiTimes1kHz = 6283.185307179586;
constexpr int nonInvertingModel = 1; // the only model whose output stage mixes passively

// process(x) returns the circuit's response to input sample x.
template <typename Process>
ToneLevel measureTone(double sampleRate, Process&& process)
{
    const int settle = static_cast<int>(0.25 * sampleRate);
    const int measure = static_cast<int>(0.1 * sampleRate);
    const double omega = twoPiTimes1kHz / sampleRate;

    double s = 0.0;
    double c = 0.0;
    for (int i = 0; i < settle + measure; ++i)
    {
        const double phase = i * omega;
        const double sine = std::sin(phase);
        const double z = process(sine);
        if (i >= settle)
        {
            // For an output A sin(phase + phi) over N samples of whole cycles, s tends to A N/2
            // cos(phi) and c to A N/2 sin(phi), so the result below is A N whatever the phase. At
            // 48 kHz, N is 4800, and A = 0.5 gives 2400.
            s += sine * z;
            c += std::cos(phase) * z;
        }
    }
    return {2.0 * std::sqrt(c * c + s * s), measure};
}

} // namespace

ToneLevel measureDryPath(CircuitSet& set, int model, double sampleRate)
{
    const bool crossMatrixModel = model == matrixModel;
    return measureTone(sampleRate, [&](double sine) {
        const double x = sine * set.inputGain;
        double stage[2] = {0.0, 0.0};
        set.pre.step(&x, stage);
        // The wet input stays at zero for models with a dry tap, so only the dry path is measured.
        const double postInputs[2] = {crossMatrixModel ? stage[0] : 0.0, stage[1]};
        double z = 0.0;
        set.post.step(postInputs, &z);
        return z;
    });
}

ToneLevel measureMatrixPath(LinearCircuit& matrix, double sampleRate)
{
    return measureTone(sampleRate, [&](double sine) {
        const double inputs[4] = {sine, 0.0, 0.0, 0.0};
        double z = 0.0;
        matrix.step(inputs, &z);
        return z;
    });
}

double dryPathOutputGain(int model, const ToneLevel& level) noexcept
{
    return (model == nonInvertingModel ? 1.0 : -1.0) / level.amplitude();
}

double matrixOutputGain(const ToneLevel& level) noexcept
{
    return -static_cast<double>(level.measuredSamples) / level.twiceMagnitude;
}

} // namespace sorvanta
