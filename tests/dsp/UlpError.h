#pragma once

// Accuracy against a long-double reference, for the tests of our replacements of library
// functions.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace sorvanta {

// The references are glibc's long-double functions, exact enough to measure a double's error to
// a few thousandths of an ulp; other C runtimes' are not known to be.
#if defined(__GLIBC__)
inline constexpr bool exactReferenceAvailable = std::numeric_limits<long double>::digits >= 64;
#else
inline constexpr bool exactReferenceAvailable = false;
#endif

// |value - exact| in units in the last place of the double nearest to exact.
inline double ulpError(double value, long double exact)
{
    const int exponent = std::ilogb(static_cast<double>(exact));
    const long double ulp = std::ldexp(1.0L, exponent - std::numeric_limits<double>::digits + 1);
    return static_cast<double>(std::fabs(static_cast<long double>(value) - exact) / ulp);
}

// The largest ulpError of f over values against exact, a long-double function (values where
// the exact result is zero are left out: an ulp there has no binade).
template <typename F, typename Exact>
double worstUlpError(const std::vector<double>& values, F&& f, Exact&& exact)
{
    double worst = 0.0;
    for (const double x : values)
    {
        const long double reference = exact(static_cast<long double>(x));
        if (reference != 0.0L)
            worst = std::max(worst, ulpError(f(x), reference));
    }
    return worst;
}

} // namespace sorvanta
