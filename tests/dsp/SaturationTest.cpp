#include "dsp/Saturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sorvanta {
namespace {

TEST(Saturation, FollowsTanhAcrossTheWholeRange)
{
    // Log sweep from far below the audible floor to hard clipping, both signs.
    double worst = 0.0;
    for (double a = 1.0e-12; a < 40.0; a *= 1.01)
        for (const double x : {a, -a})
        {
            const double expected = std::tanh(x);
            worst = std::max(worst, std::abs(saturate(x) - expected) / std::abs(expected));
        }
    EXPECT_LT(worst, 1.0e-11);
}

TEST(Saturation, EdgesAreExact)
{
    EXPECT_EQ(saturate(0.0), 0.0);
    EXPECT_TRUE(std::signbit(saturate(-0.0)));
    EXPECT_EQ(saturate(1.0e6), 1.0);
    EXPECT_EQ(saturate(-1.0e6), -1.0);
    EXPECT_EQ(saturate(std::numeric_limits<double>::infinity()), 1.0);
    EXPECT_EQ(saturate(-std::numeric_limits<double>::infinity()), -1.0);
    EXPECT_TRUE(std::isnan(saturate(std::numeric_limits<double>::quiet_NaN())));
    for (const double x : {1.0e-5, 0.3, 2.5, 19.0})
        EXPECT_EQ(saturate(-x), -saturate(x)) << x;
}

TEST(Saturation, DelayLineWriteMatchesTheFloatOfTanh)
{
    // What reaches the delay line is a float: at most one float step from the library's tanh.
    int differing = 0;
    for (const double k : {0.25, 0.3, 0.35})
        for (double y = -8.0; y <= 8.0; y += 0.000377)
        {
            const float expected = static_cast<float>(std::tanh(k * y) / k);
            const float got = delayLineWrite(y, k);
            ASSERT_LE(std::abs(got - expected), std::abs(std::nextafter(expected, 10.0f) - expected)) << y;
            differing += got != expected ? 1 : 0;
        }
    EXPECT_LT(differing, 50) << "rounding differences should be rare";
}

} // namespace
} // namespace sorvanta
