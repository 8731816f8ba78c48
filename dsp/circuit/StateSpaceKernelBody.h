#pragma once

// Kernel templates shared by the per-instruction-set kernel files. Each including file is
// compiled with its own target options and gets its own internal copies (anonymous namespace),
// so code built for one instruction set can never be merged into another's by the linker. Only
// the table type, plain data, is shared.
// Private to the dsp library.

#include "dsp/circuit/StateSpaceKernel.h"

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

// Plain loops: every row accumulates from +0.0 in column order. Width is unused; it keeps the
// signature of the vector kernels so that one table builder serves both.
template <int Width, int Rows, int Columns>
void multiplyPlain(const double* packed, const double* vector, int, int, double* result)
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
void multiplyPairPlain(const double* packedA, const double* vectorA, double* resultA, const double* packedB,
                       const double* vectorB, double* resultB, int, int)
{
    double accA[Rows] = {};
    double accB[Rows] = {};
    for (int c = 0; c < Columns; ++c)
    {
        const double xa = vectorA[c];
        const double xb = vectorB[c];
        const double* columnA = packedA + c * Rows;
        const double* columnB = packedB + c * Rows;
        for (int r = 0; r < Rows; ++r)
        {
            accA[r] += columnA[r] * xa;
            accB[r] += columnB[r] * xb;
        }
    }
    for (int r = 0; r < Rows; ++r)
    {
        resultA[r] = accA[r];
        resultB[r] = accB[r];
    }
}

#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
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

// Rows are split into whole vectors of Width lanes and, when Width exceeds the row padding of 4,
// one trailing half-width vector, so that a 12-row stage takes 8 + 4 lanes rather than 16.
template <int Width, int Rows>
struct RowSplit
{
    static constexpr int wide = Rows / Width;
    static constexpr int tail = Rows % Width; // 0 or kernelRowGroup
    static_assert(tail == 0 || tail == kernelRowGroup, "rows must fill whole vectors or end in one group");
    using Wide = LaneTypes<Width>;
    using Narrow = LaneTypes<kernelRowGroup>;
    static constexpr int tailVectors = tail == 0 ? 0 : 1;
};

// One column's contribution to an accumulator set, in the column's order within each row.
template <int Width, int Rows>
struct Accumulators
{
    using S = RowSplit<Width, Rows>;
    typename S::Wide::Vector wide[S::wide > 0 ? S::wide : 1];
    typename S::Narrow::Vector tail[1];

    void clear()
    {
        for (int g = 0; g < S::wide; ++g)
            wide[g] = typename S::Wide::Vector{};
        if constexpr (S::tailVectors != 0)
            tail[0] = typename S::Narrow::Vector{};
    }

    void add(const double* column, double x)
    {
        typename S::Wide::Vector xs;
        S::Wide::broadcast(x, xs);
        for (int g = 0; g < S::wide; ++g)
            wide[g] += *reinterpret_cast<const typename S::Wide::Unaligned*>(column + Width * g) * xs;
        if constexpr (S::tailVectors != 0)
        {
            typename S::Narrow::Vector xn;
            S::Narrow::broadcast(x, xn);
            tail[0] += *reinterpret_cast<const typename S::Narrow::Unaligned*>(column + Width * S::wide) * xn;
        }
    }

    void store(double* result) const
    {
        for (int g = 0; g < S::wide; ++g)
            *reinterpret_cast<typename S::Wide::Unaligned*>(result + Width * g) = wide[g];
        if constexpr (S::tailVectors != 0)
            *reinterpret_cast<typename S::Narrow::Unaligned*>(result + Width * S::wide) = tail[0];
    }
};

// Fully unrolled over columns; every row accumulates from +0.0 in column order.
template <int Width, int Rows, int Columns>
void multiplyFixed(const double* packed, const double* vector, int, int, double* result)
{
    Accumulators<Width, Rows> acc;
    acc.clear();
#pragma GCC unroll 16
    for (int c = 0; c < Columns; ++c)
        acc.add(packed + c * Rows, vector[c]);
    acc.store(result);
}

// Two products through the same unrolled loop; the per-row arithmetic is that of multiplyFixed.
template <int Width, int Rows, int Columns>
void multiplyPairFixed(const double* packedA, const double* vectorA, double* resultA, const double* packedB,
                       const double* vectorB, double* resultB, int, int)
{
    Accumulators<Width, Rows> accA;
    Accumulators<Width, Rows> accB;
    accA.clear();
    accB.clear();
#pragma GCC unroll 16
    for (int c = 0; c < Columns; ++c)
    {
        accA.add(packedA + c * Rows, vectorA[c]);
        accB.add(packedB + c * Rows, vectorB[c]);
    }
    accA.store(resultA);
    accB.store(resultB);
}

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

// Width: lanes per vector register, 2, 4 or 8 (8 ends odd groups of four rows in a 4-lane vector).
template <int Width>
KernelTable makeKernelTable()
{
    using Cols = std::make_integer_sequence<int, maxFixedColumns>;
    return {{{kernelRow<Width, 1>(Cols{}), kernelRow<Width, 2>(Cols{}), kernelRow<Width, 3>(Cols{}),
              kernelRow<Width, 4>(Cols{})}},
            {{pairKernelRow<Width, 1>(Cols{}), pairKernelRow<Width, 2>(Cols{}), pairKernelRow<Width, 3>(Cols{}),
              pairKernelRow<Width, 4>(Cols{})}}};
}
#endif

template <int RowGroups, int... Columns>
constexpr std::array<StateSpaceKernel, maxFixedColumns + 1> plainKernelRow(std::integer_sequence<int, Columns...>)
{
    return {{nullptr, &multiplyPlain<1, kernelRowGroup * RowGroups, Columns + 1>...}};
}

template <int RowGroups, int... Columns>
constexpr std::array<StateSpacePairKernel, maxFixedColumns + 1> plainPairKernelRow(std::integer_sequence<int, Columns...>)
{
    return {{nullptr, &multiplyPairPlain<1, kernelRowGroup * RowGroups, Columns + 1>...}};
}

inline KernelTable makePlainKernelTable()
{
    using Cols = std::make_integer_sequence<int, maxFixedColumns>;
    return {{{plainKernelRow<1>(Cols{}), plainKernelRow<2>(Cols{}), plainKernelRow<3>(Cols{}),
              plainKernelRow<4>(Cols{})}},
            {{plainPairKernelRow<1>(Cols{}), plainPairKernelRow<2>(Cols{}), plainPairKernelRow<3>(Cols{}),
              plainPairKernelRow<4>(Cols{})}}};
}

} // namespace
} // namespace sorvanta
