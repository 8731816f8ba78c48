#include "dsp/delay/DelayLineRun.h"
#include "dsp/delay/FractionalDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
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

// The vector readers take their taps by a permuted window where a run's slots lie close together
// and by gathers elsewhere; either way every value must be readDelayLine's, bit for bit. One case
// per variant: those without a vector reader (the block path reads them sample by sample) and
// those the processor lacks are reported skipped, not passed.
class VectorDelayRead : public ::testing::TestWithParam<KernelIsa>
{
protected:
    void SetUp() override
    {
        const KernelIsa isa = GetParam();
        if (!kernelIsaAvailable(isa))
            GTEST_SKIP() << kernelIsaName(isa) << " is not in this build or not on this processor";
        reader = selectDelayLineVectorReader(isa);
        if (isa != KernelIsa::avx2 && isa != KernelIsa::avx512)
        {
            ASSERT_EQ(reader, nullptr);
            GTEST_SKIP() << kernelIsaName(isa) << " has no vector reader";
        }
        ASSERT_NE(reader, nullptr) << kernelIsaName(isa) << " is available but has no vector reader";
    }

    DelayLineVectorReader reader = nullptr;
};

TEST_P(VectorDelayRead, MatchesTheScalarReadOnEveryPath)
{
    // The line lies between guard slots that no read may touch: a window load past either end
    // would take their value instead of the wrapped-around slot's.
    constexpr int guard = 16;
    std::vector<float> storage(static_cast<std::size_t>(guard + delayLineLength + guard), 1000.0f);
    float* const line = storage.data() + guard;
    for (int i = 0; i < delayLineLength; ++i) // values whose interpolation rounds differently
        line[i] = std::sin(0.37f * static_cast<float>(i)) * 0.8f;

    // Eight consecutive samples whose taps span sixteen slots, the most a window holds: the
    // lowest tap at slot firstIndex - 8 (for the delays 5.75 - 3 i / 7) or one slot later.
    auto windowSpan = [](int i) { return 5.75 - 3.0 * (i % 8) / 7.0; };
    auto windowSpanLater = [](int i) { return 4.75 - 3.0 * (i % 8) / 7.0; };
    // Four consecutive samples whose integer positions lie eight slots apart (the most one
    // window of the four-lane reader holds) or nine.
    auto fourLanesEightSlots = [](int i) { return 7.25 - 4.0 * (i % 4) / 3.0; };
    auto fourLanesNineSlots = [](int i) { return 8.25 - 5.0 * (i % 4) / 3.0; };
    struct RunCase
    {
        const char* name;
        int firstIndex;
        double (*delay)(int i);
    };
    const RunCase cases[] = {
        {"slow sweep", 5000, [](int i) { return 300.0 + 0.37 * std::sin(0.01 * i); }},
        {"sweep across the wrap", 16380, [](int i) { return 9.25 + 0.001 * i; }},
        {"reads behind slot zero", 2, [](int i) { return 7.5 + 0.01 * i; }},
        {"line end", 100, [](int i) { return 16383.0 - 0.3 * (i % 5); }},
        {"jumps between taps", 9000, [](int i) { return (i % 3) * 40.0 + 3.125; }},
        {"near zero", 700, [](int i) { return 0.001 * i; }},
        {"fast slope", 40, [](int i) { return 3.0 + 1.6 * i; }},
        {"window from the first slot", 8, windowSpan},
        {"taps from the slot before the first", 7, windowSpan},
        {"window up to the last slot", delayLineLength - 8, windowSpan},
        {"taps up to the slot after the last", delayLineLength - 8, windowSpanLater},
        {"four lanes eight slots apart", 3000, fourLanesEightSlots},
        {"four lanes nine slots apart", 3000, fourLanesNineSlots},
        {"four lanes' window up to the last slot", delayLineLength - 7, [](int) { return 3.25; }},
        {"four lanes' window one slot past the last", delayLineLength - 6, [](int) { return 3.25; }},
    };
    constexpr int length = 64;
    for (const RunCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<double> delays(length);
        for (int i = 0; i < length; ++i)
            delays[static_cast<std::size_t>(i)] = c.delay(i);
        std::vector<double> got(length);
        readDelayLineRun(reader, line, c.firstIndex, delays.data(), length, got.data());
        for (int i = 0; i < length; ++i)
        {
            const double expected = readDelayLine(line, (c.firstIndex + i) & delayLineMask, delays[static_cast<std::size_t>(i)]);
            ASSERT_EQ(std::memcmp(&expected, &got[static_cast<std::size_t>(i)], sizeof expected), 0) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(InstructionSets, VectorDelayRead, ::testing::ValuesIn(allKernelIsas),
                         [](const auto& info) { return std::string(kernelIsaName(info.param)); });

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
