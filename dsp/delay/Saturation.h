#pragma once

// The soft saturation of the delay-line write, tanh(k y) / k stored as a float, and the tanh it
// uses. Near zero, where almost every sample of music lies, tanh is a polynomial here: the same
// few multiplications and additions in the same order for one value or a vector of them, so the
// block path can run a whole run of samples at once and still give each the very bits the
// sample-by-sample path gives it. It is more accurate than the library's tanh over that range
// (the dsp tests measure both against a long-double reference). Beyond it, and for non-finite
// values, the library's tanh.

#include <cmath>

namespace sorvanta {
// Internal linkage: the files built for other instruction sets include this too, and must not
// share a copy of these functions with the rest of the library.
namespace {

// |x| below this takes the polynomial.
inline constexpr double tanhPolynomialLimit = 1.0;

// tanh(t) = t + t z g(z) with z = t^2, for 0 <= t < tanhPolynomialLimit: g, highest power first,
// fitted to (tanh(t) / t - 1) / z on z in [0, 1] (Chebyshev interpolation at 60 digits; the fit
// is within 1e-19 of it, far below a double's rounding).
inline constexpr double tanhPolynomialCoefficients[] = {
    2.8980377692517546e-09,
    -3.323296150374837e-08,
    1.8958869796312845e-07,
    -7.373088744938371e-07,
    2.2772059389286955e-06,
    -6.177207412382354e-06,
    1.5745783827775153e-05,
    -3.9193877118445524e-05,
    9.688372680438706e-05,
    -0.00023912009883168288,
    0.0005900255231396286,
    -0.00145583408999978,
    0.0035921280042869007,
    -0.008863235527571057,
    0.021869488536052476,
    -0.05396825396825158,
    0.1333333333333333,
    -0.3333333333333333,
};

// T: double, or a vector of doubles (GCC vector extension) for several values at once.
template <typename T>
inline T tanhPolynomial(T t) noexcept
{
    const T z = t * t;
    T g = z * tanhPolynomialCoefficients[0] + tanhPolynomialCoefficients[1];
#pragma GCC unroll 20
    for (int k = 2; k < static_cast<int>(sizeof tanhPolynomialCoefficients / sizeof(double)); ++k)
        g = g * z + tanhPolynomialCoefficients[k];
    return t + (t * z) * g;
}

inline double saturationTanh(double x) noexcept
{
    const double t = std::fabs(x);
    if (t < tanhPolynomialLimit) // false for NaN
        return std::copysign(tanhPolynomial(t), x);
    return std::tanh(x);
}

// Unity for small signals, limited softly towards +-1/k like a bucket-brigade line.
inline float saturate(double y, double drive) noexcept
{
    return static_cast<float>(saturationTanh(drive * y) / drive);
}

// saturationTanh of each of n values, in place: the polynomial over all of them in one loop the
// compiler runs on vectors, then the library's tanh for those beyond its range.
inline void saturationTanhRun(double* x, int n) noexcept
{
    double result[64];
    for (int j = 0; j < n; ++j)
        result[j] = std::copysign(tanhPolynomial(std::fabs(x[j])), x[j]);
    for (int j = 0; j < n; ++j)
        x[j] = std::fabs(x[j]) < tanhPolynomialLimit ? result[j] : std::tanh(x[j]);
}

} // namespace
} // namespace sorvanta
