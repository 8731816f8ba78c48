#pragma once

// A fingerprint of a rendered signal: FNV-1a over the bit patterns of its samples, so that two
// renders agree only when every bit of every sample does. Plain C++, for the signal-path tests
// that build without the framework as well as for the processor's.

#include <cstdint>
#include <cstring>

namespace sorvanta::testing
{
class OutputFingerprint
{
public:
    void add (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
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
} // namespace sorvanta::testing
