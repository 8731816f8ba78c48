// What the framework-free driver does at the edges the golden sessions do not reach.

#include "dsp/driver/DriverStateProbe.h"
#include "driver/DriverHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sorvanta
{
namespace
{
    using namespace sorvanta::testing;

    // A host in pre-roll can report a position a hair below zero. Locking to it, the phase
    // computes as x - floor(x) = 1.0 exactly, one past the LFO's cycle; the chorus must sound as
    // at position 0 (the same point of the cycle) and the phase must come back into [0, 1).
    TEST (DriverEdges, PositionJustBelowZeroLocksLikeZero)
    {
        constexpr double rate = 48000.0;
        auto render = [&] (double ppq, double& phaseAfter)
        {
            DriverControls controls;
            controls.sync = 1.0f;
            ChorusDriver driver;
            driver.bindParameters (controls.pointers());
            driver.prepare (rate, 256);
            ScriptedTransport head;
            head.state = { 120.0, ppq, true };
            auto audio = makeStereoSines (1024, rate);
            for (int start = 0; start < audio.size(); start += 256)
            {
                processHostBlock (driver, audio, start, 256, false, &head);
                head.state.ppqPosition = *head.state.ppqPosition + 256 / rate * 2.0;
            }
            phaseAfter = DriverStateProbe (driver).lfoPhase();
            return audio;
        };

        double phaseAtZero = 0.0, phaseBelowZero = 0.0;
        const auto atZero = render (0.0, phaseAtZero);
        const auto belowZero = render (-1.0e-17, phaseBelowZero);
        EXPECT_GE (phaseBelowZero, 0.0);
        EXPECT_LT (phaseBelowZero, 1.0);
        EXPECT_NEAR (phaseBelowZero, phaseAtZero, 1.0e-12);
        for (int i = 0; i < atZero.size(); ++i)
        {
            ASSERT_NEAR (belowZero.left[(size_t) i], atZero.left[(size_t) i], 1.0e-6f) << "sample " << i;
            ASSERT_NEAR (belowZero.right[(size_t) i], atZero.right[(size_t) i], 1.0e-6f) << "sample " << i;
        }
    }

    // Mono in and out: the one channel takes the left side of the chorus; a block with more
    // channels than two passes the rest through, cleaned of non-finite samples.
    TEST (DriverEdges, MonoAndExtraChannels)
    {
        constexpr double rate = 44100.0;
        DriverControls stereoControls, monoControls;
        ChorusDriver stereo, mono;
        stereo.bindParameters (stereoControls.pointers());
        mono.bindParameters (monoControls.pointers());
        stereo.prepare (rate, 128);
        mono.prepare (rate, 128);

        auto both = makeStereoSines (1000, rate);
        both.right = both.left; // the mono signal on both sides
        auto single = both.left;
        std::vector<float> extra (1000, 0.25f);
        extra[10] = std::nanf ("");
        float* stereoChannels[2] = { both.left.data(), both.right.data() };
        float* monoChannels[2] = { single.data(), extra.data() };
        stereo.process (stereoChannels, 2, 1000, false, nullptr);
        mono.process (monoChannels, 1, 1000, false, nullptr);
        EXPECT_EQ (single, both.left);

        float* threeChannels[3] = { both.left.data(), both.right.data(), extra.data() };
        stereo.process (threeChannels, 3, 1000, false, nullptr);
        EXPECT_EQ (extra[10], 0.0f);
        EXPECT_EQ (extra[11], 0.25f);
    }
} // namespace
} // namespace sorvanta
