// What a careless or hostile host does, through the framework's real hosting of the built
// bundles: every sample rate from 8 to 384 kHz, prepared block sizes from 1 to 8192, host blocks
// smaller and larger than prepared, prepare repeated at changing rates, random automation of
// every parameter every block, bypass toggling and resets in the middle of playback.
//
// The bound on the output: the input stays within full scale. The chorus adds a dry and a wet
// path that are each close to unity, so where a square wave's edges line up in both the sum
// reaches twice the input, and the circuits' low-pass filters overshoot on top of that: a
// square wave alone gives peaks of 2 to 3.5 times its level, depending on model and depth (the
// largest measured here under random automation is about 3.2). Eight (+18 dBFS) leaves room for
// that while catching what actually goes wrong at a bad rate or after a bad reset: a circuit or
// interpolation that runs away grows without limit.

#include "PluginLoader.h"
#include "support/BuiltBundles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sorvanta::render;

namespace
{
using sorvanta::testing::Bundle;

constexpr float outputBound = 8.0f;

const double sampleRates[] = { 8000.0,  11025.0, 16000.0,  22050.0, 24000.0,  32000.0,  44100.0,
                               48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
const int preparedSizes[] = { 1, 7, 64, 512, 4096, 8192 };

// Full-scale material: a sine with noise, and now and then a square wave at the rails.
void fillInput (juce::AudioBuffer<float>& b, int n, juce::Random& random, double& phase, double rate)
{
    const bool square = random.nextInt (8) == 0;
    for (int i = 0; i < n; ++i)
    {
        phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / rate;
        const float s = (float) std::sin (phase);
        const float v = square ? (s >= 0.0f ? 1.0f : -1.0f) : 0.8f * s + 0.2f * (random.nextFloat() * 2.0f - 1.0f);
        for (int c = 0; c < b.getNumChannels(); ++c)
            b.setSample (c, i, c == 0 ? v : -v);
    }
}

class HostTorture : public testing::TestWithParam<Bundle>
{
protected:
    // A tenth of a second, or about 300 host calls where the blocks are tiny: each call through
    // a hosting layer costs far more than its few samples.
    static double secondsFor (double rate, int prepared) { return std::min (0.1, 300.0 * prepared / rate); }

    struct Tally
    {
        float loudest = 0.0f;
        juce::String failure;
    };

    // Plays `seconds` of audio in host blocks of random sizes around the prepared one, with
    // random automation of the given parameters every block, bypass toggles and resets.
    static void play (juce::AudioPluginInstance& p, double rate, int prepared, double seconds,
                      const juce::Array<juce::AudioProcessorParameter*>& automated, juce::Random& random, Tally& tally)
    {
        const int channels = p.getTotalNumInputChannels();
        // Hosts break their word on block sizes too: up to three times the prepared size.
        const int largest = std::min (3 * prepared + 1, 16384);
        juce::AudioBuffer<float> buffer (std::max (channels, 1), largest);
        juce::MidiBuffer midi;
        double phase = 0.0;
        bool bypassed = false;
        for (int done = 0; done < (int) (seconds * rate);)
        {
            const int pick = random.nextInt (4);
            const int n = pick == 0 ? prepared : pick == 1 ? 1 + random.nextInt (largest) : std::max (1, prepared / 2);
            for (auto* param : automated)
                param->setValue (random.nextFloat());
            if (random.nextInt (16) == 0)
                bypassed = ! bypassed;
            if (random.nextInt (64) == 0)
                p.reset();

            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, n);
            fillInput (view, n, random, phase, rate);
            if (bypassed)
                p.processBlockBypassed (view, midi);
            else
                p.processBlock (view, midi);

            for (int c = 0; c < view.getNumChannels(); ++c)
                for (int i = 0; i < n; ++i)
                {
                    const float v = view.getSample (c, i);
                    if (! std::isfinite (v) || std::abs (v) > outputBound)
                    {
                        if (tally.failure.isEmpty())
                            tally.failure << "sample " << v << " at " << rate << " Hz, prepared " << prepared
                                          << ", block " << n;
                        return;
                    }
                    tally.loudest = std::max (tally.loudest, std::abs (v));
                }
            done += n;
        }
    }
};
} // namespace

TEST_P (HostTorture, EveryRateBlockSizeAndAutomationStaysFiniteAndBounded)
{
    juce::String error;
    auto plugin = loadPlugin (juce::File (GetParam().path), 48000.0, 512, error);
    ASSERT_TRUE (plugin) << error;
    auto& p = *plugin;

    auto* model = sorvanta::testing::parameterNamed (p, "MODEL");
    ASSERT_NE (model, nullptr);
    juce::Array<juce::AudioProcessorParameter*> allButModel, all;
    for (auto* param : p.getParameters())
    {
        all.add (param);
        if (param != model)
            allButModel.add (param);
    }

    juce::Random random (20261216);
    Tally tally;
    int sizeIndex = 0;
    for (const double rate : sampleRates)
    {
        for (const int prepared : preparedSizes)
        {
            // Prepared again without a release in between half of the time: the rate changes
            // under a running instance, as when a host switches its audio device.
            if (random.nextBool())
                p.releaseResources();
            p.prepareToPlay (rate, prepared);

            // Each prepared size holds one model, so every model runs at every rate.
            model->setValue ((float) (sizeIndex++ % 4) / 3.0f);
            play (p, rate, prepared, secondsFor (rate, prepared), allButModel, random, tally);
            ASSERT_TRUE (tally.failure.isEmpty()) << tally.failure;
        }
        // Then every parameter at once, the model included, every block.
        play (p, rate, 256, 0.1, all, random, tally);
        ASSERT_TRUE (tally.failure.isEmpty()) << tally.failure;
    }
    RecordProperty ("loudest", juce::String (tally.loudest).toStdString());
    std::printf ("loudest output sample: %.3f\n", tally.loudest);
}

TEST_P (HostTorture, MonoBusesSurviveTheSameTreatment)
{
    juce::String error;
    auto plugin = loadPlugin (juce::File (GetParam().path), 48000.0, 512, error);
    ASSERT_TRUE (plugin) << error;
    auto& p = *plugin;

    auto mono = juce::AudioProcessor::BusesLayout();
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    if (! p.setBusesLayout (mono))
        GTEST_SKIP() << GetParam().format << " offers no mono layout through this host";

    juce::Array<juce::AudioProcessorParameter*> all;
    for (auto* param : p.getParameters())
        all.add (param);
    juce::Random random (7);
    Tally tally;
    for (const double rate : { 8000.0, 44100.0, 96000.0, 384000.0 })
        for (const int prepared : { 1, 64, 4096 })
        {
            p.prepareToPlay (rate, prepared);
            play (p, rate, prepared, secondsFor (rate, prepared), all, random, tally);
            ASSERT_TRUE (tally.failure.isEmpty()) << tally.failure;
        }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostTorture, testing::ValuesIn (sorvanta::testing::builtBundles),
                          sorvanta::testing::bundleName);
