#include "dsp/FractionalDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sorvanta {
namespace {

// A delay line whose slot i holds a distinct value, with writeIndex just written.
class DelayLineRead : public ::testing::Test
{
protected:
    DelayLineRead() : line(delayLineLength)
    {
        for (int i = 0; i < delayLineLength; ++i)
            line[static_cast<std::size_t>(i)] = static_cast<float>(i % 1000) * 0.001f - 0.5f;
    }

    float writtenBefore(int writeIndex, int n) const
    {
        return line[static_cast<std::size_t>((writeIndex - n) & delayLineMask)];
    }

    std::vector<float> line;
};

TEST_F(DelayLineRead, IntegerDelayReturnsTheSampleWrittenThatManySamplesEarlier)
{
    // Includes reads that wrap around the start of the buffer.
    for (int writeIndex : {0, 3, 500, delayLineLength - 1})
        for (int n : {0, 1, 2, 19, 336, 960, 4000})
            EXPECT_EQ(readDelayLine(line.data(), writeIndex, n), static_cast<double>(writtenBefore(writeIndex, n)))
                << "writeIndex " << writeIndex << " delay " << n;
}

TEST_F(DelayLineRead, InterpolatesQuinticsExactly)
{
    // Six-point Lagrange interpolation reproduces any polynomial up to degree five, so a slip in
    // any one weight shows up here.
    auto poly = [](double x) { return 0.3 + 0.2 * x - 0.05 * x * x + 0.01 * x * x * x - 0.002 * x * x * x * x + 0.0001 * x * x * x * x * x; };
    std::vector<float> quintic(delayLineLength, 0.0f);
    const int writeIndex = 100;
    for (int k = -10; k <= 10; ++k)
        quintic[static_cast<std::size_t>((writeIndex - 50 + k) & delayLineMask)] = static_cast<float>(poly(k));

    for (double frac : {0.0, 0.1, 0.25, 0.5, 0.73, 0.999})
    {
        const double delay = 50.0 - frac; // position writeIndex - 50 + frac
        EXPECT_NEAR(readDelayLine(quintic.data(), writeIndex, delay), poly(frac), 1e-6) << frac;
    }
}

TEST(LagrangeWeights, AreExactlyOneAndZerosAtAnIntegerPosition)
{
    double w[6];
    lagrangeWeights(0.0, w);
    const double expected[6] = {0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(w[k], expected[k]) << "tap " << k - 2;
}

TEST(LagrangeWeights, AreSymmetricHalfwayBetweenSamples)
{
    double w[6];
    lagrangeWeights(0.5, w);
    EXPECT_EQ(w[0], w[5]);
    EXPECT_EQ(w[1], w[4]);
    EXPECT_EQ(w[2], w[3]);
    EXPECT_DOUBLE_EQ(w[2], 75.0 / 128.0);
    EXPECT_DOUBLE_EQ(w[1], -25.0 / 256.0);
    EXPECT_DOUBLE_EQ(w[0], 3.0 / 256.0);
}

} // namespace
} // namespace sorvanta
