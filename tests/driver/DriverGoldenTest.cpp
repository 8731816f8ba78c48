// The scripted whole-driver sessions of the processor's golden test, run on the framework-free
// driver alone: model, voice and vintage switches (one reverted during its fade), bypass, On
// ramps, tempo sync with a transport jump, smoothed Depth and Speed moves, a NaN input and a
// poisoned engine, in host blocks of awkward sizes. They must give the very fingerprints the
// plug-in gives, with every compiler and runtime this library is built with.

#include "support/DriverTestAccess.h"
#include "support/GoldenSessions.h"
#include "support/OutputFingerprint.h"
#include "driver/DriverHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sorvanta
{
namespace
{
    using namespace sorvanta::testing;

    using SessionCase = GoldenSession;

    // Renders one session on a fresh driver and returns the fingerprint of its whole output. The
    // flag only chooses how the engine is run, so signal, events and transport are the same for
    // both settings.
    std::uint64_t runSession (const SessionCase& c, bool engineSampleBySample)
    {
        DriverControls controls;
        // The driver is handed pointers into controls, so controls is declared first and outlives
        // it. A plain store is then all that a parameter change takes.
        ChorusDriver driver;
        driver.bindParameters (controls.pointers());
        DriverTestAccess access (driver);
        access.setEngineSampleBySample (engineSampleBySample);
        ScriptedTransport head;
        head.state = { goldenSessionTempo, 0.0, false };

        controls.model = (float) c.model;
        controls.vintage = 0.0f;
        controls.depth = 0.8f;
        controls.speed = 0.6f;
        driver.prepare (c.rate, 512);

        const int length = (int) (goldenSessionSeconds * c.rate);
        auto audio = makeStereoSines (length, c.rate, 0, 0.4f);
        TestRandom random (7);
        for (int i = 0; i < length; ++i)
        {
            // Left and right draw in turn from one seeded sequence, so reordering these two lines
            // would change the signal. The noise spans about -0.15 to 0.15 on a sine of 0.4, which
            // keeps peaks within 0.55.
            audio.left[(size_t) i] += 0.3f * (random.nextFloat() - 0.5f);
            audio.right[(size_t) i] += 0.3f * (random.nextFloat() - 0.5f);
        }
        // Ten milliseconds on the left only, about 480 samples at 48 kHz, where peaks of up to
        // 0.55 grow to 3.3.
        for (int i = (int) (0.30 * c.rate); i < (int) (0.31 * c.rate); ++i)
            audio.left[(size_t) i] *= 6.0f; // into the saturation
        audio.right[(size_t) (0.33 * c.rate)] = std::numeric_limits<float>::quiet_NaN();

        bool bypassed = false;
        for (int start = 0; start < length; start += c.hostBlock)
        {
            const int n = std::min (c.hostBlock, length - start);
            // Events are applied before the block is processed, so a change lands on a block
            // boundary and the output depends on the session's block size.
            playSessionEvents (c, start, n, [&] (const SessionEvent& event)
            {
                const auto value = (float) event.value;
                switch (event.step)
                {
                    case SessionStep::model: controls.model = value; break;
                    // This step and the next take their value from the session, not the event, so
                    // one script can serve sessions of different models.
                    case SessionStep::otherModel: controls.model = (float) otherModelOf (c); break;
                    case SessionStep::ownModel: controls.model = (float) c.model; break;
                    case SessionStep::vintage: controls.vintage = value; break;
                    case SessionStep::bypass: bypassed = event.value > 0.5; break;
                    case SessionStep::on: controls.on = value; break;
                    case SessionStep::depth: controls.depth = value; break;
                    case SessionStep::speed: controls.speed = value; break;
                    case SessionStep::syncAndPlay: controls.sync = 1.0f; head.state.playing = true; break;
                    // The event value is a distance in quarter notes, added to the current
                    // position.
                    case SessionStep::transportJump: head.state.ppqPosition = *head.state.ppqPosition + event.value; break;
                    case SessionStep::poisonEngine:
                        // Fills the delay memory itself, so the engine holds NaN even while its
                        // input is finite.
                        for (auto& channel : access.engine().channels)
                            std::fill (channel.delayLine.begin(), channel.delayLine.end(), std::numeric_limits<float>::quiet_NaN());
                        break;
                    case SessionStep::sync: controls.sync = value; break;
                }
            });

            processHostBlock (driver, audio, start, n, bypassed, &head);
            // Advanced only after the block, so the driver reads the position of the block's first
            // sample. At 120 beats per minute, 480 samples at 48 kHz add 0.01 * 120 / 60 = 0.02
            // quarter notes.
            if (head.state.playing)
                head.state.ppqPosition = *head.state.ppqPosition + n / c.rate * goldenSessionTempo / 60.0;
        }

        OutputFingerprint print;
        for (int i = 0; i < length; ++i)
        {
            print.add (audio.left[(size_t) i]);
            print.add (audio.right[(size_t) i]);
        }
        return print.value();
    }

    TEST (DriverGolden, ScriptedSessionsMatchTheRecordedFingerprints)
    {
        for (const SessionCase& c : goldenSessions)
            for (const bool sampleBySample : { false, true })
            {
                const std::uint64_t got = runSession (c, sampleBySample);
                // Both ways of running the engine are held to the same recorded value. std::hex
                // comes last so that the numbers before it print in decimal.
                EXPECT_EQ (got, c.expected) << "model " << c.model << " at " << c.rate << " Hz in blocks of "
                                            << c.hostBlock << (sampleBySample ? ", sample by sample" : ", block path")
                                            << ": got 0x" << std::hex << got;
            }
    }
} // namespace
} // namespace sorvanta
