#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace sorvanta::lv2host
{
// A sine with a little deterministic noise on both channels, the right one inverted.
struct Signal
{
    std::vector<float> left, right;
    Signal (int n, double rate) : left ((size_t) n), right ((size_t) n)
    {
        std::uint32_t seed = 12345u;
        for (int i = 0; i < n; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = (float) (seed >> 8) / 16777216.0f - 0.5f;
            left[(size_t) i] = 0.5f * (float) std::sin (2.0 * M_PI * 440.0 * i / rate) + 0.05f * noise;
            right[(size_t) i] = -left[(size_t) i];
        }
    }
};
} // namespace sorvanta::lv2host
