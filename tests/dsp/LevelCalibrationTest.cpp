#include "CircuitTestSupport.h"

#include "dsp/engine/ChorusEngine.h"
#include "dsp/models/LevelCalibration.h"
#include "dsp/models/ModelCircuits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace sorvanta {
namespace {

using test::modelName;

// One prepared engine shared by the calibration checks: prepare builds and measures all circuits.
class CalibrationAt48k : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        engine = new ChorusEngine;
        engine->prepare(48000.0);
    }

    static void TearDownTestSuite()
    {
        delete engine;
        engine = nullptr;
    }

    static ChorusEngine* engine;
};

ChorusEngine* CalibrationAt48k::engine = nullptr;

struct ExpectedLevel
{
    int set;
    double amplitude; // 1 kHz amplitude of the uncalibrated dry path, to the digits given
    double tolerance;
    double gain;
};

// Amplitudes and resulting output gains of the dry paths at 48 kHz; the sign restores the
// polarity of the models whose output stage inverts.
TEST_F(CalibrationAt48k, DryPathGainsMatchMeasuredLevels)
{
    const ExpectedLevel expected[] = {
        {0, 2.096, 0.0005, -0.477},  {4, 2.096, 0.0005, -0.477},  // J60
        {1, 0.0562, 0.00005, 17.80}, {5, 0.0562, 0.00005, 17.80}, // CEX
        {2, 0.760, 0.0005, -1.316},  {6, 0.760, 0.0005, -1.316},  // CLONE
        {3, 0.855, 0.0005, -1.17},   {7, 0.854, 0.0005, -1.17},   // DIMD
    };
    for (const ExpectedLevel& e : expected)
    {
        SCOPED_TRACE(std::string(modelName(e.set % 4)) + (e.set >= 4 ? " vintage" : " standard"));
        const double gain = engine->channels[0].sets[static_cast<std::size_t>(e.set)].outputGain;
        EXPECT_NEAR(1.0 / std::abs(gain), e.amplitude, e.tolerance);
        EXPECT_EQ(std::signbit(gain), std::signbit(e.gain));
        EXPECT_NEAR(gain, e.gain, 0.006 * std::abs(e.gain));
        EXPECT_EQ(engine->channels[1].sets[static_cast<std::size_t>(e.set)].outputGain, gain);
    }
}

TEST_F(CalibrationAt48k, MatrixGainIsNegativeReciprocalOfVariantZeroLevel)
{
    EXPECT_NEAR(engine->matrixGain, -1.424, 0.0005);
}

TEST(LevelCalibration, GainsUseTheMeasuredSumsDirectly)
{
    LinearCircuit matrix;
    buildMatrixCircuit(matrix, 0, 48000.0);
    const ToneLevel level = measureMatrixPath(matrix, 48000.0);
    EXPECT_EQ(level.measuredSamples, 4800);
    // -measure / (2 sqrt(C^2 + S^2)), not -1 / amplitude: the two can differ in the last bit.
    EXPECT_EQ(matrixOutputGain(level), -4800.0 / level.twiceMagnitude);
    EXPECT_EQ(dryPathOutputGain(1, level), 1.0 / (level.twiceMagnitude / 4800.0));
    EXPECT_EQ(dryPathOutputGain(0, level), -1.0 / (level.twiceMagnitude / 4800.0));
}

TEST(LevelCalibration, MeasurementLengthsAreTruncatedFromTheSampleRate)
{
    // 0.1 x 44100.5 = 4410.05 -> 4410 samples measured.
    LinearCircuit matrix;
    buildMatrixCircuit(matrix, 0, 44100.5);
    EXPECT_EQ(measureMatrixPath(matrix, 44100.5).measuredSamples, 4410);
}

} // namespace
} // namespace sorvanta
