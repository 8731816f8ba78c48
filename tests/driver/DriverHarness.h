#pragma once

// Drives the framework-free block driver the way a host drives the plug-in: parameters as raw
// atomic values, host blocks of any size, an optional play head. Needs no framework.

#include "dsp/driver/ChorusDriver.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace sorvanta::testing
{
// The plug-in's parameters as the driver reads them, at their defaults.
struct DriverControls
{
    std::atomic<float> on { 1.0f };
    std::atomic<float> model { 1.0f };
    std::atomic<float> depth { 0.5f };
    std::atomic<float> speed { 0.49514228f };
    std::atomic<float> sync { 0.0f };
    std::atomic<float> vintage { 0.0f };
    std::atomic<float> voice { 0.0f };
    std::atomic<float> mix { 1.0f };

    DriverParameters pointers() const { return { &on, &model, &depth, &speed, &sync, &vintage, &voice, &mix }; }
};

// A play head whose answers the test sets directly.
struct ScriptedTransport final : TransportSource
{
    TransportState state { 120.0, 0.0, true };
    TransportState read() noexcept override { return state; }
};

// Two channels of audio in plain vectors.
struct StereoAudio
{
    explicit StereoAudio (int samples) : left ((size_t) samples), right ((size_t) samples) {}
    int size() const { return (int) left.size(); }
    std::vector<float> left, right;
};

// The same pseudo-random sequence as the framework's Random with this seed, so that framework and
// framework-free tests can feed the same signal.
class TestRandom
{
public:
    explicit TestRandom (std::int64_t seedValue) : seed (seedValue) {}

    float nextFloat()
    {
        seed = (std::int64_t) ((((std::uint64_t) seed * 0x5deece66dULL) + 11) & 0xffffffffffffULL);
        const auto bits = (std::uint32_t) (int) (seed >> 16);
        const float result = (float) bits / ((float) std::numeric_limits<std::uint32_t>::max() + 1.0f);
        return std::min (result, 1.0f - std::numeric_limits<float>::epsilon());
    }

private:
    std::int64_t seed;
};

// Sines of 440 Hz left and 660 Hz right, as the processor tests make them.
inline StereoAudio makeStereoSines (int numSamples, double rate, int offset = 0, float level = 0.5f)
{
    constexpr double pi = 3.141592653589793238;
    StereoAudio audio (numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = (offset + i) / rate;
        audio.left[(size_t) i] = level * (float) std::sin (2.0 * pi * 440.0 * t);
        audio.right[(size_t) i] = level * (float) std::sin (2.0 * pi * 660.0 * t);
    }
    return audio;
}

// Processes samples [start, start + n) of the audio in place as one host block.
inline void processHostBlock (ChorusDriver& driver, StereoAudio& audio, int start, int n, bool bypassed,
                              TransportSource* transport)
{
    float* channels[2] = { audio.left.data() + start, audio.right.data() + start };
    driver.process (channels, 2, n, bypassed, transport);
}

inline void processInHostBlocks (ChorusDriver& driver, StereoAudio& audio, int blockSize, TransportSource* transport = nullptr)
{
    for (int start = 0; start < audio.size(); start += blockSize)
        processHostBlock (driver, audio, start, std::min (blockSize, audio.size() - start), false, transport);
}

} // namespace sorvanta::testing
