// Each model's two signal paths at depth 0, measured on the engine the processor runs, with the
// levels, delay and output gain the driver gives it, so the two add up to what the plug-in plays.
// The dry path is everything that does not pass through the delay line: the impulse response
// while the line is read far back and emptied before anything written to it could be read. The
// wet path is the rest of the response at the real delay. (The engine's own path selection would not do: on the
// cross-matrix model the wet level also brings in a boosted dry signal.)

#include "DocSignals.h"
#include "Figures.h"

#include "dsp/engine/ChorusEngine.h"
#include "dsp/driver/Modulation.h"
#include "dsp/driver/Voicings.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

namespace sorvanta::docdata
{
namespace
{
    // Small enough that the delay line's saturation stays linear to far below the last
    // printed digit, large enough to stay well clear of the float delay line's resolution.
    constexpr float impulse = 1.0e-3f;
    // 2.7 s: long enough for the slowest circuit (a coupling capacitor with a time constant of
    // about a second) that cutting the response off moves no level at 20 Hz by more than 0.01 dB.
    constexpr int responseLength = 131072;
    constexpr double lowestHz = 20.0;

    // With delayLineSilenced, the line is read 16000 samples back and emptied every 8192 samples,
    // so nothing written to it ever comes out.
    std::vector<double> impulseResponse (ChorusEngine& engine, double delaySamples, double outputGain,
                                         bool delayLineSilenced)
    {
        engine.reset();
        std::vector<double> response ((size_t) responseLength);
        for (int i = 0; i < responseLength; ++i)
        {
            if (delayLineSilenced && i % 8192 == 0)
                for (auto& channel : engine.channels)
                    std::fill (channel.delayLine.begin(), channel.delayLine.end(), 0.0f);
            const float x = i == 0 ? impulse : 0.0f;
            const double delay = delayLineSilenced ? 16000.0 : delaySamples;
            const auto y = engine.processSample (x, x, delay, delay, 1.0, 1.0);
            response[(size_t) i] = outputGain * y.left / impulse;
        }
        return response;
    }

    // A bound on what the part of the response after its end would add at the lowest frequency,
    // taking the tail as a decaying geometric series that starts at the last samples' size.
    bool isLongEnough (const std::vector<double>& response)
    {
        double tail = 0.0;
        for (auto i = response.end() - 960; i != response.end(); ++i)
            tail = std::max (tail, std::abs (*i));
        const double w = 2.0 * juce::MathConstants<double>::pi * lowestHz / sampleRate;
        return tail / (2.0 * std::sin (0.5 * w)) <= 1.0e-3;
    }

    double magnitudeDb (const std::vector<double>& response, double hz)
    {
        // A rotating phasor, renormalised now and then, instead of a sine and cosine per sample.
        const double w = 2.0 * juce::MathConstants<double>::pi * hz / sampleRate;
        const std::complex<double> turn (std::cos (w), -std::sin (w));
        std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);
        for (size_t i = 0; i < response.size(); ++i)
        {
            sum += response[i] * phasor;
            phasor *= turn;
            if ((i & 1023) == 1023)
                phasor /= std::abs (phasor);
        }
        return 20.0 * std::log10 (std::max (std::abs (sum), 1.0e-9));
    }
}

CsvTable pathResponse()
{
    CsvTable table;
    table.header = { "model", "voicing", "frequency_hz", "delay_ms", "dry_db", "wet_db" };

    ChorusEngine engine;
    engine.prepare (sampleRate);

    for (int model = 0; model < numModels; ++model)
    {
        const int voice = driverVoiceFor (model);
        const double delayMs = juce::jlimit (minDelayMs, maxDelayMs, delayForModel (model, voice, 0.0, 0.0));
        const double gain = (double) (ChorusDriver::modelOutputGain[model] * 0.75f);

        for (bool vintage : { false, true })
        {
            engine.model = model;
            engine.voice = juce::jlimit (0, engineVoiceCount[(size_t) model] - 1, voice);
            engine.vintage = vintage;
            const double delaySamples = delayMs * 0.001 * sampleRate;
            const auto dry = impulseResponse (engine, delaySamples, gain, true);
            auto wet = impulseResponse (engine, delaySamples, gain, false);
            if (! isLongEnough (dry) || ! isLongEnough (wet))
                throw std::runtime_error ("the response of " + modelLabels[model].toStdString()
                                          + " is too long for the measurement");
            for (size_t i = 0; i < wet.size(); ++i)
                wet[i] -= dry[i];

            constexpr int points = 181; // 60 per decade, 20 Hz to 20 kHz
            for (int k = 0; k < points; ++k)
            {
                const double hz = lowestHz * std::pow (1000.0, k / (points - 1.0));
                table.addRow ({ modelLabels[model].toStdString(), vintage ? "vintage" : "standard", fixed (hz, 2),
                                fixed (delayMs, 4), fixed (magnitudeDb (dry, hz), 3), fixed (magnitudeDb (wet, hz), 3) });
            }
        }
    }
    return table;
}

} // namespace sorvanta::docdata
