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

// z * inverse - round (z * inverse), exactly, without a fused multiply-add (Dekker's product):
// z split into halves of 26 and 27 bits, each of whose products with the 26-bit inverse needs no
// rounding. For doubles and vectors of them alike.
template <typename T>
T productError(T z, T inverse, T product) noexcept
{
    constexpr double splitter = 134217729.0; // 2^27 + 1
    const T zScaled = splitter * z;
    const T zHigh = zScaled - (zScaled - z);
    const T zLow = z - zHigh;
    return (zHigh * inverse - product) + zLow * inverse;
}

bool inDomain(double x) noexcept
{
    return x >= naturalLogLowest && x < naturalLogBeyond;
}

#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
// Two values at a time in the 128-bit vectors every x86-64 and 64-bit ARM processor has, through
// the same operations as naturalLog; returns how many leading values it did.
int naturalLogPairs(double* values, int n) noexcept
{
    typedef double Pair __attribute__((vector_size(16)));
    typedef std::uint64_t PairBits __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 2 <= n; i += 2)
    {
        if (!inDomain(values[i]) || !inDomain(values[i + 1]))
        {
            values[i] = naturalLog(values[i]);
            values[i + 1] = naturalLog(values[i + 1]);
            continue;
        }
        const Pair x = {values[i], values[i + 1]};
        const PairBits bits = (PairBits) x; // the same bits
        const PairBits offset = bits - 0x3fe6000000000000u;
        const PairBits zBits = bits - (offset & (std::uint64_t{0xfff} << 52));
        const Pair z = (Pair) zBits;
        // The exponent (0 to 511) as a double: its bits under those of 2^52, less 2^52.
        const PairBits kBits = (offset >> 52) | 0x4330000000000000u;
        const Pair k = (Pair) kBits - 4503599627370496.0;
        const auto& first = naturalLogTable::entries[(offset[0] >> 45) & 127];
        const auto& second = naturalLogTable::entries[(offset[1] >> 45) & 127];
        const Pair inverse = {first.inverse, second.inverse};
        const Pair p = z * inverse;
        const Pair result = naturalLogBody::combineLog(k, p, productError(z, inverse, p), Pair{first.logHigh, second.logHigh},
                                                       Pair{first.logLow, second.logLow});
        values[i] = result[0];
        values[i + 1] = result[1];
    }
    return i;
}
#endif

#if SORVANTA_X86_KERNELS
bool vectorLogAvailable() noexcept
{
    const KernelIsa isa = defaultKernelIsa();
    return (isa == KernelIsa::avx2 || isa == KernelIsa::avx512) && __builtin_cpu_supports("fma") != 0;
}
#endif

} // namespace

double naturalLog(double x) noexcept
{
    if (!inDomain(x))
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
#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
    if (done == 0) // no AVX2, or fewer than four values
        done = naturalLogPairs(values, n);
#endif
    for (int i = done; i < n; ++i)
        values[i] = naturalLog(values[i]);
}

} // namespace sorvanta
