#include "dsp/math/NaturalLog.h"

#include "dsp/circuit/StateSpaceKernel.h"
#include "dsp/math/NaturalLogBody.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace sorvanta {

#if SORVANTA_X86_KERNELS
// Built with AVX2 and FMA in a file of its own; call only after checking. Returns how many
// leading values it did (a multiple of four).
namespace avx2 {
int naturalLogVectors(double* values, int n) noexcept;
}
#endif

namespace {

// a * b - round (a * b), exactly, without a fused multiply-add (Dekker's product): each factor
// split into halves of 26 bits, whose products need no rounding.
double productError(double a, double b, double product) noexcept
{
    constexpr double splitter = 134217729.0; // 2^27 + 1
    const double aScaled = splitter * a;
    const double aHigh = aScaled - (aScaled - a);
    const double aLow = a - aHigh;
    const double bScaled = splitter * b;
    const double bHigh = bScaled - (bScaled - b);
    const double bLow = b - bHigh;
    return (((aHigh * bHigh - product) + aHigh * bLow) + aLow * bHigh) + aLow * bLow;
}

bool vectorLogAvailable() noexcept
{
#if SORVANTA_X86_KERNELS
    const KernelIsa isa = defaultKernelIsa();
    return (isa == KernelIsa::avx2 || isa == KernelIsa::avx512) && __builtin_cpu_supports("fma") != 0;
#else
    return false;
#endif
}

} // namespace

double naturalLog(double x) noexcept
{
    if (!(x >= naturalLogLowest && x < naturalLogBeyond))
        return std::log(x);

    // x = 2^k z with z in [0.6875, 1.375): the offset moves the binade boundary there, and the
    // seven bits below the exponent of the offset bits pick the interval.
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const std::uint64_t offset = bits - 0x3fe6000000000000u;
    const auto& entry = naturalLogTable::entries[(offset >> 45) & 127];
    const std::uint64_t zBits = bits - (offset & (std::uint64_t{0xfff} << 52));
    double z;
    std::memcpy(&z, &zBits, sizeof z);
    const double k = static_cast<double>(static_cast<int>(offset >> 52)); // 0 to 511 here

    const double p = z * entry.inverse;
    return naturalLogBody::combineLog(k, p, productError(z, entry.inverse, p), entry.logHigh, entry.logLow);
}

void naturalLogRun(double* values, int n) noexcept
{
    int done = 0;
#if SORVANTA_X86_KERNELS
    if (vectorLogAvailable())
        done = avx2::naturalLogVectors(values, n);
#endif
    for (int i = done; i < n; ++i)
        values[i] = naturalLog(values[i]);
}

} // namespace sorvanta
