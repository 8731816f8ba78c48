#pragma once

// The scripted whole-driver sessions' cases and the fingerprints recorded from the original
// sample-by-sample driver and engine. The processor's golden test and the framework-free
// driver's run the same script against this one table.

#include <cstdint>

namespace sorvanta::testing
{
struct GoldenSession
{
    double rate;
    int model;
    int hostBlock;
    std::uint64_t expected;
};

inline constexpr GoldenSession goldenSessions[] = {
    { 48000.0, 0, 1, 0xf378593dbebecaacULL },     { 48000.0, 1, 7, 0xcf90fef5edc9740cULL },    { 48000.0, 2, 37, 0x8c99901ceceb24aULL },
    { 48000.0, 3, 4096, 0xe5934ec04e8db681ULL },  { 48000.0, 3, 1, 0x531c5ce321a29cfULL },    { 48000.0, 0, 512, 0x3088c0699dc1b09ULL },
    { 44100.0, 1, 37, 0x65d065c35689f3acULL },    { 44100.0, 3, 7, 0x5a85f1b005114e4eULL },    { 96000.0, 2, 4096, 0xe72ba935faa8f3ddULL },
    { 96000.0, 3, 333, 0x63f3fcfa4d1256b8ULL },   { 22050.0, 0, 37, 0x3c21acaa9555b07fULL },   { 22050.0, 3, 4096, 0xb39b7a8b670cc50ULL },
};
} // namespace sorvanta::testing
