// The delay each channel reads, taken from the running driver: its LFO phase, model and voice
// through the probe, turned into milliseconds by the same laws and limits the driver applies.

#include "DocSignals.h"
#include "Figures.h"

#include "dsp/driver/Modulation.h"
#include "support/DriverProbe.h"

#include <cmath>

namespace sorvanta::docdata
{
CsvTable delaySweep()
{
    CsvTable table;
    table.header = { "model", "depth_percent", "time_s", "left_ms", "right_ms" };

    constexpr int step = 480; // 10 ms between points
    for (int model = 0; model < numModels; ++model)
        for (float depth : { 0.25f, 0.5f, 1.0f })
        {
            auto processor = preparedProcessor ({ model, depth, false });
            DriverProbe probe (*processor);
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> silence (2, step);

            double cyclesDone = 0.0;
            for (int n = step; cyclesDone < 2.0; n += step)
            {
                silence.clear();
                processor->processBlock (silence, midi);
                cyclesDone = n * (double) processor->getDisplayRateHz() / sampleRate;

                const int m = probe.activeModel();
                const double phase = probe.lfoPhase();
                const auto delayMs = [&] (double lfo)
                { return juce::jlimit (minDelayMs, maxDelayMs, delayForModel (m, probe.activeVoice(), (double) depth, lfo)); };

                table.addRow ({ modelLabels[model].toStdString(), fixed (depth * 100.0, 0), fixed (n / sampleRate, 3),
                                fixed (delayMs (lfoShape (m, phase)), 4), fixed (delayMs (lfoShape (m, phase + 0.5)), 4) });
            }
        }
    return table;
}

} // namespace sorvanta::docdata
