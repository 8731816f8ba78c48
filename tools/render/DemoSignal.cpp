/*
 * Builds the built-in test signal by adding up sine partials. makeDemoSignal lays four chords end
 * to end in a cleared buffer and calls addNote for each chord tone. addNote mixes into what is
 * already there, so notes sound together.
 */
#include "DemoSignal.h"

#include <cmath>

namespace sorvanta::render
{
namespace
{
    // Equal temperament around note 69 at 440 Hz: note 57 is twelve steps lower and gives 220 Hz.
    double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    // One note: a few harmonics whose upper partials decay faster, a short attack and a
    // release at the end of the chord, panned by pan (-1 left .. +1 right).
    void addNote (juce::AudioBuffer<float>& out, int note, int start, int length, float level, float pan)
    {
        const double hz = midiToHz (note);
        const double twoPi = juce::MathConstants<double>::twoPi;
        const int attack = (int) (0.004 * demoSampleRate);
        const int release = (int) (0.12 * demoSampleRate);
        // Equal-power panning: the squares of the two gains add up to level squared at any pan, so
        // loudness stays even across the stereo field.
        const float gainL = level * std::sqrt (0.5f * (1.0f - pan));
        const float gainR = level * std::sqrt (0.5f * (1.0f + pan));
        auto* left = out.getWritePointer (0);
        auto* right = out.getWritePointer (1);

        for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
        {
            const double t = i / demoSampleRate;
            double v = 0.0;
            for (int h = 1; h <= 6; ++h)
            {
                const double partialDecay = std::exp (-t * (0.8 + 1.6 * h));
                v += std::sin (twoPi * hz * h * t) * partialDecay / (h * h);
            }
            double env = std::min (1.0, (double) i / attack);
            // The ramp falls from 1 to 1/release on the last sample, 1/5760 at 48 kHz, so the note
            // ends without a click.
            if (i > length - release)
                env *= (double) (length - i) / release;
            const float s = (float) (v * env);
            left[start + i] += s * gainL;
            right[start + i] += s * gainR;
        }
    }
}

juce::AudioBuffer<float> makeDemoSignal()
{
    const int chordLength = (int) (1.5 * demoSampleRate);
    const int chords[4][5] = { { 48, 55, 59, 64, 67 },   // C maj 9 voicing
                               { 45, 52, 55, 60, 64 },   // A min 7
                               { 41, 48, 52, 57, 64 },   // F maj 7
                               { 43, 50, 53, 59, 62 } }; // G 7
    juce::AudioBuffer<float> out (2, 4 * chordLength);
    out.clear();

    for (int c = 0; c < 4; ++c)
        for (int n = 0; n < 5; ++n)
        {
            // Each note starts 576 samples (12 ms) after the one before. Its length shrinks by the
            // same amount, so all five end together at the chord boundary.
            const int strum = n * (int) (0.012 * demoSampleRate);
            const float pan = -0.6f + 0.3f * (float) n;
            addNote (out, chords[c][n], c * chordLength + strum, chordLength - strum, 0.16f, pan);
        }

    return out;
}

} // namespace sorvanta::render
