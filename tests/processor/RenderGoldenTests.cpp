// Scripted sessions through the whole driver, against fingerprints recorded from the original
// sample-by-sample driver and engine: model, voice and vintage switches (including one reverted
// during its fade), bypass, On ramps, tempo sync with a transport jump, smoothed Depth and Speed
// moves, a NaN input and a poisoned engine, in host blocks of awkward sizes. A change to the
// arithmetic of the audio path, however small, moves a fingerprint.

#include "processor/DriverProbe.h"
#include "support/GoldenSessions.h"
#include "support/OutputFingerprint.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace sorvanta
{
namespace
{
    using namespace sorvanta::testing;

    using SessionCase = GoldenSession;

    using Fingerprint = sorvanta::testing::OutputFingerprint;

    std::uint64_t runSession (const SessionCase& c, bool engineSampleBySample)
    {
        SorvantaProcessor p;
        DriverProbe probe (p);
        probe.setEngineSampleBySample (engineSampleBySample);
        FakePlayHead head;
        head.bpm = 100.0;
        head.playing = false;
        p.setPlayHead (&head);

        setParameter (p, ParamID::model, (float) c.model);
        setParameter (p, ParamID::vintage, 0.0f);
        setParameter (p, ParamID::depth, 0.8f);
        setParameter (p, ParamID::speed, 0.6f);
        p.prepareToPlay (c.rate, 512);

        const int length = (int) (1.1 * c.rate);
        auto audio = makeSines (length, c.rate, 0, 0.4f);
        juce::Random random (7);
        for (int i = 0; i < length; ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, audio.getSample (ch, i) + 0.3f * (random.nextFloat() - 0.5f));
        for (int i = (int) (0.30 * c.rate); i < (int) (0.31 * c.rate); ++i)
            audio.setSample (0, i, 6.0f * audio.getSample (0, i)); // into the saturation
        audio.setSample (1, (int) (0.33 * c.rate), std::numeric_limits<float>::quiet_NaN());

        auto at = [&] (double seconds) { return (int) (seconds * c.rate); };
        const int other = (c.model + 1) % 4;
        Fingerprint print;
        juce::MidiBuffer midi;
        bool bypassed = false;
        for (int start = 0; start < length; start += c.hostBlock)
        {
            const int n = std::min (c.hostBlock, length - start);
            const int end = start + n;
            auto crosses = [&] (double seconds) { return start <= at (seconds) && at (seconds) < end; };

            if (crosses (0.10)) setParameter (p, ParamID::model, (float) other);
            if (crosses (0.105)) setParameter (p, ParamID::model, (float) c.model); // back during the fade
            if (crosses (0.15)) setParameter (p, ParamID::model, (float) other);
            if (crosses (0.17)) setParameter (p, ParamID::model, 3.0f); // during the hold
            if (crosses (0.25)) setParameter (p, ParamID::model, 0.0f); // voice change only on some models
            if (crosses (0.26)) setParameter (p, ParamID::model, (float) c.model);
            if (crosses (0.28)) setParameter (p, ParamID::vintage, 1.0f);
            if (crosses (0.35)) bypassed = true;
            if (crosses (0.40)) bypassed = false;
            if (crosses (0.45)) setParameter (p, ParamID::on, 0.0f);
            if (crosses (0.47)) setParameter (p, ParamID::on, 1.0f);
            if (crosses (0.50)) setParameter (p, ParamID::depth, 0.1f);
            if (crosses (0.52)) setParameter (p, ParamID::speed, 0.95f);
            if (crosses (0.55)) { setParameter (p, ParamID::sync, 1.0f); head.playing = true; }
            if (crosses (0.75)) head.ppq = *head.ppq + 3.3; // transport jump
            if (crosses (0.85))
                for (auto& channel : probe.engineForFaults().channels)
                    std::fill (channel.delayLine.begin(), channel.delayLine.end(), std::numeric_limits<float>::quiet_NaN());
            if (crosses (0.95)) setParameter (p, ParamID::sync, 0.0f);

            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, n);
            if (bypassed)
                p.processBlockBypassed (view, midi);
            else
                p.processBlock (view, midi);
            if (head.playing)
                head.ppq = *head.ppq + n / c.rate * 100.0 / 60.0;
        }
        p.setPlayHead (nullptr);

        for (int i = 0; i < length; ++i)
        {
            print.add (audio.getSample (0, i));
            print.add (audio.getSample (1, i));
        }
        return print.value();
    }

    // The block path of the engine, and the sample-by-sample path the driver can be told to take,
    // both give the recorded sessions.
    TEST (RenderGolden, ScriptedSessionsMatchTheRecordedFingerprints)
    {
        for (const SessionCase& c : goldenSessions)
            for (const bool sampleBySample : { false, true })
            {
                const std::uint64_t got = runSession (c, sampleBySample);
                EXPECT_EQ (got, c.expected) << "model " << c.model << " at " << c.rate << " Hz in blocks of "
                                            << c.hostBlock << (sampleBySample ? ", sample by sample" : ", block path")
                                            << ": got 0x" << std::hex << got;
            }
    }
} // namespace
} // namespace sorvanta
