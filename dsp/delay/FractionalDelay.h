#pragma once

// Delay-line read with 6-point Lagrange interpolation.
// Header-only for speed; whatever includes it must be compiled without floating-point
// contraction (as the dsp library and its tests are), or the read would not be bit-exact.
// The functions have internal linkage: the vector readers' files, built for other instruction
// sets, get copies of their own that the linker cannot hand to any other file.

#include <cmath>

namespace sorvanta {

constexpr int delayLineLength = 16384; // a power of two, so wrap-around is a mask
constexpr int delayLineMask = delayLineLength - 1;

namespace {

// Weights for the taps at offsets -2 ... 3 from the integer position, evaluated at fraction t.
// A template so that vector code evaluates exactly these expressions, lane by lane.
template <typename T>
inline void lagrangeWeightsOf(T t, T* w) noexcept
{
    w[0] = -(t + 1.0) * t * (t - 1.0) * (t - 2.0) * (t - 3.0) / 120.0;
    w[1] = +(t + 2.0) * t * (t - 1.0) * (t - 2.0) * (t - 3.0) / 24.0;
    w[2] = -(t + 2.0) * (t + 1.0) * (t - 1.0) * (t - 2.0) * (t - 3.0) / 12.0;
    w[3] = +(t + 2.0) * (t + 1.0) * t * (t - 2.0) * (t - 3.0) / 12.0;
    w[4] = -(t + 2.0) * (t + 1.0) * t * (t - 1.0) * (t - 3.0) / 24.0;
    w[5] = +(t + 2.0) * (t + 1.0) * t * (t - 1.0) * (t - 2.0) / 120.0;
}

inline void lagrangeWeights(double t, double* w) noexcept
{
    lagrangeWeightsOf<double>(t, w);
}

// Value `delay` samples before slot writeIndex (the slot written by the current sample, so a
// delay of 0 returns it). `line` holds delayLineLength samples.
inline double readDelayLine(const float* line, int writeIndex, double delay) noexcept
{
    const double position = static_cast<double>(writeIndex) - delay;
    const double whole = std::floor(position);
    const double t = position - whole;
    const int base = static_cast<int>(whole);

    double w[6];
    lagrangeWeights(t, w);

    double sum = 0.0;
    for (int k = 0; k < 6; ++k)
        sum += w[k] * static_cast<double>(line[(base - 2 + k) & delayLineMask]);
    return sum;
}

} // namespace
} // namespace sorvanta
