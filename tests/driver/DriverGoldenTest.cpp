// The scripted whole-driver sessions of the processor's golden test, run on the framework-free
// driver alone: model, voice and vintage switches (one reverted during its fade), bypass, On
// ramps, tempo sync with a transport jump, smoothed Depth and Speed moves, a NaN input and a
// poisoned engine, in host blocks of awkward sizes. They must give the very fingerprints the
// plug-in gives, with every compiler and runtime this library is built with.

#include "dsp/driver/DriverStateProbe.h"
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

    std::uint64_t runSession (const SessionCase& c, bool engineSampleBySample)
    {
        DriverControls controls;
        ChorusDriver driver;
        driver.bindParameters (controls.pointers());
        DriverStateProbe probe (driver);
        probe.setEngineSampleBySample (engineSampleBySample);
        ScriptedTransport head;
        head.state = { 100.0, 0.0, false };

        controls.model = (float) c.model;
        controls.vintage = 0.0f;
        controls.depth = 0.8f;
        controls.speed = 0.6f;
        driver.prepare (c.rate, 512);

        const int length = (int) (1.1 * c.rate);
        auto audio = makeStereoSines (length, c.rate, 0, 0.4f);
        TestRandom random (7);
        for (int i = 0; i < length; ++i)
        {
            audio.left[(size_t) i] += 0.3f * (random.nextFloat() - 0.5f);
            audio.right[(size_t) i] += 0.3f * (random.nextFloat() - 0.5f);
        }
        for (int i = (int) (0.30 * c.rate); i < (int) (0.31 * c.rate); ++i)
            audio.left[(size_t) i] *= 6.0f; // into the saturation
        audio.right[(size_t) (0.33 * c.rate)] = std::numeric_limits<float>::quiet_NaN();

        auto at = [&] (double seconds) { return (int) (seconds * c.rate); };
        const int other = (c.model + 1) % 4;
        bool bypassed = false;
        for (int start = 0; start < length; start += c.hostBlock)
        {
            const int n = std::min (c.hostBlock, length - start);
            const int end = start + n;
            auto crosses = [&] (double seconds) { return start <= at (seconds) && at (seconds) < end; };

            if (crosses (0.10)) controls.model = (float) other;
            if (crosses (0.105)) controls.model = (float) c.model; // back during the fade
            if (crosses (0.15)) controls.model = (float) other;
            if (crosses (0.17)) controls.model = 3.0f; // during the hold
            if (crosses (0.25)) controls.model = 0.0f; // voice change only on some models
            if (crosses (0.26)) controls.model = (float) c.model;
            if (crosses (0.28)) controls.vintage = 1.0f;
            if (crosses (0.35)) bypassed = true;
            if (crosses (0.40)) bypassed = false;
            if (crosses (0.45)) controls.on = 0.0f;
            if (crosses (0.47)) controls.on = 1.0f;
            if (crosses (0.50)) controls.depth = 0.1f;
            if (crosses (0.52)) controls.speed = 0.95f;
            if (crosses (0.55)) { controls.sync = 1.0f; head.state.playing = true; }
            if (crosses (0.75)) head.state.ppqPosition = *head.state.ppqPosition + 3.3; // transport jump
            if (crosses (0.85))
                for (auto& channel : probe.engineForFaults().channels)
                    std::fill (channel.delayLine.begin(), channel.delayLine.end(), std::numeric_limits<float>::quiet_NaN());
            if (crosses (0.95)) controls.sync = 0.0f;

            processHostBlock (driver, audio, start, n, bypassed, &head);
            if (head.state.playing)
                head.state.ppqPosition = *head.state.ppqPosition + n / c.rate * 100.0 / 60.0;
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
                EXPECT_EQ (got, c.expected) << "model " << c.model << " at " << c.rate << " Hz in blocks of "
                                            << c.hostBlock << (sampleBySample ? ", sample by sample" : ", block path")
                                            << ": got 0x" << std::hex << got;
            }
    }
} // namespace
} // namespace sorvanta
