/*
 * Synthesises the tone block by block, 440 Hz left and 660 Hz right, and alternates audio
 * processing with screen ticks.
 */
#include "TestTone.h"

#include "processor/SorvantaProcessor.h"
#include "support/EditorProbes.h"

#include <cmath>

namespace sorvanta::snapshot
{
void playTone (SorvantaProcessor& processor, SorvantaScreen& screen, float levelDb, int ticks)
{
    // Levels at or below -100 dB give a gain of 0; -20 gives 0.1.
    const float gain = juce::Decibels::decibelsToGain (levelDb, -100.0f);
    juce::AudioBuffer<float> block (2, samplesPerTick);
    juce::MidiBuffer midi;
    ScreenProbe probe (screen);
    const double step = 2.0 * juce::MathConstants<double>::pi / toneSampleRate;

    for (int tick = 0; tick < ticks; ++tick)
    {
        for (int i = 0; i < samplesPerTick; ++i)
        {
            // Counting samples across ticks keeps the sines continuous: tick 1 starts at n = 1600,
            // not 0.
            const double n = (double) (tick * samplesPerTick + i);
            block.setSample (0, i, gain * (float) std::sin (440.0 * step * n));
            block.setSample (1, i, gain * (float) std::sin (660.0 * step * n));
        }
        processor.processBlock (block, midi);
        probe.tick();
    }
}
} // namespace sorvanta::snapshot
