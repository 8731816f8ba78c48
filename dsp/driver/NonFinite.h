#pragma once

#include <cstdint>
#include <cstring>

namespace sorvanta
{
// Infinity or NaN: all exponent bits set. A bit test, so that it holds whatever the compiler
// assumes about floating-point values.
inline bool isNonFinite (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return (bits & 0x7f800000u) == 0x7f800000u;
}
}
