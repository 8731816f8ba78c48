/*
 * Selects the function that multiplies a packed, column-by-column matrix by a vector, for one
 * product or a pair. Sizes within the fixed limits index a table of kernels instantiated per size,
 * and other sizes get loops that read their bounds at run time. The instruction set affects only
 * the table lookup, which falls back to the portable table when AVX2 is not usable.
 */
#include "dsp/StateSpaceKernel.h"

#include "dsp/StateSpaceKernelBody.h"

#include <cstddef>

namespace sorvanta {

#if SORVANTA_AVX2_KERNELS
// Defined in StateSpaceKernelAvx2.cpp, the only file built with AVX2 enabled. Call it only after
// checking the processor.
const KernelTable& avx2KernelTable() noexcept;
#endif

namespace {

// Any size: accumulates in the result buffer itself, each row in column order from zero.
void multiplyAnySize(const double* packed, const double* vector, int columns, int paddedRows,
                     double* result)
{
    // The result is cleared before the vector is read, so it must not overlap either input.
    for (int r = 0; r < paddedRows; ++r)
        result[r] = 0.0;
    for (int c = 0; c < columns; ++c)
    {
        const double x = vector[c];
        // With 8 padded rows, column 3 starts at element 24.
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
    // Two lanes: the vector width every x86-64 processor has.
    static const KernelTable table = makeKernelTable<2>();
    return table;
}

bool avx2Usable() noexcept
{
#if SORVANTA_AVX2_KERNELS
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

bool hasFixedKernel(int paddedRows, int columns) noexcept
{
    // The division rounds down, so paddedRows must be a multiple of kernelRowGroup; otherwise the
    // kernel chosen would cover too few rows.
    const int groups = paddedRows / kernelRowGroup;
    return groups >= 1 && groups <= maxFixedRowGroups && columns >= 1 && columns <= maxFixedColumns;
}

const KernelTable& kernelTable(KernelIsa isa) noexcept
{
#if SORVANTA_AVX2_KERNELS
    // Checked again here, so requesting AVX2 on a processor without it still yields a kernel that
    // can run.
    if (isa == KernelIsa::avx2 && avx2Usable())
        return avx2KernelTable();
#else
    (void) isa;
#endif
    return portableKernelTable();
}

} // namespace

bool kernelIsaAvailable(KernelIsa isa) noexcept
{
    switch (isa)
    {
    case KernelIsa::portable: return true;
    case KernelIsa::avx2: return avx2Usable();
    }
    return false;
}

KernelIsa bestKernelIsa() noexcept
{
    return kernelIsaAvailable(KernelIsa::avx2) ? KernelIsa::avx2 : KernelIsa::portable;
}

StateSpaceKernel selectStateSpaceKernel(int paddedRows, int columns, KernelIsa isa) noexcept
{
    if (!hasFixedKernel(paddedRows, columns))
        return multiplyAnySize;
    // Row groups count from 0 but columns index directly: with groups of 4, 8 rows and 5 columns
    // read entry [1][5]. Column slot 0 is null, and hasFixedKernel has already excluded it.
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
