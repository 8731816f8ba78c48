#include "dsp/circuit/StateSpaceKernel.h"

#include "dsp/circuit/StateSpaceKernelBody.h"

#include <atomic>
#include <cstddef>

namespace sorvanta {

#if SORVANTA_X86_KERNELS
// Defined in files of their own, the only ones built with these instruction sets enabled. Call
// them only after checking the processor.
namespace avx2 {
const KernelTable& kernelTable() noexcept;
}
namespace avx512 {
const KernelTable& kernelTable() noexcept;
}
#endif

namespace {

// Any size: accumulates in the result buffer itself, each row in column order from zero.
void multiplyAnySize(const double* packed, const double* vector, int columns, int paddedRows,
                     double* result)
{
    for (int r = 0; r < paddedRows; ++r)
        result[r] = 0.0;
    for (int c = 0; c < columns; ++c)
    {
        const double x = vector[c];
        const double* column = packed + c * paddedRows;
        for (int r = 0; r < paddedRows; ++r)
            result[r] += column[r] * x;
    }
}

void multiplyPairAnySize(const double* packedA, const double* vectorA, double* resultA, const double* packedB,
                         const double* vectorB, double* resultB, int columns, int paddedRows)
{
    multiplyAnySize(packedA, vectorA, columns, paddedRows, resultA);
    multiplyAnySize(packedB, vectorB, columns, paddedRows, resultB);
}

const KernelTable& portableKernelTable() noexcept
{
    static const KernelTable table = makePlainKernelTable();
    return table;
}

#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
constexpr bool hasBaselineKernels = true;

const KernelTable& baselineKernelTable() noexcept
{
    // Two lanes: the vector width every x86-64 (and 64-bit ARM) processor has.
    static const KernelTable table = makeKernelTable<2>();
    return table;
}
#else
constexpr bool hasBaselineKernels = false;

const KernelTable& baselineKernelTable() noexcept
{
    return portableKernelTable();
}
#endif

bool processorHas(KernelIsa isa) noexcept
{
    switch (isa)
    {
    case KernelIsa::portable: return true;
    case KernelIsa::baseline: return hasBaselineKernels;
#if SORVANTA_X86_KERNELS
    case KernelIsa::avx2: return __builtin_cpu_supports("avx2") != 0;
    case KernelIsa::avx512: return __builtin_cpu_supports("avx512f") != 0;
#else
    case KernelIsa::avx2:
    case KernelIsa::avx512: return false;
#endif
    }
    return false;
}

bool hasFixedKernel(int paddedRows, int columns) noexcept
{
    const int groups = paddedRows / kernelRowGroup;
    return groups >= 1 && groups <= maxFixedRowGroups && columns >= 1 && columns <= maxFixedColumns;
}

const KernelTable& kernelTable(KernelIsa isa) noexcept
{
    if (!kernelIsaAvailable(isa))
        return portableKernelTable();
    switch (isa)
    {
    case KernelIsa::portable: return portableKernelTable();
    case KernelIsa::baseline: return baselineKernelTable();
#if SORVANTA_X86_KERNELS
    case KernelIsa::avx2: return avx2::kernelTable();
    case KernelIsa::avx512: return avx512::kernelTable();
#else
    case KernelIsa::avx2:
    case KernelIsa::avx512: break;
#endif
    }
    return portableKernelTable();
}

// -1: no override. Written only outside audio processing; atomic so that reading it is defined.
std::atomic<int> defaultOverride{-1};

} // namespace

const char* kernelIsaName(KernelIsa isa) noexcept
{
    switch (isa)
    {
    case KernelIsa::portable: return "portable";
    case KernelIsa::baseline: return "baseline";
    case KernelIsa::avx2: return "avx2";
    case KernelIsa::avx512: return "avx512";
    }
    return "unknown";
}

bool kernelIsaAvailable(KernelIsa isa) noexcept
{
    return processorHas(isa);
}

KernelIsa bestKernelIsa() noexcept
{
    // AVX2 before AVX-512, although 512-bit vectors run our own block path about a seventh
    // faster on the first AVX-512 processors: there, sustained 512-bit arithmetic lowers the
    // whole core's clock, and a plug-in shares its core with the rest of the host's audio
    // thread, which would pay for our gain. AVX-512 stays available (setDefaultKernelIsa).
    for (KernelIsa isa : {KernelIsa::avx2, KernelIsa::baseline})
        if (kernelIsaAvailable(isa))
            return isa;
    return KernelIsa::portable;
}

KernelIsa defaultKernelIsa() noexcept
{
    const int forced = defaultOverride.load(std::memory_order_relaxed);
    return forced < 0 ? bestKernelIsa() : static_cast<KernelIsa>(forced);
}

bool setDefaultKernelIsa(KernelIsa isa) noexcept
{
    if (!kernelIsaAvailable(isa))
        return false;
    defaultOverride.store(static_cast<int>(isa), std::memory_order_relaxed);
    return true;
}

void clearDefaultKernelIsa() noexcept
{
    defaultOverride.store(-1, std::memory_order_relaxed);
}

bool stateSpaceKernelWorksInPlace(int paddedRows, int columns) noexcept
{
    return hasFixedKernel(paddedRows, columns);
}

StateSpaceKernel selectStateSpaceKernel(int paddedRows, int columns, KernelIsa isa) noexcept
{
    if (!hasFixedKernel(paddedRows, columns))
        return multiplyAnySize;
    const auto group = static_cast<std::size_t>(paddedRows / kernelRowGroup - 1);
    return kernelTable(isa).single[group][static_cast<std::size_t>(columns)];
}

StateSpacePairKernel selectStateSpacePairKernel(int paddedRows, int columns, KernelIsa isa) noexcept
{
    if (!hasFixedKernel(paddedRows, columns))
        return multiplyPairAnySize;
    const auto group = static_cast<std::size_t>(paddedRows / kernelRowGroup - 1);
    return kernelTable(isa).pair[group][static_cast<std::size_t>(columns)];
}

} // namespace sorvanta
