#include "dsp/StateSpaceKernel.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SORVANTA_HAS_AVX2_KERNELS 1
#else
#define SORVANTA_HAS_AVX2_KERNELS 0
#endif

namespace sorvanta {
namespace {

// Any row count: accumulates in the result buffer itself.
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

#if defined(__GNUC__)
// Generic vectors let one template serve every instruction set: two-lane vectors map onto SSE2
// registers, four-lane ones onto AVX2 registers.
// Loads and stores go through memcpy: the buffers are only as aligned as a double.
typedef double Lanes2 __attribute__((vector_size(16)));
typedef double Lanes4 __attribute__((vector_size(32)));

template <typename Lanes, int Rows>
inline __attribute__((always_inline)) void multiplyVectors(const double* packed, const double* vector,
                                                           int columns, double* result)
{
    constexpr int width = static_cast<int>(sizeof(Lanes) / sizeof(double));
    constexpr int count = Rows / width;
    Lanes acc[count];
    for (int g = 0; g < count; ++g)
        acc[g] = Lanes{}; // +0.0 in every lane: each row's sum starts from zero
    for (int c = 0; c < columns; ++c)
    {
        Lanes xs;
        for (int lane = 0; lane < width; ++lane)
            xs[lane] = vector[c];
        const double* column = packed + c * Rows;
        for (int g = 0; g < count; ++g)
        {
            Lanes m;
            std::memcpy(&m, column + width * g, sizeof(Lanes));
            acc[g] += m * xs;
        }
    }
    for (int g = 0; g < count; ++g)
        std::memcpy(result + width * g, &acc[g], sizeof(Lanes));
}

template <int Groups>
inline __attribute__((always_inline)) void multiplyFixed(const double* packed, const double* vector,
                                                         int columns, double* result)
{
    multiplyVectors<Lanes2, kernelRowGroup * Groups>(packed, vector, columns, result);
}

template <int Groups>
inline __attribute__((always_inline)) void multiplyFixedWide(const double* packed, const double* vector,
                                                             int columns, double* result)
{
    multiplyVectors<Lanes4, kernelRowGroup * Groups>(packed, vector, columns, result);
}
#else
template <int Groups>
inline void multiplyFixed(const double* packed, const double* vector, int columns, double* result)
{
    constexpr int rows = kernelRowGroup * Groups;
    double acc[rows] = {};
    for (int c = 0; c < columns; ++c)
    {
        const double x = vector[c];
        const double* column = packed + c * rows;
        for (int r = 0; r < rows; ++r)
            acc[r] += column[r] * x;
    }
    for (int r = 0; r < rows; ++r)
        result[r] = acc[r];
}
#endif

template <int Groups>
void portableFixed(const double* packed, const double* vector, int columns, int, double* result)
{
    multiplyFixed<Groups>(packed, vector, columns, result);
}

#if SORVANTA_HAS_AVX2_KERNELS
// Separate functions rather than templates: GCC attaches target attributes reliably only to
// ordinary functions. "avx2" does not imply FMA, so products and sums stay separately rounded.
__attribute__((target("avx2"))) void avx2Rows4(const double* m, const double* v, int n, int, double* out)
{
    multiplyFixedWide<1>(m, v, n, out);
}
__attribute__((target("avx2"))) void avx2Rows8(const double* m, const double* v, int n, int, double* out)
{
    multiplyFixedWide<2>(m, v, n, out);
}
__attribute__((target("avx2"))) void avx2Rows12(const double* m, const double* v, int n, int, double* out)
{
    multiplyFixedWide<3>(m, v, n, out);
}
__attribute__((target("avx2"))) void avx2Rows16(const double* m, const double* v, int n, int, double* out)
{
    multiplyFixedWide<4>(m, v, n, out);
}
#endif

} // namespace

bool kernelIsaAvailable(KernelIsa isa) noexcept
{
    switch (isa)
    {
    case KernelIsa::portable:
        return true;
    case KernelIsa::avx2:
#if SORVANTA_HAS_AVX2_KERNELS
        return __builtin_cpu_supports("avx2") != 0;
#else
        return false;
#endif
    }
    return false;
}

KernelIsa bestKernelIsa() noexcept
{
    return kernelIsaAvailable(KernelIsa::avx2) ? KernelIsa::avx2 : KernelIsa::portable;
}

StateSpaceKernel selectStateSpaceKernel(int paddedRows, KernelIsa isa) noexcept
{
#if SORVANTA_HAS_AVX2_KERNELS
    if (isa == KernelIsa::avx2 && kernelIsaAvailable(KernelIsa::avx2))
    {
        switch (paddedRows)
        {
        case 4: return avx2Rows4;
        case 8: return avx2Rows8;
        case 12: return avx2Rows12;
        case 16: return avx2Rows16;
        default: break;
        }
    }
#else
    (void) isa;
#endif
    switch (paddedRows)
    {
    case 4: return portableFixed<1>;
    case 8: return portableFixed<2>;
    case 12: return portableFixed<3>;
    case 16: return portableFixed<4>;
    default: return multiplyAnySize;
    }
}

} // namespace sorvanta
