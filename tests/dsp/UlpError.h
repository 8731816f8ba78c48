#pragma once

// Accuracy against a long-double reference, for the tests of our replacements of library
// functions.

#include <cmath>
#include <limits>

namespace sorvanta {

// |value - exact| in units in the last place of the double nearest to exact.
inline double ulpError(double value, long double exact)
{
    const int exponent = std::ilogb(static_cast<double>(exact));
    const long double ulp = std::ldexp(1.0L, exponent - std::numeric_limits<double>::digits + 1);
    return static_cast<double>(std::fabs(static_cast<long double>(value) - exact) / ulp);
}

} // namespace sorvanta
