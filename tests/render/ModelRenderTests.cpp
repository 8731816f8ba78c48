// What a listener notices, measured on files rendered through the built VST3: every model
// is finite, audibly modulated (sidebands at the LFO rate around a sine) and close to the
// input's level.

#include "RenderOptions.h"
#include "Renderer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace sorvanta::render;

namespace
{
// Renders a steady stereo sine through the plug-in for each model with Vintage off and on, then
// compares the rendered file with the dry one. The test writes the tone, runs the renderer's own
// parser and render function, and reads both files back with readAll. After a settling second, rms
// gives the level change and amplitudeAt the strength of single frequencies around the tone. These
// constants tie tone, analysis and expected sidebands together, so they have to change together.
constexpr double rate = 48000.0;
constexpr double toneHz = 1000.0;
constexpr double lfoHz = 0.70; // the default Speed
// With the first second skipped, 7 s are analysed. The Hann window's main lobe then reaches 2/7 =
// 0.29 Hz to either side, narrow enough to separate sidebands 0.7 Hz apart; a much shorter render
// would blur them together.
constexpr int seconds = 8;

juce::AudioBuffer<float> readAll (const juce::File& f)
{
    juce::AudioFormatManager m;
    m.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (m.createReaderFor (f));
    juce::AudioBuffer<float> b ((int) r->numChannels, (int) r->lengthInSamples);
    r->read (&b, 0, b.getNumSamples(), 0, true, true);
    return b;
}

double rms (const juce::AudioBuffer<float>& b, int channel, int start)
{
    // start must lie below the sample count, because the mean divides by the number of samples
    // left.
    double sum = 0.0;
    for (int i = start; i < b.getNumSamples(); ++i)
        sum += (double) b.getSample (channel, i) * b.getSample (channel, i);
    return std::sqrt (sum / (b.getNumSamples() - start));
}

// Amplitude of one frequency over a Hann-windowed stretch of the signal.
double amplitudeAt (const juce::AudioBuffer<float>& b, int channel, int start, double hz)
{
    const int n = b.getNumSamples() - start;
    // Correlating with both cosine and sine makes the result independent of the tone's phase.
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (n - 1));
        const double phase = 2.0 * juce::MathConstants<double>::pi * hz * i / rate;
        re += w * b.getSample (channel, start + i) * std::cos (phase);
        im += w * b.getSample (channel, start + i) * std::sin (phase);
        windowSum += w;
    }
    // A sine of amplitude 0.25 correlates to 0.25 / 2 times the window's sum, so doubling and
    // dividing by that sum gives 0.25 back, whatever the length.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

// For amplitude ratios, not power: a ratio of 2 gives about 6 dB.
double dB (double ratio) { return 20.0 * std::log10 (ratio); }
} // namespace

TEST (ModelRender, EveryModelIsFiniteModulatedAndNearTheInputLevel)
{
    // Used only for its unique path, where a folder is created instead of a file.
    juce::TemporaryFile folderName;
    const auto dir = folderName.getFile();
    ASSERT_TRUE (dir.createDirectory());

    const auto input = dir.getChildFile ("tone.wav");
    {
        juce::AudioBuffer<float> tone (2, seconds * (int) rate);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                tone.setSample (c, i, 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * toneHz * i / rate));
        // The writer owns the stream once it is created. It is destroyed at the end of this block,
        // which completes the file before readAll opens it.
        std::unique_ptr<juce::AudioFormatWriter> w (juce::WavAudioFormat().createWriterFor (
            input.createOutputStream().release(), rate, 2, 24, {}, 0));
        ASSERT_NE (w, nullptr);
        w->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    const auto dry = readAll (input);
    const int skip = (int) rate; // let the circuits settle

    for (const juce::String model : { "J60", "CEX", "CLONE", "DIMD" })
        for (const juce::String vintage : { "off", "on" })
        {
            SCOPED_TRACE (model + " vintage " + vintage);
            const auto output = dir.getChildFile (model + vintage + ".wav");
            auto parsed = parseCommandLine ({ "--quiet", "--set", "Model=" + model, "--set", "Vintage=" + vintage,
                                              input.getFullPathName(), output.getFullPathName() },
                                            juce::File (SORVANTA_VST3_BUNDLE));
            ASSERT_TRUE (parsed.options.has_value()) << parsed.error;
            ASSERT_EQ (runRender (*parsed.options), "");

            const auto wet = readAll (output);
            // Equal lengths also mean that wet and dry are measured over the same stretch with the
            // same window.
            ASSERT_EQ (wet.getNumSamples(), dry.getNumSamples());
            for (int c = 0; c < 2; ++c)
            {
                for (int i = 0; i < wet.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (wet.getSample (c, i)));

                const double levelChange = dB (rms (wet, c, skip) / rms (dry, c, skip));
                // 4 dB either way allows a level factor between about 0.63 and 1.58.
                EXPECT_LT (std::abs (levelChange), 4.0) << "channel " << c << ": " << levelChange << " dB";

                // The LFO sweeps the delay, so energy moves from the tone into sidebands spaced
                // at the LFO rate; halfway between two sidebands there is next to nothing.
                const double carrier = amplitudeAt (wet, c, skip, toneHz);
                // Takes the stronger of the pair at 999.3 and 1000.7 Hz, so one weak side does not
                // fail a model.
                const double firstSideband = std::max (amplitudeAt (wet, c, skip, toneHz - lfoHz),
                                                       amplitudeAt (wet, c, skip, toneHz + lfoHz));
                // 1001.05 Hz lies 0.35 Hz from both the first sideband (1000.7) and the second
                // (1001.4), outside the window's main lobe around each.
                const double between = amplitudeAt (wet, c, skip, toneHz + 1.5 * lfoHz);
                // The dry tone at the same frequency shows how much the measurement itself leaks
                // there.
                const double dryFirst = amplitudeAt (dry, c, skip, toneHz + lfoHz);
                // As amplitude ratios, the sideband must exceed about 1/32 of the carrier, 4 times
                // the gap between sidebands and 32 times the dry file's value.
                EXPECT_GT (dB (firstSideband / carrier), -30.0) << "channel " << c;
                EXPECT_GT (dB (firstSideband / between), 12.0) << "channel " << c;
                EXPECT_GT (dB (firstSideband / dryFirst), 30.0) << "channel " << c;
            }
        }

    dir.deleteRecursively();
}
