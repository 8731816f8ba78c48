// VOICE and MIX as a listener meets them: each voice choice plays the voicing the engine and the
// delay laws define for it, a voice change never clears the engine, and MIX blends the chorus
// toward the untouched input without a click.

#include "dsp/driver/DriverStateProbe.h"
#include "driver/DriverHarness.h"

#include "dsp/engine/ChorusEngine.h"
#include "dsp/driver/Modulation.h"
#include "dsp/driver/SyncDivisions.h"
#include "dsp/driver/Voicings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sorvanta
{
namespace
{
    using namespace sorvanta::testing;

    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    StereoAudio renderDriver (int model, int voiceChoice, float mix, int numSamples)
    {
        DriverControls controls;
        controls.model = (float) model;
        controls.voice = (float) voiceChoice;
        controls.depth = 0.8f;
        controls.mix = mix;
        ChorusDriver driver;
        driver.bindParameters (controls.pointers());
        driver.prepare (rate, blockSize);
        auto audio = makeStereoSines (numSamples, rate);
        processInHostBlocks (driver, audio, blockSize);
        return audio;
    }

    // The chorus as the engine and the delay laws define it for one engine voice, built from
    // them directly: the free-running LFO, both channels' laws, the model's output gain.
    StereoAudio renderReference (int model, int engineVoice, int numSamples)
    {
        ChorusEngine engine;
        engine.prepare (rate);
        engine.model = model;
        engine.voice = engineVoice;
        engine.vintage = false;
        engine.reset();

        const double step = freeRunningRateHz ((double) 0.49514228f) / rate;
        const double depth = (double) 0.8f;
        const float gain = ChorusDriver::modelOutputGain[model] * 0.75f;
        const auto in = makeStereoSines (numSamples, rate);
        StereoAudio out (numSamples);
        double phase = 0.0;
        for (int i = 0; i < numSamples; ++i)
        {
            phase = fractionOf (phase + step);
            auto delay = [&] (double x)
            { return std::clamp (delayForModel (model, engineVoice, depth, x), minDelayMs, maxDelayMs) * 0.001 * rate; };
            const auto wet = engine.processSample (in.left[(size_t) i], in.right[(size_t) i],
                                                   delay (lfoShape (model, phase)), delay (lfoShape (model, phase + 0.5)), 1.0, 1.0);
            out.left[(size_t) i] = gain * wet.left;
            out.right[(size_t) i] = gain * wet.right;
        }
        return out;
    }

    float largestDifference (const StereoAudio& a, const StereoAudio& b)
    {
        float largest = 0.0f;
        for (int i = 0; i < a.size(); ++i)
            largest = std::max ({ largest, std::abs (a.left[(size_t) i] - b.left[(size_t) i]),
                                  std::abs (a.right[(size_t) i] - b.right[(size_t) i]) });
        return largest;
    }

    // Every model and every choice: the driver plays the engine voice the table names, the
    // model's voicings all differ from one another, and a choice past the last voicing plays
    // the last one exactly.
    TEST (DriverVoicings, EachChoicePlaysTheVoicingItNames)
    {
        constexpr int samples = 9600;
        for (int model = 0; model < numModels; ++model)
        {
            std::vector<StereoAudio> played;
            for (int choice = 0; choice < numVoiceChoices; ++choice)
            {
                SCOPED_TRACE ("model " + std::to_string (model) + ", voice choice " + std::to_string (choice + 1));
                played.push_back (renderDriver (model, choice, 1.0f, samples));
                const auto reference = renderReference (model, engineVoiceFor (model, choice), samples);
                EXPECT_LT (largestDifference (played.back(), reference), 1.0e-6f);

                const int count = voicingCount (model);
                if (choice >= count)
                    EXPECT_EQ (largestDifference (played.back(), played[(size_t) count - 1]), 0.0f);
                for (int other = 0; other < std::min (choice, count); ++other)
                    if (choice < count)
                        EXPECT_GT (largestDifference (played.back(), played[(size_t) other]), 0.01f)
                            << "sounds like choice " << other + 1;
            }
        }
    }

    // The first choice is what every model played before VOICE reached the sound.
    TEST (DriverVoicings, FirstChoiceKeepsEachModelsClassicVoice)
    {
        const int classic[numModels] = { 1, 0, 0, 3 };
        for (int model = 0; model < numModels; ++model)
            EXPECT_EQ (engineVoiceFor (model, 0), classic[model]) << "model " << model;
    }

    struct VoiceChange
    {
        int model, fromChoice, toChoice, engineVoiceAfter;
    };

    // A voice change on a model with voicings fades to dry, switches the engine's voice (and
    // with it the delay law and DIMD's stereo matrix) without clearing its delay lines, and
    // fades back in. A change between choices that play the same voicing changes nothing.
    TEST (DriverVoicings, VoiceChangeSwitchesWithoutReset)
    {
        const VoiceChange changes[] = { { 3, 0, 1, 2 }, { 3, 1, 3, 1 }, { 0, 0, 1, 2 }, { 0, 1, 3, 2 }, { 1, 0, 2, 0 } };
        for (const auto& change : changes)
        {
            SCOPED_TRACE ("model " + std::to_string (change.model) + ": choice " + std::to_string (change.fromChoice + 1)
                          + " to " + std::to_string (change.toChoice + 1));
            DriverControls controls;
            controls.model = (float) change.model;
            controls.voice = (float) change.fromChoice;
            ChorusDriver driver;
            driver.bindParameters (controls.pointers());
            driver.prepare (rate, blockSize);
            DriverStateProbe probe (driver);
            auto audio = makeStereoSines (48000, rate);
            processInHostBlocks (driver, audio, blockSize);
            const int engineVoiceBefore = engineVoiceFor (change.model, change.fromChoice);
            ASSERT_EQ (probe.engine().voice, engineVoiceBefore);

            controls.voice = (float) change.toChoice;
            const bool switches = change.engineVoiceAfter != engineVoiceBefore;
            // Through the 12 ms fade-out, one block at a time, until the engine takes the new voice.
            bool sawSwitch = false;
            for (int block = 0; block < 8 && ! sawSwitch; ++block)
            {
                auto more = makeStereoSines (blockSize, rate);
                processInHostBlocks (driver, more, blockSize);
                sawSwitch = probe.engine().voice != engineVoiceBefore;
                if (sawSwitch)
                {
                    // Still holding audio written before the switch: no reset.
                    const auto& line = probe.engine().channels[0].delayLine;
                    EXPECT_TRUE (std::any_of (line.begin(), line.end(), [] (float s) { return s != 0.0f; }));
                    EXPECT_GT (probe.switchHold(), 0);
                }
            }
            EXPECT_EQ (sawSwitch, switches);
            EXPECT_EQ (probe.engine().voice, change.engineVoiceAfter);
            EXPECT_EQ (probe.activeVoice(), change.engineVoiceAfter);
            if (! switches)
                EXPECT_EQ (probe.switchFade(), 1.0f);
        }
    }

    // MIX at 0 passes the input untouched; in between, the output lies on the line from the
    // input to the fully wet chorus.
    TEST (DriverMix, BlendsTowardTheUntouchedInput)
    {
        constexpr int samples = 4800;
        const auto dry = makeStereoSines (samples, rate);
        for (int model = 0; model < numModels; ++model)
        {
            SCOPED_TRACE ("model " + std::to_string (model));
            const auto wet = renderDriver (model, 0, 1.0f, samples);
            EXPECT_EQ (largestDifference (renderDriver (model, 0, 0.0f, samples), dry), 0.0f);
            for (const float mix : { 0.25f, 0.5f, 0.9f })
            {
                const auto blended = renderDriver (model, 0, mix, samples);
                float largest = 0.0f;
                for (int i = 0; i < samples; ++i)
                {
                    const float expected = dry.left[(size_t) i] + mix * (wet.left[(size_t) i] - dry.left[(size_t) i]);
                    largest = std::max (largest, std::abs (blended.left[(size_t) i] - expected));
                }
                EXPECT_LT (largest, 1.0e-5f) << "mix " << mix;
            }
        }
    }

    // MIX moved from 100 % to 0 in one step glides over 50 ms, as DEPTH does: a quarter of
    // the way through, three quarters of the chorus remain, and the end is exactly dry.
    TEST (DriverMix, AJumpGlidesOverFiftyMilliseconds)
    {
        constexpr int before = 4864, ramp = 2400, samples = before + ramp + 2400;
        const auto dry = makeStereoSines (samples, rate);
        const auto wet = renderDriver (3, 0, 1.0f, samples);

        DriverControls controls;
        controls.model = 3.0f;
        controls.depth = 0.8f;
        ChorusDriver driver;
        driver.bindParameters (controls.pointers());
        driver.prepare (rate, blockSize);
        auto audio = makeStereoSines (samples, rate);
        for (int start = 0; start < samples; start += blockSize)
        {
            if (start == before)
                controls.mix = 0.0f;
            processHostBlock (driver, audio, start, std::min (blockSize, samples - start), false, nullptr);
        }

        auto shareAt = [&] (int from, int to)
        {
            // The chorus's share, read where the chorus and the input differ clearly.
            double sum = 0.0;
            int count = 0;
            for (int i = from; i < to; ++i)
            {
                const float difference = wet.left[(size_t) i] - dry.left[(size_t) i];
                if (std::abs (difference) < 0.05f)
                    continue;
                sum += (audio.left[(size_t) i] - dry.left[(size_t) i]) / difference;
                ++count;
            }
            return count > 0 ? sum / count : -1.0;
        };
        for (int i = 0; i < before; ++i)
            ASSERT_EQ (audio.left[(size_t) i], wet.left[(size_t) i]) << "sample " << i;
        EXPECT_NEAR (shareAt (before + ramp / 4 - 24, before + ramp / 4 + 24), 0.75, 0.02);
        EXPECT_NEAR (shareAt (before + ramp / 2 - 24, before + ramp / 2 + 24), 0.5, 0.02);
        EXPECT_NEAR (shareAt (before + 3 * ramp / 4 - 24, before + 3 * ramp / 4 + 24), 0.25, 0.02);
        for (int i = before + ramp; i < samples; ++i)
            ASSERT_EQ (audio.left[(size_t) i], dry.left[(size_t) i]) << "sample " << i;
    }
}
} // namespace sorvanta
