#pragma once

// Kernel templates shared by the per-instruction-set kernel files. Each including file is
// compiled with its own target options and gets its own internal copies (anonymous namespace),
// so code built for one instruction set can never be merged into another's by the linker. Only
// the table type, plain data, is shared.
// Private to the dsp library.

#include "dsp/StateSpaceKernel.h"

#include <array>
#include <utility>

namespace sorvanta {

inline constexpr int maxFixedColumns = 16;
inline constexpr int maxFixedRowGroups = 4;

// [rowGroups - 1][columns], null where no fixed-size kernel exists.
template <typename Kernel>
using KernelGrid = std::array<std::array<Kernel, maxFixedColumns + 1>, maxFixedRowGroups>;

struct KernelTable
{
    KernelGrid<StateSpaceKernel> single;
    KernelGrid<StateSpacePairKernel> pair;
};

namespace {

#if defined(__GNUC__)
// Lane types as members of a struct so that the under-aligned variant keeps its attribute when
// passed through a template parameter.
template <int Width>
struct LaneTypes;

template <>
struct LaneTypes<2>
{
    typedef double Vector __attribute__((vector_size(16)));
    typedef double Unaligned __attribute__((vector_size(16), aligned(8), may_alias));
    static void broadcast(double x, Vector& v) { v = Vector{x, x}; }
};

template <>
struct LaneTypes<4>
{
    typedef double Vector __attribute__((vector_size(32)));
    typedef double Unaligned __attribute__((vector_size(32), aligned(8), may_alias));
    static void broadcast(double x, Vector& v) { v = Vector{x, x, x, x}; }
};

template <>
struct LaneTypes<8>
{
    typedef double Vector __attribute__((vector_size(64)));
    typedef double Unaligned __attribute__((vector_size(64), aligned(8), may_alias));
    static void broadcast(double x, Vector& v) { v = Vector{x, x, x, x, x, x, x, x}; }
};

// Fully unrolled over columns; every row accumulates from +0.0 in column order. Rows must be a
// multiple of the lane width.
template <int Width, int Rows, int Columns>
void multiplyFixed(const double* packed, const double* vector, int, int, double* result)
{
    using L = LaneTypes<Width>;
    constexpr int count = Rows / Width;
    static_assert(count * Width == Rows, "rows must fill whole vectors");

    typename L::Vector acc[count];
    for (int g = 0; g < count; ++g)
        acc[g] = typename L::Vector{};
#pragma GCC unroll 16
    for (int c = 0; c < Columns; ++c)
    {
        typename L::Vector xs;
        L::broadcast(vector[c], xs);
        const double* column = packed + c * Rows;
        for (int g = 0; g < count; ++g)
            acc[g] += *reinterpret_cast<const typename L::Unaligned*>(column + Width * g) * xs;
    }
    for (int g = 0; g < count; ++g)
        *reinterpret_cast<typename L::Unaligned*>(result + Width * g) = acc[g];
}

// Two products through the same unrolled loop; the per-row arithmetic is that of multiplyFixed.
template <int Width, int Rows, int Columns>
void multiplyPairFixed(const double* packedA, const double* vectorA, double* resultA, const double* packedB,
                       const double* vectorB, double* resultB, int, int)
{
    using L = LaneTypes<Width>;
    constexpr int count = Rows / Width;

    typename L::Vector accA[count];
    typename L::Vector accB[count];
    for (int g = 0; g < count; ++g)
    {
        accA[g] = typename L::Vector{};
        accB[g] = typename L::Vector{};
    }
#pragma GCC unroll 16
    for (int c = 0; c < Columns; ++c)
    {
        typename L::Vector xa;
        typename L::Vector xb;
        L::broadcast(vectorA[c], xa);
        L::broadcast(vectorB[c], xb);
        const double* columnA = packedA + c * Rows;
        const double* columnB = packedB + c * Rows;
        for (int g = 0; g < count; ++g)
        {
            accA[g] += *reinterpret_cast<const typename L::Unaligned*>(columnA + Width * g) * xa;
            accB[g] += *reinterpret_cast<const typename L::Unaligned*>(columnB + Width * g) * xb;
        }
    }
    for (int g = 0; g < count; ++g)
    {
        *reinterpret_cast<typename L::Unaligned*>(resultA + Width * g) = accA[g];
        *reinterpret_cast<typename L::Unaligned*>(resultB + Width * g) = accB[g];
    }
}
#else
template <int Width, int Rows, int Columns>
void multiplyFixed(const double* packed, const double* vector, int, int, double* result)
{
    double acc[Rows] = {};
    for (int c = 0; c < Columns; ++c)
    {
        const double x = vector[c];
        const double* column = packed + c * Rows;
        for (int r = 0; r < Rows; ++r)
            acc[r] += column[r] * x;
    }
    for (int r = 0; r < Rows; ++r)
        result[r] = acc[r];
}
template <int Width, int Rows, int Columns>
void multiplyPairFixed(const double* packedA, const double* vectorA, double* resultA, const double* packedB,
                       const double* vectorB, double* resultB, int columns, int rows)
{
    multiplyFixed<Width, Rows, Columns>(packedA, vectorA, columns, rows, resultA);
    multiplyFixed<Width, Rows, Columns>(packedB, vectorB, columns, rows, resultB);
}
#endif

template <int Width, int RowGroups, int... Columns>
constexpr std::array<StateSpaceKernel, maxFixedColumns + 1> kernelRow(std::integer_sequence<int, Columns...>)
{
    return {{nullptr, &multiplyFixed<Width, kernelRowGroup * RowGroups, Columns + 1>...}};
}

template <int Width, int RowGroups, int... Columns>
constexpr std::array<StateSpacePairKernel, maxFixedColumns + 1> pairKernelRow(std::integer_sequence<int, Columns...>)
{
    return {{nullptr, &multiplyPairFixed<Width, kernelRowGroup * RowGroups, Columns + 1>...}};
}

// Width: lanes per vector register; rows are padded to 4, so Width must divide 4 or be a multiple
// of it with matching padding (see padRows).
template <int Width>
KernelTable makeKernelTable()
{
    using Cols = std::make_integer_sequence<int, maxFixedColumns>;
    return {{{kernelRow<Width, 1>(Cols{}), kernelRow<Width, 2>(Cols{}), kernelRow<Width, 3>(Cols{}),
              kernelRow<Width, 4>(Cols{})}},
            {{pairKernelRow<Width, 1>(Cols{}), pairKernelRow<Width, 2>(Cols{}), pairKernelRow<Width, 3>(Cols{}),
              pairKernelRow<Width, 4>(Cols{})}}};
}

} // namespace
} // namespace sorvanta
