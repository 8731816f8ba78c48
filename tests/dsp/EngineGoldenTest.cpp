// Whole renders of the engine against fingerprints recorded from the original sample-by-sample
// engine. Any change to the arithmetic of the signal path, however small, moves a fingerprint;
// speed work must leave every one of them in place.

#include "CircuitTestSupport.h"
#include "../support/OutputFingerprint.h"

#include "dsp/engine/ChorusEngine.h"
#include "dsp/delay/FractionalDelay.h"
#include "dsp/models/ModelCircuits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

namespace sorvanta {
namespace {

using test::Noise;

using Fingerprint = sorvanta::testing::OutputFingerprint;

struct GoldenCase
{
    double sampleRate;
    int model;
    bool vintage;
    int voice;
    std::uint64_t expected;
};

// Delays sweep the whole range the driver can pass (0.4 to 20 ms) at a rate of several hertz,
// and the input is loud enough to drive the delay-line saturation. blockSize 0 renders sample
// by sample, otherwise through the block path in blocks of that size.
// The read position's fraction depends on the write index, so each render starts at a given one.
std::uint64_t render(ChorusEngine& engine, const GoldenCase& c, int blockSize, int writeIndex)
{
    engine.model = c.model;
    engine.vintage = c.vintage;
    engine.voice = c.voice;
    engine.reset();
    for (ChorusChannel& ch : engine.channels)
        ch.writeIndex = writeIndex;
    Noise noise(0x51ED2701ULL + static_cast<std::uint64_t>(c.model));
    const int length = static_cast<int>(0.3 * c.sampleRate);
    std::vector<float> inL(static_cast<std::size_t>(length)), inR(inL.size()), outL(inL.size()), outR(inL.size());
    std::vector<double> delayL(inL.size()), delayR(inL.size());
    for (std::size_t i = 0; i < inL.size(); ++i)
    {
        const double phase = 2.0 * test::pi * 5.3 * static_cast<double>(i) / c.sampleRate;
        delayL[i] = (10.2 + 9.8 * std::sin(phase)) * 0.001 * c.sampleRate;
        delayR[i] = (10.2 - 9.8 * std::cos(1.3 * phase)) * 0.001 * c.sampleRate;
        inL[i] = static_cast<float>(3.0 * noise.next());
        inR[i] = static_cast<float>(0.5 * std::sin(0.05 * static_cast<double>(i)) + 0.2 * noise.next());
    }
    if (blockSize == 0)
    {
        for (std::size_t i = 0; i < inL.size(); ++i)
        {
            const StereoSample y = engine.processSample(inL[i], inR[i], delayL[i], delayR[i], 1.0, 1.0);
            outL[i] = y.left;
            outR[i] = y.right;
        }
    }
    else
    {
        for (int start = 0; start < length; start += blockSize)
        {
            const auto at = static_cast<std::size_t>(start);
            engine.processBlock(&inL[at], &inR[at], &delayL[at], &delayR[at], &outL[at], &outR[at],
                                std::min(blockSize, length - start), 1.0, 1.0);
        }
    }
    Fingerprint print;
    for (std::size_t i = 0; i < inL.size(); ++i)
    {
        print.add(outL[i]);
        print.add(outR[i]);
    }
    return print.value();
}

const GoldenCase goldenCases[] = {
    {48000.0, 0, false, 0, 0x92c119566557c88cULL},
    {48000.0, 0, true, 2, 0x45c2c36d7054ee16ULL},
    {48000.0, 1, false, 0, 0x16900f51dd81fde8ULL},
    {48000.0, 1, true, 0, 0x9c681be8b57e479eULL},
    {48000.0, 2, false, 0, 0xf63c2ca248c0c68cULL},
    {48000.0, 2, true, 0, 0x2f7c6f11682ebffdULL},
    {48000.0, 3, false, 0, 0x88d9200f63fe6873ULL},
    {48000.0, 3, false, 3, 0xc9b20f5ad5ead2fcULL},
    {48000.0, 3, true, 1, 0x98dfe6fd664dd0a0ULL},
    {48000.0, 3, true, 3, 0x1e1c4145eceb652cULL},
    {22050.0, 0, false, 1, 0xde067b896ca0324aULL},
    {22050.0, 3, true, 0, 0x6d52c101633f22d0ULL},
    {44100.0, 1, false, 0, 0xf8f2de9a3eed0148ULL},
    {44100.0, 2, true, 0, 0xc021bb8ad0f8dc45ULL},
    {96000.0, 2, false, 0, 0x8f798ccf7fa4dbd2ULL},
    {96000.0, 3, false, 3, 0x90e2116df77bc45ULL},
};

class EngineGolden : public ::testing::TestWithParam<KernelIsa>
{
protected:
    void SetUp() override
    {
        if (!setDefaultKernelIsa(GetParam()))
            GTEST_SKIP() << "instruction set not available on this processor";
    }
    void TearDown() override { clearDefaultKernelIsa(); }
};

// Block size 0 is the sample-by-sample path; the others go through the block path three times:
// with the unrolled loops that step both channels side by side (where the instruction set has
// them), with the unrolled loops per channel, and through the general loop.
TEST_P(EngineGolden, RendersMatchTheRecordedFingerprints)
{
    double preparedRate = 0.0;
    int writeIndex = 0; // each case starts where the previous one at its rate ended
    auto engine = std::make_unique<ChorusEngine>();
    for (const GoldenCase& c : goldenCases)
    {
        if (c.sampleRate != preparedRate)
        {
            engine->prepare(c.sampleRate); // circuits take the forced kernel variant
            preparedRate = c.sampleRate;
            writeIndex = 0;
        }
        for (const char* loops : {"side by side", "unrolled per channel", "general loop"})
        {
            const std::string chosen = loops;
            engine->useUnrolledRuns(chosen != "general loop");
            engine->useSideBySideRuns(chosen == "side by side");
            for (int blockSize : {0, 1, 7, 37, 4096})
            {
                const std::uint64_t got = render(*engine, c, blockSize, writeIndex);
                EXPECT_EQ(got, c.expected) << "model " << c.model << (c.vintage ? " vintage" : " standard")
                                           << " voice " << c.voice << " at " << c.sampleRate << " Hz, block size "
                                           << blockSize << ", " << loops << ": got 0x" << std::hex << got;
            }
        }
        engine->useSideBySideRuns(true);
        writeIndex = (writeIndex + static_cast<int>(0.3 * c.sampleRate)) & delayLineMask;
    }
}

// Otherwise the fingerprints above would prove only the general loop. The side-by-side loops
// serve a model only while its compiled circuits have the shapes written down for them, so this
// also fails when a netlist changes without its shape.
TEST_P(EngineGolden, EveryModelRunsUnrolled)
{
#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
    const bool sideBySideLoops = GetParam() == KernelIsa::baseline || GetParam() == KernelIsa::avx2;
#else
    const bool sideBySideLoops = false;
#endif
    for (double rate : {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0})
    {
        auto engine = std::make_unique<ChorusEngine>();
        engine->prepare(rate);
        for (int model = 0; model < numModels; ++model)
            for (bool vintage : {false, true})
            {
                EXPECT_TRUE(engine->hasUnrolledRuns(model, vintage))
                    << test::modelName(model) << (vintage ? " vintage" : " standard") << " at " << rate << " Hz";
                EXPECT_EQ(engine->runsSideBySide(model, vintage), sideBySideLoops)
                    << test::modelName(model) << (vintage ? " vintage" : " standard") << " at " << rate << " Hz";
            }
        engine->useSideBySideRuns(false);
        for (int model = 0; model < numModels; ++model)
            for (bool vintage : {false, true})
                EXPECT_TRUE(engine->hasUnrolledRuns(model, vintage) && !engine->runsSideBySide(model, vintage))
                    << test::modelName(model) << (vintage ? " vintage" : " standard") << " per channel at " << rate
                    << " Hz";
    }
}

// Runs whose delays leave the range the block path overlaps safely (under 3 samples, or near the
// line's length) take the sample-by-sample path; either way the result is that of processSample.
TEST_P(EngineGolden, BlockPathEqualsSampleBySampleForAnyDelay)
{
    auto block = std::make_unique<ChorusEngine>();
    auto single = std::make_unique<ChorusEngine>();
    block->prepare(48000.0);
    single->prepare(48000.0);
    const double delays[] = {0.0, 0.75, 2.999, 3.0, 3.25, 17.5, 16300.5, 16383.0, 16390.0, 40000.25};
    for (int model = 0; model < numModels; ++model)
    {
        SCOPED_TRACE(test::modelName(model));
        for (ChorusEngine* e : {block.get(), single.get()})
        {
            e->model = model;
            e->voice = 3;
            e->reset();
        }
        Noise noise;
        constexpr int length = 3000;
        std::vector<float> inL(length), inR(length), outL(length), outR(length);
        std::vector<double> delayL(length), delayR(length);
        for (int i = 0; i < length; ++i)
        {
            inL[i] = static_cast<float>(noise.next());
            inR[i] = static_cast<float>(noise.next());
            delayL[i] = delays[(i / 40) % 10] + 0.01 * (i % 7); // some runs mix both kinds
            delayR[i] = delays[(i / 90 + 3) % 10];
        }
        for (int start = 0; start < length; start += 37)
        {
            const int n = std::min(37, length - start);
            block->processBlock(&inL[start], &inR[start], &delayL[start], &delayR[start], &outL[start], &outR[start],
                                n, 1.0, 1.0);
        }
        for (int i = 0; i < length; ++i)
        {
            const StereoSample y = single->processSample(inL[i], inR[i], delayL[i], delayR[i], 1.0, 1.0);
            ASSERT_EQ(std::memcmp(&y.left, &outL[i], sizeof(float)), 0) << "sample " << i;
            ASSERT_EQ(std::memcmp(&y.right, &outR[i], sizeof(float)), 0) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(InstructionSets, EngineGolden, ::testing::ValuesIn(allKernelIsas),
                         [](const auto& info) { return std::string(kernelIsaName(info.param)); });

} // namespace
} // namespace sorvanta
