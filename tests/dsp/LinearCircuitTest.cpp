#include "CircuitTestSupport.h"

#include "dsp/circuit/LinearCircuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace sorvanta {
namespace {

using test::Noise;
using test::frequencyResponse;
using test::pi;

constexpr int gnd = -1;

// Input at N0, R from N0 to N1, C from N1 to ground; outputs [N1].
LinearCircuit rcLowPass(double ohms, double farads, bool warped, double sampleRate, double warpHz = 14000.0)
{
    LinearCircuit c;
    c.warpHz = warpHz;
    c.nodeCount = 2;
    c.addResistor(0, 1, ohms);
    if (warped)
        c.addWarpedCapacitor(1, gnd, farads);
    else
        c.addCapacitor(1, gnd, farads);
    c.compile({0}, {1}, sampleRate);
    return c;
}

// y[n] of the bilinear transform of 1 / (1 + sRC) without prewarping.
struct BilinearRc
{
    BilinearRc(double rc, double sampleRate) : a(2.0 * sampleRate * rc) {}

    double step(double x)
    {
        const double y = (x + previousX - (1.0 - a) * previousY) / (1.0 + a);
        previousX = x;
        previousY = y;
        return y;
    }

    double a;
    double previousX = 0.0;
    double previousY = 0.0;
};

class RcLowPassAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P(RcLowPassAtRate, MatchesBilinearTransformOfAnalogRc)
{
    const double sampleRate = GetParam();
    LinearCircuit c = rcLowPass(1000.0, 1e-6, false, sampleRate);
    BilinearRc reference(1000.0 * 1e-6, sampleRate);
    Noise noise;
    for (int i = 0; i < 5000; ++i)
    {
        const double x = noise.next();
        double y = 0.0;
        c.step(&x, &y);
        ASSERT_NEAR(y, reference.step(x), 1e-12) << "sample " << i;
    }
}

TEST_P(RcLowPassAtRate, StepSettlesToOneAndNyquistToZero)
{
    const double sampleRate = GetParam();
    LinearCircuit step = rcLowPass(1000.0, 1e-6, false, sampleRate);
    LinearCircuit nyquist = step;
    double ys = 0.0;
    double yn = 0.0;
    for (int i = 0; i < static_cast<int>(sampleRate / 10); ++i) // 100 time constants
    {
        const double one = 1.0;
        const double alternating = (i % 2 == 0) ? 1.0 : -1.0;
        step.step(&one, &ys);
        nyquist.step(&alternating, &yn);
    }
    EXPECT_NEAR(ys, 1.0, 1e-12);
    EXPECT_NEAR(yn, 0.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(CommonRates, RcLowPassAtRate, ::testing::Values(44100.0, 48000.0, 96000.0));

struct PrewarpCase
{
    const char* name;
    bool warped;
    double circuitWarpHz;
    double exactAtHz;
};

// Test names come from `name`; printing it keeps the parameter dump out of the listing.
void PrintTo(const PrewarpCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrewarpedCapacitor : public ::testing::TestWithParam<PrewarpCase>
{
};

// Below 20 nF the bilinear transform is prewarped, so the discrete response equals the analog one
// exactly at the capacitor's warp frequency.
TEST_P(PrewarpedCapacitor, MatchesAnalogRcAtWarpFrequency)
{
    const PrewarpCase& p = GetParam();
    const double sampleRate = 48000.0;
    const double ohms = 1000.0;
    const double farads = 1e-8;
    const LinearCircuit c = rcLowPass(ohms, farads, p.warped, sampleRate, p.circuitWarpHz);

    const std::complex<double> analog = 1.0 / std::complex<double>(1.0, 2.0 * pi * p.exactAtHz * ohms * farads);
    const std::complex<double> discrete = frequencyResponse(c, 0, 0, p.exactAtHz, sampleRate);
    EXPECT_NEAR(discrete.real(), analog.real(), 1e-12);
    EXPECT_NEAR(discrete.imag(), analog.imag(), 1e-12);

    // ...and only there: an octave lower the two differ measurably.
    const double lower = p.exactAtHz / 2.0;
    const double analogLower = 1.0 / std::abs(std::complex<double>(1.0, 2.0 * pi * lower * ohms * farads));
    EXPECT_GT(std::abs(std::abs(frequencyResponse(c, 0, 0, lower, sampleRate)) - analogLower), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    FixedAndWarped, PrewarpedCapacitor,
    ::testing::Values(PrewarpCase{"FixedAt7000", false, 14000.0, 7000.0},
                      PrewarpCase{"FixedIgnoresCircuitWarp", false, 3000.0, 7000.0},
                      PrewarpCase{"WarpedAtDefault14000", true, 14000.0, 14000.0},
                      PrewarpCase{"WarpedAtCircuitWarp", true, 3000.0, 3000.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CapacitorPrewarp, AppliesOnlyBelowTwentyNanofarads)
{
    const double sampleRate = 48000.0;
    // Same capacitor, different warp frequencies: only a prewarped value can tell them apart.
    auto sameMatrix = [&](double farads) {
        return rcLowPass(1000.0, farads, true, sampleRate, 3000.0).systemMatrix
               == rcLowPass(1000.0, farads, true, sampleRate, 9000.0).systemMatrix;
    };
    EXPECT_TRUE(sameMatrix(2e-8));
    EXPECT_FALSE(sameMatrix(1.9999e-8));

    // At exactly 20 nF the response is the plain bilinear transform.
    LinearCircuit c = rcLowPass(1000.0, 2e-8, false, sampleRate);
    BilinearRc reference(1000.0 * 2e-8, sampleRate);
    Noise noise;
    for (int i = 0; i < 1000; ++i)
    {
        const double x = noise.next();
        double y = 0.0;
        c.step(&x, &y);
        ASSERT_NEAR(y, reference.step(x), 1e-12);
    }
}

TEST(CapacitorPrewarp, FrequencyIsLimitedToBelowNyquist)
{
    // 14 kHz is past Nyquist at 22.05 kHz; it is limited to 0.45 x 22050 = 9922.5 Hz.
    const LinearCircuit limited = rcLowPass(1000.0, 1e-8, true, 22050.0, 14000.0);
    EXPECT_EQ(limited.systemMatrix, rcLowPass(1000.0, 1e-8, true, 22050.0, 9922.5).systemMatrix);
    const double analog = 1.0 / std::abs(std::complex<double>(1.0, 2.0 * pi * 9922.5 * 1000.0 * 1e-8));
    EXPECT_NEAR(std::abs(frequencyResponse(limited, 0, 0, 9922.5, 22050.0)), analog, 1e-12);

    // From 32 kHz up the limit (14.4 kHz there) leaves 14 kHz alone.
    EXPECT_NE(rcLowPass(1000.0, 1e-8, true, 32000.0, 14000.0).systemMatrix,
              rcLowPass(1000.0, 1e-8, true, 32000.0, 14400.0).systemMatrix);
}

struct SallenKeyCase
{
    double ohms;
    double c1;
    double c2;
};

class SallenKey : public ::testing::TestWithParam<SallenKeyCase>
{
protected:
    // The stage's capacitors are warped; warping them at the cut-off makes the discrete
    // response there equal the analog one, so the analog formulas apply exactly.
    LinearCircuit build(double warpHz) const
    {
        const SallenKeyCase& p = GetParam();
        LinearCircuit c;
        c.warpHz = warpHz;
        c.nodeCount = 1;
        const int out = c.addSallenKey(0, p.ohms, p.ohms, p.c1, p.c2);
        c.compile({0}, {out}, sampleRate);
        return c;
    }

    double cutoffHz() const
    {
        const SallenKeyCase& p = GetParam();
        return 1.0 / (2.0 * pi * p.ohms * std::sqrt(p.c1 * p.c2));
    }

    static constexpr double sampleRate = 48000.0;
};

TEST_P(SallenKey, HasUnityGainAtDc)
{
    const std::complex<double> dc = frequencyResponse(build(14000.0), 0, 0, 0.0, sampleRate);
    EXPECT_NEAR(dc.real(), 1.0, 1e-12);
    EXPECT_NEAR(dc.imag(), 0.0, 1e-12);
}

TEST_P(SallenKey, CutoffFollowsResistorAndCapacitors)
{
    // With r1 = r2 = R, H(s) = 1 / (1 + 2 s R c2 + s^2 R^2 c1 c2); at w0 = 1 / (R sqrt(c1 c2))
    // that is -j sqrt(c1 / c2) / 2: a quarter-cycle lag.
    const SallenKeyCase& p = GetParam();
    const double f0 = cutoffHz();
    const std::complex<double> h = frequencyResponse(build(f0), 0, 0, f0, sampleRate);
    EXPECT_NEAR(h.real(), 0.0, 1e-12);
    EXPECT_NEAR(h.imag(), -0.5 * std::sqrt(p.c1 / p.c2), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Stages, SallenKey,
                         ::testing::Values(SallenKeyCase{22000.0, 2.2e-9, 2.2e-9},
                                           SallenKeyCase{10000.0, 4.7e-9, 1e-9},
                                           SallenKeyCase{39000.0, 2.7e-9, 1.8e-10}));

TEST(OpAmp, BufferFollowsItsInputAndIsolatesTheLoad)
{
    // N0 -1M- N1 -> buffer -> N2 -1k- N3 -1uF- ground. No current flows into the buffer, so N1
    // and N2 equal the input and N3 is a plain RC low-pass despite the 1 MOhm source resistor.
    LinearCircuit c;
    c.nodeCount = 4;
    c.addResistor(0, 1, 1e6);
    c.addOpAmp(2, 2, 1);
    c.addResistor(2, 3, 1000.0);
    c.addCapacitor(3, gnd, 1e-6);
    c.compile({0}, {1, 2, 3}, 48000.0);

    BilinearRc reference(1000.0 * 1e-6, 48000.0);
    Noise noise;
    for (int i = 0; i < 2000; ++i)
    {
        const double x = noise.next();
        double y[3] = {};
        c.step(&x, y);
        ASSERT_NEAR(y[0], x, 1e-12);
        ASSERT_NEAR(y[1], x, 1e-12);
        ASSERT_NEAR(y[2], reference.step(x), 1e-12);
    }
}

struct InverterCase
{
    double rin;
    double rf;
};

class OpAmpInverter : public ::testing::TestWithParam<InverterCase>
{
};

TEST_P(OpAmpInverter, GainIsMinusRfOverRin)
{
    const InverterCase& p = GetParam();
    LinearCircuit c;
    c.nodeCount = 3;
    c.addResistor(0, 1, p.rin);
    c.addOpAmp(2, gnd, 1);
    c.addResistor(1, 2, p.rf);
    c.compile({0}, {2}, 48000.0);
    EXPECT_EQ(c.numStates, 0);

    const double gain = -p.rf / p.rin;
    for (double x : {1.0, -0.25, 3.5})
    {
        double y = 0.0;
        c.step(&x, &y);
        EXPECT_NEAR(y, gain * x, 1e-12 * std::abs(gain * x));
    }
}

INSTANTIATE_TEST_SUITE_P(Gains, OpAmpInverter,
                         ::testing::Values(InverterCase{10000.0, 100000.0}, InverterCase{47000.0, 22000.0},
                                           InverterCase{1000.0, 1000.0}));

TEST(LinearCircuitState, ResetThenSilenceGivesExactZeros)
{
    LinearCircuit c;
    c.nodeCount = 1;
    const int a = c.addSallenKey(0, 10000.0, 10000.0, 4.7e-9, 1e-9);
    const int b = c.addSallenKey(a, 22000.0, 22000.0, 1.8e-9, 2.7e-10);
    c.compile({0}, {b, a}, 48000.0);

    Noise noise;
    double y[2] = {};
    for (int i = 0; i < 1000; ++i)
    {
        const double x = noise.next();
        c.step(&x, y);
    }
    c.resetState();
    for (int i = 0; i < 1000; ++i)
    {
        const double x = 0.0;
        c.step(&x, y);
        ASSERT_EQ(y[0], 0.0);
        ASSERT_EQ(y[1], 0.0);
    }
}

TEST(LinearCircuitState, RecompilingAtAnotherRateRebuildsMatrixAndZeroesState)
{
    LinearCircuit c = rcLowPass(1000.0, 1e-6, false, 48000.0);
    const double x = 1.0;
    double y = 0.0;
    c.step(&x, &y);
    c.step(&x, &y);
    c.compile({0}, {1}, 96000.0);

    const LinearCircuit fresh = rcLowPass(1000.0, 1e-6, false, 96000.0);
    EXPECT_EQ(c.systemMatrix, fresh.systemMatrix);
    for (double s : c.state)
        EXPECT_EQ(s, 0.0);
}

} // namespace
} // namespace sorvanta
