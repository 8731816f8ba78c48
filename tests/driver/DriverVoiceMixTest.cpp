// VOICE and MIX as a listener meets them: each voice choice plays the voicing the engine and the
// delay laws define for it, a voice change never clears the engine, and MIX blends the chorus
// toward the untouched input without a click.

#include "dsp/driver/DriverStateProbe.h"
#include "driver/DriverHarness.h"

#include "dsp/engine/ChorusEngine.h"
#include "dsp/driver/Modulation.h"
#include "dsp/driver/SyncDivisions.h"
#include "dsp/driver/Voicings.h" // numVoiceChoices

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

    // The delay an engine voice sweeps at half depth, in milliseconds, as the driver limits it.
    std::pair<double, double> sweepAtHalfDepth (int model, int engineVoice)
    {
        double shortest = maxDelayMs, longest = minDelayMs;
        for (int i = 0; i <= 2000; ++i)
        {
            const double ms = std::clamp (delayForModel (model, engineVoice, 0.5, i / 1000.0 - 1.0), minDelayMs, maxDelayMs);
            shortest = std::min (shortest, ms);
            longest = std::max (longest, ms);
        }
        return { shortest, longest };
    }

    // What each VOICE choice sounds like: the delay it sweeps at half depth, and for DIMD which
    // of its two stereo matrices mixes the channels. Choice 1 of every model is the classic
    // sound, what every project saved before VOICE reached the sound plays.
    struct HeardVoicing
    {
        int model, choice;
        double shortestMs, longestMs;
        bool secondMatrix;
    };
    constexpr HeardVoicing heardVoicings[] = {
        { 0, 0, 1.66, 5.35, false }, // J60: the deep sweep
        { 0, 1, 3.31, 3.71, false }, // the shallow one
        { 0, 2, 3.31, 3.71, false }, // past the last voicing: the last one
        { 0, 3, 3.31, 3.71, false },
        { 1, 0, 1.28, 4.09, false }, // CEX: one voicing
        { 1, 1, 1.28, 4.09, false },
        { 1, 2, 1.28, 4.09, false },
        { 1, 3, 1.28, 4.09, false },
        { 2, 0, 5.70, 9.60, false }, // CLONE: one voicing
        { 2, 1, 5.70, 9.60, false },
        { 2, 2, 5.70, 9.60, false },
        { 2, 3, 5.70, 9.60, false },
        { 3, 0, 6.00, 9.03, true },  // DIMD: the classic sweep and matrix
        { 3, 1, 6.00, 9.03, false }, // the same sweep through the other matrix
        { 3, 2, 8.53, 11.74, false }, // a wider sweep around a longer centre delay
        { 3, 3, 5.14, 9.83, false },  // the widest sweep
    };

    // Every model and every choice plays the voicing of the table above: the driver's output is
    // the chorus of an engine voice whose delay law sweeps the table's delays (and, on DIMD,
    // that mixes through the table's matrix: the engine's voice 3 takes the second one).
    TEST (DriverVoicings, EachChoicePlaysTheVoicingItNames)
    {
        constexpr int samples = 9600;
        for (const auto& heard : heardVoicings)
        {
            SCOPED_TRACE ("model " + std::to_string (heard.model) + ", voice choice " + std::to_string (heard.choice + 1));
            const auto played = renderDriver (heard.model, heard.choice, 1.0f, samples);
            int matching = 0;
            for (int engineVoice = 0; engineVoice < 4; ++engineVoice)
            {
                if (largestDifference (played, renderReference (heard.model, engineVoice, samples)) >= 1.0e-6f)
                    continue;
                ++matching;
                const auto [shortest, longest] = sweepAtHalfDepth (heard.model, engineVoice);
                EXPECT_NEAR (shortest, heard.shortestMs, 0.006) << "engine voice " << engineVoice;
                EXPECT_NEAR (longest, heard.longestMs, 0.006) << "engine voice " << engineVoice;
                if (heard.model == 3)
                    EXPECT_EQ (engineVoice == 3, heard.secondMatrix) << "engine voice " << engineVoice;
            }
            EXPECT_GT (matching, 0) << "plays no engine voice";
        }
    }

    // A model's voicings all differ from one another, and a choice past the last voicing plays
    // the last one exactly.
    TEST (DriverVoicings, DistinctVoicingsSoundDistinct)
    {
        constexpr int samples = 9600;
        const int distinct[numModels] = { 2, 1, 1, 4 };
        for (int model = 0; model < numModels; ++model)
        {
            std::vector<StereoAudio> played;
            for (int choice = 0; choice < numVoiceChoices; ++choice)
            {
                SCOPED_TRACE ("model " + std::to_string (model) + ", voice choice " + std::to_string (choice + 1));
                played.push_back (renderDriver (model, choice, 1.0f, samples));
                const int count = distinct[model];
                if (choice >= count)
                    EXPECT_EQ (largestDifference (played.back(), played[(size_t) count - 1]), 0.0f);
                for (int other = 0; other < std::min (choice, count); ++other)
                    if (choice < count)
                        EXPECT_GT (largestDifference (played.back(), played[(size_t) other]), 0.01f)
                            << "sounds like choice " << other + 1;
            }
        }
    }

    // The engine voice a driver settles on for a model and a choice.
    int settledEngineVoice (int model, int choice)
    {
        DriverControls controls;
        controls.model = (float) model;
        controls.voice = (float) choice;
        ChorusDriver driver;
        driver.bindParameters (controls.pointers());
        driver.prepare (rate, blockSize);
        auto audio = makeStereoSines (4 * blockSize, rate);
        processInHostBlocks (driver, audio, blockSize);
        return DriverStateProbe (driver).engine().voice;
    }

    struct VoiceChange
    {
        int model, fromChoice, toChoice;
        bool switches; // the two choices play different voicings
    };

    // A voice change on a model with voicings fades to dry, switches the engine's voice (and
    // with it the delay law and DIMD's stereo matrix) without clearing its delay lines, and
    // fades back in. A change between choices that play the same voicing changes nothing.
    TEST (DriverVoicings, VoiceChangeSwitchesWithoutReset)
    {
        const VoiceChange changes[] = {
            { 3, 0, 1, true }, { 3, 1, 3, true }, { 0, 0, 1, true }, { 0, 1, 3, false }, { 1, 0, 2, false },
        };
        for (const auto& change : changes)
        {
            SCOPED_TRACE ("model " + std::to_string (change.model) + ": choice " + std::to_string (change.fromChoice + 1)
                          + " to " + std::to_string (change.toChoice + 1));
            const int engineVoiceBefore = settledEngineVoice (change.model, change.fromChoice);
            const int engineVoiceAfter = settledEngineVoice (change.model, change.toChoice);
            EXPECT_EQ (engineVoiceAfter != engineVoiceBefore, change.switches);

            DriverControls controls;
            controls.model = (float) change.model;
            controls.voice = (float) change.fromChoice;
            ChorusDriver driver;
            driver.bindParameters (controls.pointers());
            driver.prepare (rate, blockSize);
            DriverStateProbe probe (driver);
            auto audio = makeStereoSines (48000, rate);
            processInHostBlocks (driver, audio, blockSize);
            ASSERT_EQ (probe.engine().voice, engineVoiceBefore);

            controls.voice = (float) change.toChoice;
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
            EXPECT_EQ (sawSwitch, change.switches);
            EXPECT_EQ (probe.engine().voice, engineVoiceAfter);
            EXPECT_EQ (probe.activeVoice(), engineVoiceAfter);
            if (! change.switches)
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
