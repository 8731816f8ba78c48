// The delay-line write's tanh: near zero a polynomial of our own, beyond it the library's. Its
// error is measured against a long-double reference over the whole range the polynomial serves,
// beside the library's own on the same values.

#include "dsp/delay/Saturation.h"
#include "UlpError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace sorvanta {
namespace {

// Values in [0, tanhPolynomialLimit): an even grid, random doubles, and tiny values down to the
// smallest normal, where tanh(x) is x to the last bit.
std::vector<double> polynomialRange()
{
    std::vector<double> values;
    constexpr int grid = 1 << 20;
    for (int i = 0; i < grid; ++i)
        values.push_back(tanhPolynomialLimit * i / grid);
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> uniform(0.0, tanhPolynomialLimit);
    for (int i = 0; i < (1 << 20); ++i)
        values.push_back(uniform(random));
    for (double x = std::numeric_limits<double>::min(); x < 1e-3; x *= 1.37)
        values.push_back(x);
    values.push_back(std::nextafter(tanhPolynomialLimit, 0.0));
    return values;
}

long double exactTanh(long double x)
{
    return std::tanh(x);
}

TEST(Saturation, TanhIsAtLeastAsAccurateAsTheLibrarysWhereThePolynomialServes)
{
    if (!exactReferenceAvailable)
        GTEST_SKIP() << "measured against glibc's long-double tanh; other runtimes' reference is not known to be exact enough";
    const std::vector<double> values = polynomialRange();
    const double ours = worstUlpError(values, [](double x) { return saturationTanh(x); }, exactTanh);
    const double library = worstUlpError(values, [](double x) { return std::tanh(x); }, exactTanh);
    // What a measure that cannot tell a coarse tanh from a good one would miss.
    const double coarse = worstUlpError(values, [](double x) { return static_cast<double>(std::tanh(static_cast<float>(x))); }, exactTanh);

    // How far the results are from the library's: as doubles, and as the floats the delay line
    // stores (tanh(k y) / k with the largest drive of the models).
    int differing = 0;
    int differingStored = 0;
    double largestDifference = 0.0;
    for (const double x : values)
    {
        const double a = saturationTanh(x);
        const double b = std::tanh(x);
        if (a != b)
        {
            ++differing;
            largestDifference = std::max(largestDifference, ulpError(a, b));
        }
        differingStored += static_cast<float>(a / 0.35) != static_cast<float>(b / 0.35);
    }
    std::printf("worst error on [0, %g): ours %.3f ulp, library %.3f ulp; results differ from the library's for %d "
                "of %zu values, by at most %.0f ulp; stored as floats, %d differ\n",
                tanhPolynomialLimit, ours, library, differing, values.size(), largestDifference, differingStored);

    EXPECT_LE(ours, 1.25);
    EXPECT_LE(ours, library);
    EXPECT_GT(coarse, 1.0);
}

TEST(Saturation, TanhIsOddAndTheLibrarysOutsideThePolynomial)
{
    const double beyond[] = {1.0, 1.5, 3.0, 19.0, 30.0, 1e300};
    for (const double x : beyond)
    {
        EXPECT_EQ(saturationTanh(x), std::tanh(x)) << x;
        EXPECT_EQ(saturationTanh(-x), std::tanh(-x)) << x;
    }
    const double within[] = {0.0, 1e-300, 0.001, 0.3, 0.5, 0.999999};
    for (const double x : within)
        EXPECT_EQ(saturationTanh(-x), -saturationTanh(x)) << x;
    EXPECT_TRUE(std::signbit(saturationTanh(-0.0)));
    EXPECT_EQ(saturationTanh(std::numeric_limits<double>::infinity()), 1.0);
    EXPECT_EQ(saturationTanh(-std::numeric_limits<double>::infinity()), -1.0);
    EXPECT_TRUE(std::isnan(saturationTanh(std::numeric_limits<double>::quiet_NaN())));
}

// The block path's run of writes gives every value the bits the sample-by-sample path gives it.
TEST(Saturation, ARunGivesEachValueItsOwnResult)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> uniform(-3.0, 3.0);
    for (int length : {1, 5, 32, 64})
    {
        std::vector<double> x(static_cast<std::size_t>(length));
        for (double& v : x)
            v = uniform(random);
        x[0] = std::numeric_limits<double>::quiet_NaN();
        std::vector<double> run = x;
        saturationTanhRun(run.data(), length);
        for (int j = 0; j < length; ++j)
        {
            const double single = saturationTanh(x[static_cast<std::size_t>(j)]);
            EXPECT_EQ(std::memcmp(&single, &run[static_cast<std::size_t>(j)], sizeof single), 0)
                << "value " << x[static_cast<std::size_t>(j)] << " in a run of " << length;
        }
    }
}

} // namespace
} // namespace sorvanta
