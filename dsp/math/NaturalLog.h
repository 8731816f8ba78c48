#pragma once

// The natural logarithm of the delay laws: the same bits on every compiler, C runtime and
// instruction set, and correctly rounded wherever our tests could tell (against a 64-bit
// reference, over the delay laws' arguments and far beyond them).
//
// From 1 + 1/32 up to 2^512 it is our own: a table of 128 intervals and a short series, with
// the sum carried in two doubles (NaturalLogBody.h). A run of values goes four at a time on AVX2
// where the processor has it and two at a time on the 128-bit vectors of other GCC and clang
// builds, with the very bits of the one-at-a-time form.
// Below 1 + 1/32 (where the sum would cancel), from 2^512 up, and for zero, negatives,
// infinities and NaNs, it is the C library's log.

namespace sorvanta {

inline constexpr double naturalLogLowest = 1.03125;
inline constexpr double naturalLogBeyond = 0x1p512;

double naturalLog(double x) noexcept;

// values[i] = naturalLog (values[i]) for i < n.
void naturalLogRun(double* values, int n) noexcept;

} // namespace sorvanta
