// The delay laws' logarithm: our own from 1 + 1/32 to 2^512, the library's elsewhere. Its error is
// measured against a long-double reference over every argument the laws can give it and far
// beyond, beside the library's own on the same values; a run of values must give each the bits
// of the one-at-a-time form on every instruction set.

#include "dsp/circuit/StateSpaceKernel.h"
#include "dsp/driver/Modulation.h"
#include "dsp/math/NaturalLog.h"
#include "UlpError.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace sorvanta {
namespace {

// The laws' arguments over a grid of depths (with the clamp's ends), waveform values and voices.
std::vector<double> delayLawArguments(int model)
{
    std::vector<double> values;
    for (int voice = 0; voice < 4; ++voice)
        for (int d = 0; d <= 256; ++d)
            for (int x = -512; x <= 512; ++x)
                values.push_back(delayLawInner(model, voice, d / 256.0, x / 512.0));
    return values;
}

// Random doubles near the bottom of our range and spread over all binades above it.
std::vector<double> wideRange()
{
    std::vector<double> values;
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> near(naturalLogLowest, 4.0);
    std::uniform_real_distribution<double> exponent(0.0, 512.0);
    for (int i = 0; i < (1 << 20); ++i)
    {
        values.push_back(near(random));
        values.push_back(std::exp2(exponent(random)));
    }
    values.push_back(naturalLogLowest);
    values.push_back(2.0);
    values.push_back(std::nextafter(naturalLogBeyond, 0.0));
    return values;
}

long double exactLog(long double x)
{
    return std::log(x);
}

TEST(NaturalLog, IsCorrectlyRoundedWhereverTheDelayLawsAndFarBeyondCanTell)
{
    if (!exactReferenceAvailable)
        GTEST_SKIP() << "measured against glibc's long-double log; other runtimes' reference is not known to be exact enough";
    const struct
    {
        const char* name;
        std::vector<double> values;
    } ranges[] = {{"CEX law", delayLawArguments(cexModel)}, {"DIMD law", delayLawArguments(dimdModel)}, {"wide", wideRange()}};

    for (const auto& range : ranges)
    {
        const double ours = worstUlpError(range.values, [](double x) { return naturalLog(x); }, exactLog);
        const double library = worstUlpError(range.values, [](double x) { return std::log(x); }, exactLog);
        // What a measure that cannot tell a coarse log from a good one would miss.
        const double coarse = worstUlpError(range.values, [](double x) { return static_cast<double>(std::log(static_cast<float>(x))); }, exactLog);

        int differing = 0;
        double largestDifference = 0.0;
        for (const double x : range.values)
            if (naturalLog(x) != std::log(x))
            {
                ++differing;
                largestDifference = std::max(largestDifference, ulpError(naturalLog(x), std::log(x)));
            }
        std::printf("%s: worst error ours %.4f ulp, library %.4f ulp; results differ from the library's for %d of %zu "
                    "values, by at most %.0f ulp\n",
                    range.name, ours, library, differing, range.values.size(), largestDifference);

        // Half an ulp is correct rounding; the reference's own error is a few thousandths of one.
        EXPECT_LE(ours, 0.501) << range.name;
        EXPECT_LE(ours, library) << range.name;
        EXPECT_GT(coarse, 1.0) << range.name;
    }
}

TEST(NaturalLog, OutsideItsRangeItIsTheLibrarys)
{
    const double outside[] = {std::nextafter(naturalLogLowest, 0.0), 1.0, 0.5, 1e-300, DBL_MIN / 4, 0.0, -0.0, -1.0, naturalLogBeyond, DBL_MAX,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const double x : outside)
    {
        const double ours = naturalLog(x);
        const double library = std::log(x);
        EXPECT_EQ(std::memcmp(&ours, &library, sizeof ours), 0) << x;
    }
    EXPECT_TRUE(std::isnan(naturalLog(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(naturalLog(2.0), 0x1.62e42fefa39efp-1); // log 2 to the nearest double
}

// The block driver takes a whole run through naturalLogRun: four at a time where the processor
// has AVX2, with any value outside our range (here at every position of a vector) done alone.
TEST(NaturalLog, ARunGivesEachValueTheBitsOfTheOneAtATimeForm)
{
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> inRange(naturalLogLowest, 3.0);
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(), 0.0, -2.0, 1.0, 1.03, DBL_MAX,
                               std::numeric_limits<double>::infinity()};
    for (const KernelIsa isa : allKernelIsas)
    {
        if (!setDefaultKernelIsa(isa))
            continue;
        for (const int length : {1, 3, 4, 7, 32, 33})
            for (int special = -1; special < length && special < 8; ++special)
            {
                std::vector<double> x(static_cast<std::size_t>(length));
                for (double& v : x)
                    v = inRange(random);
                if (special >= 0)
                    x[static_cast<std::size_t>(special)] = specials[special % 7];
                std::vector<double> run = x;
                naturalLogRun(run.data(), length);
                for (std::size_t j = 0; j < x.size(); ++j)
                {
                    const double single = naturalLog(x[j]);
                    EXPECT_EQ(std::memcmp(&single, &run[j], sizeof single), 0)
                        << kernelIsaName(isa) << ": value " << x[j] << " at " << j << " of " << length;
                }
            }
    }
    clearDefaultKernelIsa();
}

} // namespace
} // namespace sorvanta
