// The voicings of the models that have more than one, at depth 50 %: the delay each channel
// reads over two LFO cycles, and per voicing the sweep's range, its centre (the delay at depth
// 0) and how alike the two outputs of a mono chord are.

#include "DocSignals.h"
#include "Figures.h"

#include "dsp/driver/Modulation.h"
#include "dsp/driver/Voicings.h"

#include <algorithm>
#include <cmath>

namespace sorvanta::docdata
{
VoicingTables voicings()
{
    VoicingTables tables;
    tables.sweep.header = { "model", "voice", "time_s", "left_ms", "right_ms" };
    tables.summary.header = { "model", "voice", "min_ms", "max_ms", "centre_ms", "correlation" };

    constexpr float depth = 0.5f;
    constexpr int step = 480; // 10 ms between points
    constexpr int settle = 24000, analysed = 144000;
    const auto chord = sustainedChord (settle + analysed);

    for (int model = 0; model < numModels; ++model)
        for (int choice = 0; choice < voicingCount (model) && voicingCount (model) > 1; ++choice)
        {
            const auto name = modelLabels[model].toStdString();
            const auto voice = std::to_string (choice + 1);
            auto processor = preparedProcessor ({ model, depth, false, choice });
            forEachSweepPoint (*processor, depth, step, [&] (double seconds, double left, double right)
            { tables.sweep.addRow ({ name, voice, fixed (seconds, 3), fixed (left, 4), fixed (right, 4) }); });

            // The sweep's ends are the law's values at the LFO's extremes.
            const int engineVoice = engineVoiceFor (model, choice);
            double lowest = maxDelayMs, highest = minDelayMs;
            for (double x : { -1.0, 1.0 })
            {
                const double ms = juce::jlimit (minDelayMs, maxDelayMs, delayForModel (model, engineVoice, (double) depth, x));
                lowest = std::min (lowest, ms);
                highest = std::max (highest, ms);
            }
            const double centre = juce::jlimit (minDelayMs, maxDelayMs, delayForModel (model, engineVoice, 0.0, 0.0));

            auto chordProcessor = preparedProcessor ({ model, depth, false, choice });
            std::vector<float> left = chord, right = chord;
            process (*chordProcessor, left, right);
            tables.summary.addRow ({ name, voice, fixed (lowest, 3), fixed (highest, 3), fixed (centre, 3),
                                     fixed (correlation (left, right, settle, analysed), 3) });
        }
    return tables;
}

} // namespace sorvanta::docdata
