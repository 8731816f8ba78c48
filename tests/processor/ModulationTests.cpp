/*
 * Checks delayForModel, which turns a model, a voice, a depth and a position x from -1 to 1 into
 * milliseconds, and lfoShape, which turns a phase into a position between -1 and 1. Delays are
 * compared with reference figures to within 0.005 ms, while limiting and wrapping are checked by
 * comparing two calls.
 */
#include "dsp/driver/Modulation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sorvanta;

TEST (DelayLaws, DepthZeroHoldsTheRestingDelay)
{
    struct Case
    {
        int model, voice;
        double ms;
    };
    const Case cases[] = {
        { 0, 0, 3.505 }, { 0, 2, 3.505 }, { 1, 0, 2.850 }, { 2, 0, 7.153 },
        { 3, 1, 7.540 }, { 3, 2, 7.540 }, { 3, 3, 7.540 }, { 3, 0, 10.159 },
    };
    for (const auto& c : cases)
        for (const double x : { -1.0, -0.3, 0.0, 0.8, 1.0 })
            EXPECT_NEAR (delayForModel (c.model, c.voice, 0.0, x), c.ms, 0.005)
                << "model " << c.model << " voice " << c.voice << " x " << x;
}

TEST (DelayLaws, FullDepthSweepsWithinTheClamp)
{
    struct Case
    {
        int model, voice;
        double atMinusOne, atPlusOne;
    };
    // In these rows models 0 and 1 lengthen the delay as x rises, while 2 and 3 shorten it.
    const Case cases[] = {
        { 0, 0, 0.750, 8.130 }, { 0, 2, 3.105, 3.905 }, { 1, 0, 0.515, 5.668 },
        { 2, 0, 14.592, 4.738 }, { 3, 3, 10.485, 4.412 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("model " + std::to_string (c.model) + " voice " + std::to_string (c.voice));
        EXPECT_NEAR (delayForModel (c.model, c.voice, 1.0, -1.0), c.atMinusOne, 0.005);
        EXPECT_NEAR (delayForModel (c.model, c.voice, 1.0, 1.0), c.atPlusOne, 0.005);
        // 0.125 is exact in binary, so x reaches 1.0 without drift: 17 points, both ends included.
        for (double x = -1.0; x <= 1.0; x += 0.125)
        {
            const double ms = delayForModel (c.model, c.voice, 1.0, x);
            EXPECT_TRUE (std::isfinite (ms));
            EXPECT_GE (ms, minDelayMs);
            EXPECT_LE (ms, maxDelayMs);
        }
    }
}

TEST (DelayLaws, DepthBeyondTheRangeIsLimited)
{
    for (int model = 0; model < 4; ++model)
    {
        EXPECT_EQ (delayForModel (model, 3, 1.7, 0.5), delayForModel (model, 3, 1.0, 0.5));
        EXPECT_EQ (delayForModel (model, 3, -2.0, 0.5), delayForModel (model, 3, 0.0, 0.5));
    }
    // Unknown model numbers take the first model's law.
    EXPECT_EQ (delayForModel (7, 0, 0.5, 0.25), delayForModel (0, 0, 0.5, 0.25));
}

TEST (LfoShape, TriangleRisesForHalfTheCycleOr55PercentOnClone)
{
    for (int model = 0; model < 4; ++model)
    {
        const double rise = model == 2 ? 0.55 : 0.5;
        SCOPED_TRACE (model);
        EXPECT_DOUBLE_EQ (lfoShape (model, 0.0), -1.0);
        EXPECT_DOUBLE_EQ (lfoShape (model, rise), 1.0);
        EXPECT_NEAR (lfoShape (model, rise / 2.0), 0.0, 1e-12);
        // Halfway down the fall: for model 2 that is 0.55 + 0.45 / 2 = 0.775.
        EXPECT_NEAR (lfoShape (model, rise + (1.0 - rise) / 2.0), 0.0, 1e-12);
        EXPECT_DOUBLE_EQ (lfoShape (model, 1.25), lfoShape (model, 0.25)); // wraps
        EXPECT_DOUBLE_EQ (lfoShape (model, -0.75), lfoShape (model, 0.25));

        // Counts the steps that end higher than they start, 5500 of 10000 for model 2 and 5000 for
        // the others, give or take 10. The last step ends at phase 1.0, back at the trough, and so
        // counts as falling.
        int rising = 0;
        const int steps = 10000;
        for (int i = 0; i < steps; ++i)
            if (lfoShape (model, (i + 1.0) / steps) > lfoShape (model, (double) i / steps))
                ++rising;
        EXPECT_NEAR ((double) rising / steps, rise, 0.001);
    }
}
