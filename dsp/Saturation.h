#pragma once

// The delay line's soft saturation.
//
// tanh from the C library goes through expm1 and costs about a fifth of a whole stereo sample.
// The write is stored as float, so it only needs float accuracy; this form is within a few
// units in the last place of a double for every input that matters (relative error below 1e-11
// from 1e-4 upwards, exact Taylor terms below), odd, exactly +-1 in the limits, and propagates
// NaN so that the driver's fault guard still sees a poisoned state.

#include <cmath>

namespace sorvanta {

inline double saturate(double x) noexcept
{
    const double a = std::abs(x);
    if (a < 1.0e-4)
        return x * (1.0 - x * x * (1.0 / 3.0)); // next term, 2x^5/15, is below 1e-20 relative
    if (a > 20.0)
        return std::copysign(1.0, x); // tanh(20) rounds to 1 in double
    const double e = std::exp(2.0 * a);
    return std::copysign((e - 1.0) / (e + 1.0), x);
}

// tanh(k y) / k: unity for small signals, limited softly towards +-1/k. The scaling by 1/k is
// folded into the one division (divisions dominate the cost of the write).
inline float delayLineWrite(double y, double k) noexcept
{
    const double x = k * y;
    const double a = std::abs(x);
    if (a < 1.0e-4)
        return static_cast<float>(y * (1.0 - x * x * (1.0 / 3.0)));
    if (a > 20.0)
        return static_cast<float>(std::copysign(1.0, x) / k);
    const double e = std::exp(2.0 * a);
    return static_cast<float>(std::copysign((e - 1.0) / ((e + 1.0) * k), x));
}

} // namespace sorvanta
