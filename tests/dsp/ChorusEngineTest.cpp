/*
 * Checks the chorus engine on its own, with each delay given in samples and the dry and wet gains
 * passed on every call. A test picks a circuit set through the engine's plain model, vintage and
 * voice fields, resets, feeds sines, noise or silence, then judges the output or looks straight
 * into the delay lines and circuit states. One engine often serves many sets within a test, so the
 * reset between them is what keeps one result from leaking into the next. Level and stability are
 * tried at several sample rates; the structural checks run at 48 kHz and often demand exact
 * equality.
 */
#include "CircuitTestSupport.h"

#include "dsp/engine/ChorusEngine.h"
#include "dsp/delay/FractionalDelay.h"
#include "dsp/models/ModelCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sorvanta {
namespace {

using test::Noise;
using test::modelName;

std::string setName(int model, bool vintage)
{
    return std::string(modelName(model)) + (vintage ? " vintage" : " standard");
}

// Delay as the driver would pass it: around 7 ms, swept by 2 ms at 0.7 Hz.
double sweptDelay(int i, double sampleRate)
{
    // The result is in samples and usually fractional: 5 to 9 ms, which at 48 kHz is 240 to 432
    // samples.
    return sampleRate * (0.007 + 0.002 * std::sin(2.0 * test::pi * 0.7 * i / sampleRate));
}

// The reset comes after the fields are set and empties lines and circuit states, so the chosen set
// starts from silence whatever ran before. Gains and write positions survive it.
void select(ChorusEngine& engine, int model, bool vintage, int voice = 0)
{
    engine.model = model;
    engine.vintage = vintage;
    engine.voice = voice;
    engine.reset();
}

// Same timing and quadrature sums as the level calibration, applied to the engine's float output
// with a float 1 kHz sine on both inputs.
void measureDryPathAmplitudes(ChorusEngine& engine, double sampleRate, double& left, double& right)
{
    // The first quarter second is discarded so that start-up transients die away. The 0.1 s
    // measured holds exactly 100 cycles of 1 kHz, even at 22.05 kHz (2205 samples), so the sine
    // and cosine sums do not disturb each other.
    const int settle = static_cast<int>(0.25 * sampleRate);
    const int measure = static_cast<int>(0.1 * sampleRate);
    // 2 * pi * 1000, the 1 kHz test tone in radians per second.
    const double omega = 6283.185307179586 / sampleRate;
    double sl = 0.0, cl = 0.0, sr = 0.0, cr = 0.0;
    for (int i = 0; i < settle + measure; ++i)
    {
        const double phase = i * omega;
        const float x = static_cast<float>(std::sin(phase));
        const StereoSample y = engine.processSample(x, x, sweptDelay(i, sampleRate), sweptDelay(i, sampleRate), 1.0, 0.0);
        if (i >= settle)
        {
            sl += std::sin(phase) * y.left;
            cl += std::cos(phase) * y.left;
            sr += std::sin(phase) * y.right;
            cr += std::cos(phase) * y.right;
        }
    }
    // For an output A * sin(phase + p) over N samples the sums are A * cos(p) * N / 2 and A *
    // sin(p) * N / 2. Their root of squares times 2 / N is therefore A, whatever phase shift the
    // circuits add.
    left = 2.0 * std::sqrt(sl * sl + cl * cl) / measure;
    right = 2.0 * std::sqrt(sr * sr + cr * cr) / measure;
}

// The parameter is the sample rate. GoogleTest builds a new fixture for each test and rate, so
// prepare always meets a new engine, while the sets within one test share it.
class EngineAtRate : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override { engine.prepare(GetParam()); }

    ChorusEngine engine;
};

// With the wet path muted, calibration leaves exactly the dry path, at unity gain at 1 kHz. At
// 22.05 and 24 kHz this also shows the limited prewarp gives working circuits.
TEST_P(EngineAtRate, DryPathIsUnityAt1kHzForEverySet)
{
    const double sampleRate = GetParam();
    for (bool vintage : {false, true})
        for (int model = 0; model < numModels; ++model)
        {
            SCOPED_TRACE(setName(model, vintage));
            select(engine, model, vintage);
            double left = 0.0, right = 0.0;
            measureDryPathAmplitudes(engine, sampleRate, left, right);
            EXPECT_NEAR(left, 1.0, 1e-5);
            EXPECT_NEAR(right, 1.0, 1e-5);
        }
}

TEST_P(EngineAtRate, LongNoiseGivesFiniteBoundedOutputForEverySet)
{
    const double sampleRate = GetParam();
    for (bool vintage : {false, true})
        for (int model = 0; model < numModels; ++model)
        {
            SCOPED_TRACE(setName(model, vintage));
            // Voice 3 sends the matrix model through its second matrix circuit.
            select(engine, model, vintage, 3);
            Noise noise;
            float peak = 0.0f;
            for (int i = 0; i < static_cast<int>(10 * sampleRate); ++i)
            {
                const float l = static_cast<float>(noise.next());
                const float r = static_cast<float>(noise.next());
                // The right delay runs 1000 samples ahead in the sweep, so the two channels read
                // at different delays.
                const StereoSample y = engine.processSample(l, r, sweptDelay(i, sampleRate),
                                                            sweptDelay(i + 1000, sampleRate), 1.0, 1.0);
                // Must come before the peak is updated: comparisons with NaN are false, so
                // std::max could drop a NaN and leave the peak looking normal.
                ASSERT_TRUE(std::isfinite(y.left) && std::isfinite(y.right)) << "sample " << i;
                peak = std::max({peak, std::abs(y.left), std::abs(y.right)});
            }
            EXPECT_LT(peak, 50.0f);
            // The lower bound catches an engine that stays finite merely by falling silent.
            EXPECT_GT(peak, 0.1f);
        }
}

// Test names may not contain a dot, so the rate is cast to int first, giving a suffix such as
// 22050.
INSTANTIATE_TEST_SUITE_P(SampleRates, EngineAtRate, ::testing::Values(22050.0, 24000.0, 44100.0, 48000.0, 96000.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

// A prepared engine; heap-allocated because it carries two 16384-sample lines and 36 circuits.
class Engine48k : public ::testing::Test
{
protected:
    void SetUp() override { engine->prepare(sampleRate); }

    // Runs noise through every set (without reset in between, dirtying all of them).
    void dirtyEverySet()
    {
        Noise noise;
        for (int model = 0; model < numModels; ++model)
            for (bool vintage : {false, true})
            {
                engine->model = model;
                engine->vintage = vintage;
                engine->voice = 3;
                for (int i = 0; i < 3000; ++i)
                    engine->processSample(static_cast<float>(noise.next()), static_cast<float>(noise.next()),
                                          300.5 + i % 7, 333.25, 1.0, 1.0);
                // The matrix model uses its other matrix circuit for this voice, so both variants
                // end up with state. The last model, vintage and voice 0 stay selected afterwards,
                // so callers must choose their own set.
                engine->voice = 0;
                for (int i = 0; i < 300; ++i)
                    engine->processSample(0.5f, -0.5f, 300.0, 333.0, 1.0, 1.0);
            }
    }

    static constexpr double sampleRate = 48000.0;
    std::unique_ptr<ChorusEngine> engine = std::make_unique<ChorusEngine>();
};

TEST_F(Engine48k, PrepareSizesDelayLinesAndStartsAtSlotZero)
{
    for (const ChorusChannel& ch : engine->channels)
    {
        EXPECT_EQ(ch.delayLine.size(), static_cast<std::size_t>(delayLineLength));
        EXPECT_EQ(ch.writeIndex, 0);
    }
    // One sample shows the order of work: it is written to slot 0 first, and the index moves on to
    // 1 afterwards.
    engine->processSample(0.25f, 0.25f, 100.0, 100.0, 1.0, 1.0);
    EXPECT_EQ(engine->channels[0].writeIndex, 1);
    EXPECT_NE(engine->channels[0].delayLine[0], 0.0f);
}

TEST_F(Engine48k, SilenceAfterResetGivesExactZeros)
{
    // Voices 0 and 3 between them reach both matrix variants.
    for (bool vintage : {false, true})
        for (int model = 0; model < numModels; ++model)
            for (int voice : {0, 3})
            {
                SCOPED_TRACE(setName(model, vintage) + " voice " + std::to_string(voice));
                // Dirtied anew for each set, so the reset has something to clear. The delays start
                // at 336 samples, so the first outputs read slots written before the reset, and
                // any leftover there would show.
                dirtyEverySet();
                select(*engine, model, vintage, voice);
                for (int i = 0; i < 2000; ++i)
                {
                    const StereoSample y = engine->processSample(0.0f, 0.0f, sweptDelay(i, sampleRate),
                                                                 sweptDelay(i, sampleRate), 1.0, 1.0);
                    ASSERT_EQ(y.left, 0.0f) << "sample " << i;
                    ASSERT_EQ(y.right, 0.0f) << "sample " << i;
                }
            }
}

TEST_F(Engine48k, ResetClearsLinesAndStatesButKeepsGainsAndPositions)
{
    // Gains are noted before the engine runs, to show that neither processing nor reset alters
    // them.
    const double gain = engine->channels[1].sets[5].outputGain;
    const double matrixGain = engine->matrixGain;
    dirtyEverySet();
    // Read after the noise, since each processed sample moves it. Four models in two variants at
    // 3300 samples each make 26400 writes, which wrap in a line of 16384 to slot 10016, so a reset
    // that zeroed the index would be noticed.
    const int writeIndex = engine->channels[0].writeIndex;
    engine->reset();

    for (const ChorusChannel& ch : engine->channels)
    {
        for (float v : ch.delayLine)
            ASSERT_EQ(v, 0.0f);
        for (const CircuitSet& set : ch.sets)
        {
            for (double s : set.pre.state)
                ASSERT_EQ(s, 0.0);
            for (double s : set.post.state)
                ASSERT_EQ(s, 0.0);
        }
        for (const LinearCircuit& m : ch.matrixCircuits)
            for (double s : m.state)
                ASSERT_EQ(s, 0.0);
    }
    EXPECT_EQ(engine->channels[0].writeIndex, writeIndex);
    EXPECT_EQ(engine->channels[1].sets[5].outputGain, gain);
    EXPECT_EQ(engine->matrixGain, matrixGain);

    // From there on the engine behaves exactly like a freshly prepared one.
    auto fresh = std::make_unique<ChorusEngine>();
    // The fresh engine starts at slot 0 and the used one further along its line, so equal output
    // also shows that the write position has no influence on the sound.
    fresh->prepare(sampleRate);
    for (ChorusEngine* e : {engine.get(), fresh.get()})
    {
        e->model = 3;
        e->vintage = true;
        e->voice = 3;
    }
    Noise a, b;
    for (int i = 0; i < 5000; ++i)
    {
        const float l = static_cast<float>(a.next());
        const float r = static_cast<float>(a.next());
        b.next();
        b.next();
        const StereoSample x = engine->processSample(l, r, sweptDelay(i, sampleRate), 301.7, 1.0, 1.0);
        const StereoSample y = fresh->processSample(l, r, sweptDelay(i, sampleRate), 301.7, 1.0, 1.0);
        ASSERT_EQ(x.left, y.left) << "sample " << i;
        ASSERT_EQ(x.right, y.right) << "sample " << i;
    }
}

// Amplitude-10 input into "J60": every write into the delay line is limited to +-1/drive, while
// the dry tap (the input node itself) passes the input unchanged.
TEST_F(Engine48k, DelayLineWritesSaturateWhileTheDryTapStaysLinear)
{
    select(*engine, 0, false);
    const CircuitSet& set = engine->channels[0].sets[0];
    // Guards the constant in the limit below: 1 / 0.35 is about 2.857, and a changed drive would
    // make that bound meaningless.
    ASSERT_EQ(set.drive, 0.35);
    // Copied by value just after the reset, so it starts from the same zero state as the engine's
    // own circuit and can be stepped without disturbing it.
    LinearCircuit pre = set.pre; // follows the channel's input stage sample by sample
    const float limit = static_cast<float>(1.0 / 0.35);

    float peakWritten = 0.0f;
    double peakDry = 0.0;
    for (int i = 0; i < 4800; ++i)
    {
        const double x = 10.0 * std::sin(2.0 * test::pi * 440.0 * i / sampleRate);
        const float in = static_cast<float>(x);
        engine->processSample(in, in, 400.0, 400.0, 1.0, 1.0);

        // The index has already moved past the newest sample, so step back by one. The mask
        // handles the wrap: index 0 gives -1, which becomes the last slot, 16383.
        const int slot = (engine->channels[0].writeIndex - 1) & delayLineMask;
        const float written = engine->channels[0].delayLine[static_cast<std::size_t>(slot)];
        ASSERT_LE(std::abs(written), limit) << "sample " << i;
        peakWritten = std::max(peakWritten, std::abs(written));

        const double u = static_cast<double>(in) * set.inputGain;
        double y[2] = {};
        pre.step(&u, y);
        // Output 1 of the input stage is the dry tap. It must equal the gained input even at
        // amplitude 10, where the delay line is held below 2.857.
        ASSERT_NEAR(y[1], u, 1e-9) << "sample " << i;
        peakDry = std::max(peakDry, std::abs(y[1]));
    }
    EXPECT_GT(peakWritten, 0.9f * limit); // the limit was actually reached
    EXPECT_NEAR(peakDry, 10.0, 0.01);
}

// An integer change of delay shifts the whole wet output by exactly that many samples.
TEST_F(Engine48k, WetOutputFollowsTheDelayInSamples)
{
    // Stops before the matrix model, so the cross-matrix plays no part here.
    for (int model = 0; model < matrixModel; ++model)
    {
        SCOPED_TRACE(modelName(model));
        auto run = [&](double delay) {
            // Both runs start from a reset and from a new Noise with the same sequence, so the
            // delay is the only difference between them.
            select(*engine, model, false);
            Noise noise;
            std::vector<float> out;
            for (int i = 0; i < 2000; ++i)
            {
                const float x = static_cast<float>(noise.next());
                out.push_back(engine->processSample(x, x, delay, delay, 0.0, 1.0).left);
            }
            return out;
        };
        const std::vector<float> shorter = run(200.0);
        const std::vector<float> longer = run(300.0);
        // These samples have no counterpart in the shorter run. From sample 100 on, each one is
        // compared with the sample 100 earlier, for example 350 with 250.
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(longer[static_cast<std::size_t>(i)], 0.0f);
        for (int i = 100; i < 2000; ++i)
            ASSERT_EQ(longer[static_cast<std::size_t>(i)], shorter[static_cast<std::size_t>(i - 100)]) << "sample " << i;
    }
}

// After a reset, any nonzero state proves that the circuit has been run since.
bool stateIsZero(const LinearCircuit& c)
{
    for (double s : c.state)
        if (s != 0.0)
            return false;
    return true;
}

TEST_F(Engine48k, CrossMatrixVoiceThreeUsesVariantOne)
{
    for (int voice : {0, 1, 2, 3})
    {
        SCOPED_TRACE("voice " + std::to_string(voice));
        select(*engine, matrixModel, false, voice);
        for (int i = 0; i < 100; ++i)
            engine->processSample(0.5f, -0.25f, 300.0, 320.0, 1.0, 1.0);
        for (const ChorusChannel& ch : engine->channels)
        {
            // Exactly one variant may have moved: voice 3 leaves circuit 0 at zero and runs
            // circuit 1, the other voices do the reverse.
            EXPECT_EQ(stateIsZero(ch.matrixCircuits[0]), voice == 3);
            EXPECT_EQ(stateIsZero(ch.matrixCircuits[1]), voice != 3);
        }
    }
}

// Only the cross-matrix couples the channels: elsewhere a left-only input leaves the right
// output silent.
TEST_F(Engine48k, ChannelsCoupleOnlyThroughTheCrossMatrix)
{
    for (bool vintage : {false, true})
        for (int model = 0; model < numModels; ++model)
        {
            SCOPED_TRACE(setName(model, vintage));
            select(*engine, model, vintage);
            Noise noise;
            float rightPeak = 0.0f;
            // Long enough for the delayed signal to arrive, as the delay stays below 432 samples,
            // so the wet path is tested for leakage as well as the dry one.
            for (int i = 0; i < 3000; ++i)
            {
                const StereoSample y = engine->processSample(static_cast<float>(noise.next()), 0.0f,
                                                             sweptDelay(i, sampleRate), sweptDelay(i, sampleRate), 1.0, 1.0);
                rightPeak = std::max(rightPeak, std::abs(y.right));
            }
            // Without the matrix the right side must be exactly zero, since even a tiny leak would
            // mean shared state or crossed inputs.
            if (model == matrixModel)
                EXPECT_GT(rightPeak, 0.01f);
            else
                EXPECT_EQ(rightPeak, 0.0f);
        }
}

} // namespace
} // namespace sorvanta
