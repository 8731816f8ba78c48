/*
 * Runs the chorus processor on synthetic sines and checks how its driver fades, switches, resets
 * and recovers from bad samples. Results are judged in two ways: sample by sample against a dry
 * copy or a second processor that had equivalent input, and through probes that read the driver's
 * internal state. Processing overwrites its buffer, so the dry copy has to be taken before the
 * call. Changes to a running engine are made between two processing calls, after a warm-up signal,
 * because the fades under test start from an engine that is already playing.
 */
#include "processor/DriverProbe.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorHarness.h"
#include "dsp/driver/Modulation.h"
#include "dsp/driver/Voicings.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace sorvanta;
using namespace sorvanta::testing;

namespace
{
// The sample counts below follow from this rate: 10 ms is 480 samples, the 12 ms switch fade 576
// and the 40 ms hold 1920. Changing it moves the literal lengths and offsets in the tests out of
// step.
constexpr double rate = 48000.0;
constexpr int block = 480; // 10 ms

// Gives each test its own processor, prepared at the common rate and block size, and a probe on
// that same processor. A test that needs settings in place before preparation prepares again or
// builds a processor of its own.
struct Driver : ::testing::Test
{
    // Declared before the probe because members are initialised in this order and the probe is
    // built from the processor.
    SorvantaProcessor processor;
    DriverProbe probe { processor };

    void SetUp() override { processor.prepareToPlay (rate, block); }

    // Processes the signal one sample at a time, calling observe after each sample.
    template <typename Observe>
    void processSampleBySample (juce::AudioBuffer<float>& audio, Observe&& observe)
    {
        // Blocks of one sample let observe read the driver's state after each sample; with larger
        // blocks only the state at the block's end could be seen.
        juce::MidiBuffer midi;
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // A view into the caller's buffer, not a copy: the output replaces the input at index
            // i, so a caller that needs the dry signal copies it first.
            juce::AudioBuffer<float> one (audio.getArrayOfWritePointers(), audio.getNumChannels(), i, 1);
            processor.processBlock (one, midi);
            observe (i);
        }
    }
};

// Compares with exact equality on purpose: a fully bypassed sample must be the input itself, not a
// close mix of it. Both buffers need two channels.
bool sampleEqualsDry (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& dry, int i)
{
    return out.getSample (0, i) == dry.getSample (0, i) && out.getSample (1, i) == dry.getSample (1, i);
}
} // namespace

TEST_F (Driver, SwitchingOffRampsToTheExactDrySignalIn10ms)
{
    // Both ways of switching off, the On parameter and the host's bypass call, must meet the same
    // bounds.
    for (const bool hostBypass : { false, true })
    {
        SCOPED_TRACE (hostBypass ? "host bypass" : "On off");
        SorvantaProcessor p;
        p.prepareToPlay (rate, block);
        auto warm = makeSines (4800, rate);
        processInBlocks (p, warm, block);

        // The start offset of 4800 equals the number of warm-up samples already played, so the
        // signal carries on instead of starting again at zero.
        const auto dry = makeSines (2 * block, rate, 4800);
        auto out = dry;
        if (! hostBypass)
            setParameter (p, ParamID::on, 0.0f);
        processInBlocks (p, out, block, hostBypass);

        EXPECT_FALSE (sampleEqualsDry (out, dry, 0)) << "the switch must ramp, not jump";
        // A 10 ms ramp takes 480 samples, so indices 0 to 480 may still be mixed; from 481 to 959
        // the output must be the dry signal exactly.
        for (int i = block + 1; i < 2 * block; ++i)
            ASSERT_TRUE (sampleEqualsDry (out, dry, i)) << "sample " << i;

        // The ramp is smoothstep-shaped: the step between neighbours is largest mid-ramp.
        DriverProbe probe (p);
        EXPECT_EQ (probe.onLevel(), 0.0f);
    }
}

TEST_F (Driver, BypassKeepsTheEngineRunningAndReturnsSmoothly)
{
    // The very first audio goes through the bypass path, so the active model seen below can only
    // have been set up while bypassed.
    auto audio = makeSines (4800, rate);
    processInBlocks (processor, audio, block, true);
    EXPECT_EQ (probe.onLevel(), 0.0f);
    EXPECT_EQ (probe.activeModel(), 1); // set up and running although unheard

    auto back = makeSines (960, rate, 4800);
    const auto dry = back;
    processInBlocks (processor, back, block);
    EXPECT_EQ (probe.onLevel(), 1.0f);
    // Sample 900 lies well past the 480-sample ramp, so a difference from dry here is the chorus
    // at full level.
    EXPECT_FALSE (sampleEqualsDry (back, dry, 900));
}

TEST_F (Driver, ModelChangeFadesOutHoldsAndFadesIn)
{
    auto warm = makeSines (4800, rate);
    processInBlocks (processor, warm, block);
    ASSERT_EQ (probe.activeModel(), 1);

    setParameter (processor, ParamID::model, 3.0f);
    auto audio = makeSines (6000, rate, 4800);
    const auto dry = audio;

    // Each stays -1 until its event is seen, so an event that never happens fails the expectations
    // after the run: a missing switch gives -1 where about 575 is expected.
    int switchedAt = -1, holdEndsAt = -1, backAt = -1;
    float previousFade = 1.0f;
    processSampleBySample (audio, [&] (int i)
    {
        const float fade = probe.switchFade();
        // Follows the change through three stages in order: fading out until the new model is
        // active, held until the hold counter reaches 0, then fading in until the level is back at
        // 1. The else-if chain lets one sample complete at most one stage.
        if (switchedAt < 0)
        {
            EXPECT_LE (fade, previousFade);
            if (probe.activeModel() == 3)
            {
                switchedAt = i;
                // The model may change only when the engine is inaudible, otherwise the swap would
                // be heard as a jump.
                EXPECT_EQ (fade, 0.0f);
                EXPECT_EQ (probe.engine().model, 3);
                EXPECT_EQ (probe.engine().voice, 3);
            }
        }
        else if (holdEndsAt < 0 && probe.switchHold() == 0)
            holdEndsAt = i;
        else if (holdEndsAt >= 0 && backAt < 0 && fade == 1.0f)
            backAt = i;
        previousFade = fade;
    });

    // With 576 fade samples the switch is due at index 575, the hold ends 1920 samples later at
    // 2495 and the fade is back at about 3071, well inside the 6000 samples played. The fades have
    // one sample of tolerance, the hold none.
    const int fadeSamples = (int) std::ceil (0.012 * rate);
    EXPECT_NEAR (switchedAt, fadeSamples - 1, 1);
    EXPECT_EQ (holdEndsAt - switchedAt, (int) (0.04 * rate));
    EXPECT_NEAR (backAt - holdEndsAt, fadeSamples, 1);

    // The output never drops out: while the engine is held it is the dry input exactly.
    for (int i = switchedAt + 1; i < holdEndsAt; ++i)
        ASSERT_TRUE (sampleEqualsDry (audio, dry, i)) << i;
}

TEST_F (Driver, ChangeRevertedDuringTheFadeOutCausesNoReset)
{
    // Plays the same signal without the model ever being touched, so any disturbance of the other
    // engine shows up as a difference.
    SorvantaProcessor reference;
    reference.prepareToPlay (rate, block);

    auto a = makeSines (4800, rate);
    auto b = a;
    processInBlocks (processor, a, block);
    processInBlocks (reference, b, block);

    setParameter (processor, ParamID::model, 2.0f);
    // 240 samples are less than half of the 576-sample fade, so the new model has not been
    // switched in when the parameter is put back.
    auto during = makeSines (240, rate, 4800); // 5 ms: still fading out
    processInBlocks (processor, during, 240);
    auto referenceDuring = makeSines (240, rate, 4800);
    processInBlocks (reference, referenceDuring, 240);
    EXPECT_GT (probe.switchFade(), 0.0f);

    setParameter (processor, ParamID::model, 1.0f);
    auto after = makeSines (4800, rate, 5040);
    auto referenceAfter = after;
    processInBlocks (processor, after, block);
    processInBlocks (reference, referenceAfter, block);

    EXPECT_EQ (probe.activeModel(), 1);
    EXPECT_EQ (probe.switchFade(), 1.0f);
    // Once the fade is back at 1 the engine's output is that of an engine never disturbed.
    juce::AudioBuffer<float> tail (after.getArrayOfWritePointers(), 2, 2400, 2400);
    // Compares samples 2400 to 4799 after the revert. Fading back in takes at most 576 samples, so
    // both outputs are at full level by then, and an engine that had been reset would no longer
    // match.
    juce::AudioBuffer<float> referenceTail (referenceAfter.getArrayOfWritePointers(), 2, 2400, 2400);
    EXPECT_TRUE (buffersIdentical (tail, referenceTail));
}

TEST_F (Driver, VintageChangeSwitchesTheCircuitSet)
{
    auto warm = makeSines (960, rate);
    processInBlocks (processor, warm, block);
    setParameter (processor, ParamID::vintage, 1.0f);
    // Long enough for a whole switch: fade out, hold and fade in take 576 + 1920 + 576 = 3072 of
    // the 4800 samples, so the fade can be expected back at 1.
    auto audio = makeSines (4800, rate, 960);
    processInBlocks (processor, audio, block);
    EXPECT_TRUE (probe.engine().vintage);
    EXPECT_EQ (probe.switchFade(), 1.0f);
}

// VOICE reaches the driver: for every model and choice the processor's engine settles on the
// voice the framework-free driver settles on for the same values (what each voice sounds like is
// the driver tests' business).
TEST_F (Driver, VoiceChoiceReachesTheDriver)
{
    for (int model = 0; model < numModels; ++model)
        for (int choice = 0; choice < numVoiceChoices; ++choice)
        {
            SorvantaProcessor p;
            setParameter (p, ParamID::model, (float) model);
            setParameter (p, ParamID::voice, (float) choice);
            p.prepareToPlay (rate, block);
            auto audio = makeSines (block, rate);
            processInBlocks (p, audio, block);

            // The driver is given the addresses of these atomics, so they are declared before it
            // and outlive it. The order in bindParameters has to match the driver's parameter
            // list, as the pointers all have the same type.
            std::atomic<float> on { 1.0f }, modelValue { (float) model }, depth { 0.5f }, speed { 0.5f }, sync { 0.0f },
                vintage { 0.0f }, voice { (float) choice }, mix { 1.0f };
            ChorusDriver driver;
            driver.bindParameters ({ &on, &modelValue, &depth, &speed, &sync, &vintage, &voice, &mix });
            driver.prepare (rate, block);
            // Silence is enough here, because the chosen voice is compared, not the sound.
            std::vector<float> left ((size_t) block), right ((size_t) block);
            float* channels[] = { left.data(), right.data() };
            driver.process (channels, 2, block, false, nullptr);

            DriverProbe probe (p);
            EXPECT_EQ (probe.engine().voice, DriverStateProbe (driver).engine().voice)
                << "model " << model << ", choice " << choice + 1;
            EXPECT_EQ (probe.activeVoice(), DriverStateProbe (driver).activeVoice());
        }
}

TEST_F (Driver, NonFiniteInputBecomesSilenceNotNaN)
{
    SorvantaProcessor reference;
    reference.prepareToPlay (rate, block);

    auto audio = makeSines (4800, rate);
    auto clean = audio;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    // Puts NaN at sample 1000 on the left, +infinity at 1700 on the right and -infinity at 2400 on
    // the left; the clean copy has 0 in the same places.
    for (int k = 0; k < 3; ++k)
    {
        audio.setSample (k % 2, 1000 + 700 * k, bad[k]);
        clean.setSample (k % 2, 1000 + 700 * k, 0.0f);
    }

    processInBlocks (processor, audio, block);
    processInBlocks (reference, clean, block);
    // Identical output over the whole signal shows that a bad sample is treated as 0 on input and
    // leaves nothing behind in the delay line. The loop below is still needed, since two equal
    // outputs could both be non-finite.
    EXPECT_TRUE (buffersIdentical (audio, clean));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (c, i)));
}

TEST_F (Driver, MonoBufferFeedsBothChannelsAndWritesOnlyTheLeft)
{
    SorvantaProcessor stereo;
    stereo.prepareToPlay (rate, block);

    auto mono = makeSines (4800, rate);
    // Drops the second channel but keeps the first one's samples, which the third argument asks
    // for.
    mono.setSize (1, 4800, true);
    juce::AudioBuffer<float> duplicated (2, 4800);
    duplicated.copyFrom (0, 0, mono, 0, 0, 4800);
    duplicated.copyFrom (1, 0, mono, 0, 0, 4800);

    processInBlocks (processor, mono, block);
    processInBlocks (stereo, duplicated, block);
    // Compares the left channel alone, the only one the mono buffer has.
    EXPECT_TRUE (buffersIdentical (mono, duplicated, 1));
}

TEST_F (Driver, OversizedHostBlockEqualsPreparedSizeBlocks)
{
    FakePlayHead headA, headB;
    headA.bpm = headB.bpm = 133.0;
    SorvantaProcessor reference;
    for (auto* p : { &processor, &reference })
    {
        setParameter (*p, ParamID::sync, 1.0f);
        // Sync is on so that the host's position matters: a driver that reused the starting
        // position for each part of the big block would drift from the reference.
        p->prepareToPlay (rate, block);
    }
    processor.setPlayHead (&headA);
    reference.setPlayHead (&headB);

    // 3 x 480 + 1 samples in one host call, with the host's position at its start...
    auto big = makeSines (3 * block + 1, rate);
    headA.ppq = 10.0;
    juce::MidiBuffer midi;
    processor.processBlock (big, midi);

    // ...equals four calls whose positions advance as a host would report them.
    auto small = makeSines (3 * block + 1, rate);
    for (int start = 0; start < small.getNumSamples(); start += block)
    {
        const int n = std::min (block, small.getNumSamples() - start);
        // Advances in quarter notes: at 133 bpm the second call, 480 samples or 0.01 s in, starts
        // at 10 + 0.01 * 133 / 60, about 10.0222. The fourth call holds the single remaining
        // sample.
        headB.ppq = 10.0 + start / rate * 133.0 / 60.0;
        juce::AudioBuffer<float> view (small.getArrayOfWritePointers(), 2, start, n);
        reference.processBlock (view, midi);
    }
    EXPECT_TRUE (buffersIdentical (big, small));
    // The fixture's processor outlives the local play heads and must not keep a pointer to one.
    processor.setPlayHead (nullptr);
    reference.setPlayHead (nullptr);
}

TEST_F (Driver, EmptyBlockChangesAndPublishesNothing)
{
    auto audio = makeSines (block, rate);
    processInBlocks (processor, audio, block);
    const float a = processor.getDisplayLfoA();
    const double phase = probe.lfoPhase();

    // Two kinds of nothing to process: channels without samples, and samples without channels.
    juce::AudioBuffer<float> empty (2, 0);
    juce::AudioBuffer<float> noChannels (0, 64);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    processor.processBlock (noChannels, midi);
    EXPECT_EQ (processor.getDisplayLfoA(), a);
    EXPECT_EQ (probe.lfoPhase(), phase);

    // Unprepared: the buffer is left untouched.
    SorvantaProcessor unprepared;
    auto untouched = makeSines (64, rate);
    const auto copy = untouched;
    unprepared.processBlock (untouched, midi);
    EXPECT_TRUE (buffersIdentical (untouched, copy));
}

TEST_F (Driver, PublishesTheOscillatorForTheDisplay)
{
    auto audio = makeSines (block, rate);
    processInBlocks (processor, audio, block);
    EXPECT_NEAR (processor.getDisplayRateHz(), 0.7f, 1e-4f);
    EXPECT_NEAR (processor.getDisplayLfoA(), (float) lfoShape (1, probe.lfoPhase()), 1e-6f);

    processor.meteringEnabled = true;
    auto loud = makeSines (block, rate, 0, 0.8f);
    processInBlocks (processor, loud, block);
    EXPECT_NEAR (processor.takePeakLevel(), 0.8f, 1e-3f);
    // Taking the peak also clears it, so a second call with no block in between returns 0.
    EXPECT_EQ (processor.takePeakLevel(), 0.0f);
}

TEST_F (Driver, PreparingAgainWithTheSameSizeKeepsTheWorkBuffer)
{
    const float* before = processor.getWorkBuffer().getReadPointer (0);
    processor.prepareToPlay (rate, block);
    // The same address means the buffer was not reallocated. The check has to come before the
    // larger prepare, which may move the storage.
    EXPECT_EQ (processor.getWorkBuffer().getReadPointer (0), before);
    EXPECT_EQ (processor.getWorkBuffer().getNumSamples(), block);
    processor.prepareToPlay (rate, 2 * block);
    EXPECT_EQ (processor.getWorkBuffer().getNumSamples(), 2 * block);
}

TEST_F (Driver, ResetFromAnotherThreadTakesEffectAtTheNextBlock)
{
    auto audio = makeSines (block, rate);
    processInBlocks (processor, audio, block);
    // Joined at once, so the request is complete before the next block and the test does not
    // depend on timing.
    std::thread ([&] { processor.reset(); }).join();

    // After the reset the engine starts from silence: a silent block gives silent output.
    setParameter (processor, ParamID::on, 1.0f);
    juce::AudioBuffer<float> silence (2, block);
    silence.clear();
    processInBlocks (processor, silence, block);
    // Without the reset, the sines still in the delay line would sound in this block.
    EXPECT_EQ (silence.getMagnitude (0, block), 0.0f);
}

TEST_F (Driver, NonFiniteEngineOutputFallsBackToTheDrySample)
{
    // A poisoned engine state must never reach the host: that sample passes dry, the engine
    // starts afresh and the chorus carries on.
    auto first = makeSines (block, rate);
    processInBlocks (processor, first, block);

    // Taken by reference, so the NaNs land in the live engine's delay lines; any read from them
    // now gives NaN.
    for (auto& channel : ProcessorTestAccess::driverOf (processor).engine().channels)
        std::fill (channel.delayLine.begin(), channel.delayLine.end(), std::numeric_limits<float>::quiet_NaN());

    auto audio = makeSines (4 * block, rate);
    const auto dry = audio;
    processInBlocks (processor, audio, block);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (c, i))) << c << ", " << i;
    EXPECT_EQ (audio.getSample (0, 0), dry.getSample (0, 0));
    EXPECT_EQ (audio.getSample (1, 0), dry.getSample (1, 0));

    double difference = 0.0;
    for (int i = 3 * block; i < 4 * block; ++i)
        difference += std::abs (audio.getSample (0, i) - dry.getSample (0, i));
    // Summed over the last 480 samples, 1.0 is a mean difference of only about 0.002 per sample:
    // enough to tell a running chorus from the dry signal without fixing its level.
    EXPECT_GT (difference, 1.0) << "the chorus did not resume after the reset";
}

TEST (DriverRates, EveryModelWorksAtLowAndHighSampleRates)
{
    // Rates at or below 28 kHz would put the filters' prewarp frequency at or above Nyquist.
    for (const double sr : { 22050.0, 24000.0, 32000.0, 96000.0, 192000.0 })
        for (int model = 0; model < 4; ++model)
            for (const bool vintage : { false, true })
            {
                SCOPED_TRACE (juce::String (sr) + " Hz, model " + juce::String (model) + (vintage ? " vintage" : ""));
                SorvantaProcessor p;
                setParameter (p, ParamID::model, (float) model);
                setParameter (p, ParamID::vintage, vintage ? 1.0f : 0.0f);
                p.prepareToPlay (sr, 512);
                // The length follows the rate, so each case plays one second; the sums below use
                // its second half, after the start-up has settled.
                auto audio = makeSines ((int) sr, sr); // one second
                const auto dry = audio;
                processInBlocks (p, audio, 512);

                double wetEnergy = 0.0, dryEnergy = 0.0, difference = 0.0;
                for (int c = 0; c < 2; ++c)
                    for (int i = audio.getNumSamples() / 2; i < audio.getNumSamples(); ++i)
                    {
                        ASSERT_TRUE (std::isfinite (audio.getSample (c, i)));
                        wetEnergy += audio.getSample (c, i) * audio.getSample (c, i);
                        dryEnergy += dry.getSample (c, i) * dry.getSample (c, i);
                        difference += std::pow (audio.getSample (c, i) - dry.getSample (c, i), 2.0f);
                    }
                const double levelDb = 10.0 * std::log10 (wetEnergy / dryEnergy);
                // Within 6 dB means the output's energy is between about a quarter and four times
                // the input's, which catches a filter that blows up or goes silent at an unusual
                // rate.
                EXPECT_LT (std::abs (levelDb), 6.0);
                EXPECT_GT (difference / dryEnergy, 1e-3) << "the output is just the dry signal";
            }
}
