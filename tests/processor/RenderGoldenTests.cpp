// Scripted sessions through the whole driver, against fingerprints recorded from the original
// sample-by-sample driver and engine: model, voice and vintage switches (including one reverted
// during its fade), bypass, On ramps, tempo sync with a transport jump, smoothed Depth and Speed
// moves, a NaN input and a poisoned engine, in host blocks of awkward sizes. A change to the
// arithmetic of the audio path, however small, moves a fingerprint.

#include "support/ProcessorTestAccess.h"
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
        auto access = ProcessorTestAccess::driverOf (p);
        access.setEngineSampleBySample (engineSampleBySample);
        FakePlayHead head;
        head.bpm = goldenSessionTempo;
        head.playing = false;
        p.setPlayHead (&head);

        setParameter (p, ParamID::model, (float) c.model);
        setParameter (p, ParamID::vintage, 0.0f);
        setParameter (p, ParamID::depth, 0.8f);
        setParameter (p, ParamID::speed, 0.6f);
        p.prepareToPlay (c.rate, 512);

        const int length = (int) (goldenSessionSeconds * c.rate);
        auto audio = makeSines (length, c.rate, 0, 0.4f);
        juce::Random random (7);
        for (int i = 0; i < length; ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, audio.getSample (ch, i) + 0.3f * (random.nextFloat() - 0.5f));
        for (int i = (int) (0.30 * c.rate); i < (int) (0.31 * c.rate); ++i)
            audio.setSample (0, i, 6.0f * audio.getSample (0, i)); // into the saturation
        audio.setSample (1, (int) (0.33 * c.rate), std::numeric_limits<float>::quiet_NaN());

        Fingerprint print;
        juce::MidiBuffer midi;
        bool bypassed = false;
        for (int start = 0; start < length; start += c.hostBlock)
        {
            const int n = std::min (c.hostBlock, length - start);
            playSessionEvents (c, start, n, [&] (const SessionEvent& event)
            {
                const auto value = (float) event.value;
                switch (event.step)
                {
                    case SessionStep::model: setParameter (p, ParamID::model, value); break;
                    case SessionStep::otherModel: setParameter (p, ParamID::model, (float) otherModelOf (c)); break;
                    case SessionStep::ownModel: setParameter (p, ParamID::model, (float) c.model); break;
                    case SessionStep::vintage: setParameter (p, ParamID::vintage, value); break;
                    case SessionStep::bypass: bypassed = event.value > 0.5; break;
                    case SessionStep::on: setParameter (p, ParamID::on, value); break;
                    case SessionStep::depth: setParameter (p, ParamID::depth, value); break;
                    case SessionStep::speed: setParameter (p, ParamID::speed, value); break;
                    case SessionStep::syncAndPlay: setParameter (p, ParamID::sync, 1.0f); head.playing = true; break;
                    case SessionStep::transportJump: head.ppq = *head.ppq + event.value; break;
                    case SessionStep::poisonEngine:
                        for (auto& channel : access.engine().channels)
                            std::fill (channel.delayLine.begin(), channel.delayLine.end(), std::numeric_limits<float>::quiet_NaN());
                        break;
                    case SessionStep::sync: setParameter (p, ParamID::sync, value); break;
                }
            });

            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, n);
            if (bypassed)
                p.processBlockBypassed (view, midi);
            else
                p.processBlock (view, midi);
            if (head.playing)
                head.ppq = *head.ppq + n / c.rate * goldenSessionTempo / 60.0;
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
