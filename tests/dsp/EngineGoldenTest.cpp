// Whole renders of the engine against fingerprints recorded from the original sample-by-sample
// engine. Any change to the arithmetic of the signal path, however small, moves a fingerprint;
// speed work must leave every one of them in place.

#include "CircuitTestSupport.h"

#include "dsp/ChorusEngine.h"
#include "dsp/ModelCircuits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace sorvanta {
namespace {

using test::Noise;

// FNV-1a over the bit patterns of the output samples.
class Fingerprint
{
public:
    void add(float x)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        for (int i = 0; i < 4; ++i)
        {
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 0x100000001b3ULL;
        }
    }

    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ULL;
};

struct GoldenCase
{
    double sampleRate;
    int model;
    bool vintage;
    int voice;
    std::uint64_t expected;
};

// Delays sweep the whole range the driver can pass (0.4 to 20 ms) at a rate of several hertz,
// and the input is loud enough to drive the delay-line saturation.
std::uint64_t render(ChorusEngine& engine, const GoldenCase& c)
{
    engine.model = c.model;
    engine.vintage = c.vintage;
    engine.voice = c.voice;
    engine.reset();
    Noise noise(0x51ED2701ULL + static_cast<std::uint64_t>(c.model));
    Fingerprint print;
    const int length = static_cast<int>(0.3 * c.sampleRate);
    for (int i = 0; i < length; ++i)
    {
        const double phase = 2.0 * test::pi * 5.3 * i / c.sampleRate;
        const double msL = 10.2 + 9.8 * std::sin(phase);
        const double msR = 10.2 - 9.8 * std::cos(1.3 * phase);
        const float inL = static_cast<float>(3.0 * noise.next());
        const float inR = static_cast<float>(0.5 * std::sin(0.05 * i) + 0.2 * noise.next());
        const StereoSample y = engine.processSample(inL, inR, msL * 0.001 * c.sampleRate,
                                                    msR * 0.001 * c.sampleRate, 1.0, 1.0);
        print.add(y.left);
        print.add(y.right);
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

TEST_P(EngineGolden, RendersMatchTheRecordedFingerprints)
{
    double preparedRate = 0.0;
    auto engine = std::make_unique<ChorusEngine>();
    for (const GoldenCase& c : goldenCases)
    {
        if (c.sampleRate != preparedRate)
        {
            engine->prepare(c.sampleRate); // circuits take the forced kernel variant
            preparedRate = c.sampleRate;
        }
        const std::uint64_t got = render(*engine, c);
        EXPECT_EQ(got, c.expected) << "model " << c.model << (c.vintage ? " vintage" : " standard")
                                   << " voice " << c.voice << " at " << c.sampleRate << " Hz: got 0x"
                                   << std::hex << got;
    }
}

INSTANTIATE_TEST_SUITE_P(InstructionSets, EngineGolden, ::testing::ValuesIn(allKernelIsas),
                         [](const auto& info) { return std::string(kernelIsaName(info.param)); });

} // namespace
} // namespace sorvanta
