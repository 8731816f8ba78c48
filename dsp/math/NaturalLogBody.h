#pragma once

// The arithmetic of naturalLog, once for the plain form (T = double) and the vector form (T a
// vector of doubles): x = 2^k z, z in [0.6875, 1.375) and in the table's interval with inverse
// centre 1/c, so that
//   log x = k log 2 - log (1/c) + log (z/c) = k log 2 + logC + log1p (r),   z/c = 1 + r.
// z/c is taken as the exact product z * (1/c) = p + pError (p rounded, pError what rounding
// dropped, found exactly by the caller), so r = (p - 1) + pError, and p - 1 is exact: p lies
// within 2^-8 of 1. log1p is its Taylor series to r^8 (|r| < 2^-8: the first term left out is
// below 2^-67). The large parts are added with their rounding error kept (a two-sum), and the
// small ones into those errors, so the one rounding that counts is the last addition. This
// needs x from 1 + 1/32 (naturalLogLowest) to below 2^512 (naturalLogBeyond).
// Private to the dsp library; internal linkage (files built for other instruction sets use it).

#include "dsp/math/NaturalLogTable.h"

namespace sorvanta {
namespace {
namespace naturalLogBody {

constexpr double series3 = 1.0 / 3.0;
constexpr double series5 = 1.0 / 5.0;
constexpr double series6 = -1.0 / 6.0;
constexpr double series7 = 1.0 / 7.0;

// k: the exponent as a double (0 to 511); logHigh + logLow: the table's logC.
template <typename T>
inline T combineLog(T k, T p, T pError, T logHigh, T logLow) noexcept
{
    const T r = p - 1.0;
    // Exact: k ln2High and logHigh are multiples of 2^-44 below 2^9.
    const T t = k * naturalLogTable::ln2High + logHigh;
    // t + r with its rounding error: |t| >= |r| from 1 + 1/32 up (|r| < 2^-8; |t| is at least
    // log 1.027 with k = 0, and more than 0.3 with k >= 1), so three operations give it.
    const T s = t + r;
    const T sError = r - (s - t);

    // r^2 (-1/2 + r/3 - r^2/4 + r^3/5 - r^4/6 + r^5/7 - r^6/8), in pairs (a shorter chain).
    const T r2 = r * r;
    const T r4 = r2 * r2;
    const T series = r2 * (((-0.5 + series3 * r) + r2 * (-0.25 + series5 * r)) + r4 * ((series6 + series7 * r) + r2 * -0.125));
    // pError enters as log1p's derivative at r, 1/(1 + r), to first order.
    const T low = (((logLow + k * naturalLogTable::ln2Low) + pError * (1.0 - r)) + sError) + series;
    return s + low;
}

} // namespace naturalLogBody
} // namespace
} // namespace sorvanta
