/*
 * Runs the real processor offline and supplies the test signals and measurements for the tables. A
 * processor is first built with its setting in place; it is then either fed audio in place or
 * stepped through silence while a probe reads the driver's state after each block. Both routes
 * advance the processor they are given, so a fresh one is needed for a result that starts at time
 * zero.
 */
#include "DocSignals.h"

#include "dsp/driver/Modulation.h"
#include "processor/DriverProbe.h"

#include <algorithm>
#include <cmath>

namespace sorvanta::docdata
{
std::unique_ptr<SorvantaProcessor> preparedProcessor (const Setting& setting)
{
    auto processor = std::make_unique<SorvantaProcessor>();
    // Takes the value in the parameter's own units; the notifying setter expects it normalised to
    // 0 to 1.
    const auto set = [&] (const char* id, float plainValue)
    {
        auto* parameter = processor->parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    };
    set (ParamID::model, (float) setting.model);
    set (ParamID::depth, setting.depth);
    set (ParamID::vintage, setting.vintage ? 1.0f : 0.0f);
    set (ParamID::voice, (float) setting.voice);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void process (SorvantaProcessor& processor, std::vector<float>& left, std::vector<float>& right)
{
    juce::MidiBuffer midi;
    const int total = (int) std::min (left.size(), right.size());
    for (int start = 0; start < total; start += blockSize)
    {
        // The buffer refers to the vectors' own memory, so the output replaces the input. The last
        // block may be short: 1000 samples run as 480, 480 and 40.
        float* channels[] = { left.data() + start, right.data() + start };
        juce::AudioBuffer<float> block (channels, 2, std::min (blockSize, total - start));
        processor.processBlock (block, midi);
    }
}

void forEachSweepPoint (SorvantaProcessor& processor, float depth, int step,
                        const std::function<void (double seconds, double leftMs, double rightMs)>& point)
{
    DriverProbe probe (processor);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> silence (2, step);

    double cyclesDone = 0.0;
    // Time is counted at the end of each block, so the first point lies at one step, not at zero.
    // At 0.70 Hz and 480 samples a block adds 0.007 cycles, which gives 286 points.
    for (int n = step; cyclesDone < 2.0; n += step)
    {
        // The previous call left its output in this buffer, and it would otherwise be fed back in
        // as input.
        silence.clear();
        processor.processBlock (silence, midi);
        cyclesDone = n * (double) processor.getDisplayRateHz() / sampleRate;

        const int m = probe.activeModel();
        const double phase = probe.lfoPhase();
        const auto delayMs = [&] (double lfo)
        { return juce::jlimit (minDelayMs, maxDelayMs, delayForModel (m, probe.activeVoice(), (double) depth, lfo)); };
        // The right channel reads the same LFO shape half a cycle away from the left.
        point (n / sampleRate, delayMs (lfoShape (m, phase)), delayMs (lfoShape (m, phase + 0.5)));
    }
}

double correlation (const std::vector<float>& left, const std::vector<float>& right, int start, int length)
{
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        lr += (double) left[(size_t) i] * right[(size_t) i];
        ll += (double) left[(size_t) i] * left[(size_t) i];
        rr += (double) right[(size_t) i] * right[(size_t) i];
    }
    // A silent channel would make the divisor zero, so it counts as fully correlated.
    return ll > 0.0 && rr > 0.0 ? lr / std::sqrt (ll * rr) : 1.0;
}

int driverVoiceFor (int model)
{
    auto processor = preparedProcessor ({ model, 0.0f, false });
    std::vector<float> left (1, 0.0f), right (1, 0.0f);
    process (*processor, left, right);
    return DriverProbe (*processor).activeVoice();
}

std::vector<float> sustainedChord (int numSamples)
{
    std::vector<double> sum ((size_t) numSamples, 0.0);
    for (double f : chordNotesHz)
        for (int h = 1; h <= chordHarmonics; ++h)
        {
            // The highest partial is 12 * 246.94, about 2963 Hz, far below half the sample rate,
            // so nothing aliases.
            const double w = 2.0 * juce::MathConstants<double>::pi * f * h / sampleRate;
            for (int i = 0; i < numSamples; ++i)
                sum[(size_t) i] += std::sin (w * i) / h;
        }

    double peak = 0.0;
    for (double x : sum)
        peak = std::max (peak, std::abs (x));
    // -12 dB is a factor of about 0.251; dividing by the measured peak makes the loudest sample
    // land there.
    const double scale = std::pow (10.0, -12.0 / 20.0) / peak;

    std::vector<float> chord ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        chord[(size_t) i] = (float) (sum[(size_t) i] * scale);
    return chord;
}

} // namespace sorvanta::docdata
