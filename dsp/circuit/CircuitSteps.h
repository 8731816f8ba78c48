#pragma once

// How the engine's stage loops (dsp/engine/ChorusRunStages.h) step a pair of circuits, one per
// channel, once per sample. Three policies with one interface:
// - GeneralSteps goes through each circuit's own kernel pointer: any size;
// - FixedSteps knows the padded sizes at compile time and steps with the kernels inline, so that
//   the compiler can interleave the input stage of a later sample with the output stage of an
//   earlier one;
// - SideBySideSteps steps both channels' copies of a circuit in one set of vectors, with the
//   structural zeros of NetlistShapes.h skipped.
// Each policy is made from the run's arguments (anything with the fields SideBySideSteps reads:
// the channels' circuits and the side-by-side packed matrices), steps with pre/post/matrix, and
// hands its states back with finish().
//
// Included only by the files of the stage loops, some of which are compiled for other
// instruction sets than the rest of the library: everything with code lives in an anonymous
// namespace (see ChorusRunStages.h for why). Private to the dsp library.

#include "dsp/circuit/LinearCircuit.h"
#include "dsp/circuit/StateSpaceKernelBody.h"
#include "dsp/models/NetlistShapes.h"

#include <utility>

#if defined(__AVX__)
#include <immintrin.h>
#endif

namespace sorvanta {

// A circuit as the stage loops see it.
struct RunCircuit
{
    LinearCircuit* circuit; // stepped through its own kernel pointers by the general loop
    double* state;          // its state: what the unrolled loops step in place
    const double* packed;   // its packed matrix
};

namespace {

// Steps through each circuit's own kernel pointer: any size.
struct GeneralSteps
{
    template <typename Args>
    explicit GeneralSteps(const Args&) noexcept {}
    void finish() noexcept {}

    template <int Ins, int Outs>
    static void pre(const RunCircuit& a, const double* ia, double* oa, const RunCircuit& b, const double* ib,
                    double* ob) noexcept
    {
        LinearCircuit::stepPair(*a.circuit, ia, oa, *b.circuit, ib, ob);
    }
    template <int Ins, int Outs>
    static void post(const RunCircuit& a, const double* ia, double* oa, const RunCircuit& b, const double* ib,
                    double* ob) noexcept
    {
        LinearCircuit::stepPair(*a.circuit, ia, oa, *b.circuit, ib, ob);
    }
    template <int Ins, int Outs>
    static void matrix(const RunCircuit& a, const double* ia, double* oa, const RunCircuit& b, const double* ib,
                    double* ob) noexcept
    {
        LinearCircuit::stepPair(*a.circuit, ia, oa, *b.circuit, ib, ob);
    }
};

// Width 1: the plain loops; 2, 4, 8: vectors of that many doubles.
template <int Width, int Rows, int Columns>
inline void pairProduct(const double* packedA, double* stateA, const double* packedB, double* stateB) noexcept
{
#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
    if constexpr (Width > 1)
    {
        multiplyPairFixed<Width, Rows, Columns>(packedA, stateA, stateA, packedB, stateB, stateB, Columns, Rows);
        return;
    }
#endif
    multiplyPairPlain<1, Rows, Columns>(packedA, stateA, stateA, packedB, stateB, stateB, Columns, Rows);
}

// One in-place step of a pair of circuits whose sizes are known here: what stepPair does.
template <int Width, int Rows, int Columns, int Ins, int Outs>
inline void stepFixed(const RunCircuit& a, const double* ia, double* oa, const RunCircuit& b, const double* ib,
                      double* ob) noexcept
{
    constexpr int states = Columns - Ins;
    double* sa = a.state;
    double* sb = b.state;
    for (int i = 0; i < Ins; ++i)
    {
        sa[states + i] = ia[i];
        sb[states + i] = ib[i];
    }
    pairProduct<Width, Rows, Columns>(a.packed, sa, b.packed, sb);
    for (int r = 0; r < Outs; ++r)
    {
        oa[r] = sa[states + r];
        ob[r] = sb[states + r];
    }
}

template <int Width, int PreRows, int PreColumns, int PostRows, int PostColumns, int MatrixRows, int MatrixColumns>
struct FixedSteps
{
    template <typename Args>
    explicit FixedSteps(const Args&) noexcept {}
    void finish() noexcept {}

    template <int Ins, int Outs>
    static void pre(const RunCircuit& a, const double* ia, double* oa, const RunCircuit& b, const double* ib,
                    double* ob) noexcept
    {
        stepFixed<Width, PreRows, PreColumns, Ins, Outs>(a, ia, oa, b, ib, ob);
    }
    template <int Ins, int Outs>
    static void post(const RunCircuit& a, const double* ia, double* oa, const RunCircuit& b, const double* ib,
                    double* ob) noexcept
    {
        stepFixed<Width, PostRows, PostColumns, Ins, Outs>(a, ia, oa, b, ib, ob);
    }
    template <int Ins, int Outs>
    static void matrix(const RunCircuit& a, const double* ia, double* oa, const RunCircuit& b, const double* ib,
                    double* ob) noexcept
    {
        stepFixed<Width, MatrixRows, MatrixColumns, Ins, Outs>(a, ia, oa, b, ib, ob);
    }
};

#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
// Both channels' copies of one circuit, stepped together. The two hold the same matrix, so each
// vector carries the same rows of both: with four lanes two rows [left r, right r, left r',
// right r'] (r and r' as the shape pairs them), with two [left r, right r]. A column's value is
// then the pair (left, right), which fills a vector with one load and no shuffle; and the rows of
// a vector skip a column together where all their coefficients are structurally zero
// (NetlistShapes.h), at no cost at run time. Each row still sums its remaining columns in column
// order from +0.0, so every result is bit for bit what the separate steps give.
// Inlined into the stage loop whatever the compiler's size estimate says: the overlap of the
// input stage of one sample with the output stage of another depends on it.
#define SORVANTA_INLINE_STEP inline __attribute__((always_inline))

template <int Width, const CircuitShape& Shape>
struct SideBySideCircuit
{
    static constexpr int rowsPerVector = Width / 2;
    static constexpr int columns = Shape.columnCount();
    static constexpr int rowSlots = Shape.slotCount(rowsPerVector);
    static constexpr int groups = rowSlots / rowsPerVector;
    static constexpr int slots = rowSlots > columns ? rowSlots : (columns > 0 ? columns : 1);
    using Lanes = LaneTypes<Width>;
    using Vector = typename Lanes::Vector;
    using Unaligned = typename Lanes::Unaligned;

    static constexpr bool groupUses(int group, int column) noexcept
    {
        for (int s = group * rowsPerVector; s < (group + 1) * rowsPerVector; ++s)
            if (Shape.uses(Shape.rowInSlot(s, rowsPerVector), column))
                return true;
        return false;
    }

    // Where row r's results (the next state r, or an output) are kept: see below. A table worked
    // out at compile time, so that nothing of the shape is called at run time from this file.
    // (A plain array: even the standard containers' accessors are functions the unoptimised
    // build would emit.)
    struct SlotTable
    {
        int of[rowSlots > 0 ? rowSlots : 1];
    };
    static constexpr SlotTable slotsOfRows() noexcept
    {
        SlotTable table {};
        for (int r = 0; r < Shape.rowCount(); ++r)
            table.of[r] = Shape.slotOfRow(r, rowsPerVector);
        return table;
    }
    static constexpr SlotTable slotTable = slotsOfRows();
    static constexpr int slotOf(int row) noexcept { return slotTable.of[row]; }

    // Slot s (a state; after a step, a result row: the next state, then an output) of the left
    // circuit at values[2 s], of the right one at values[2 s + 1]; which row each slot holds is
    // the shape's (rowInSlot), as packSideBySide lays out the coefficients.
    alignas(64) double values[2 * slots];
    const double* packed; // [column][group][Width], see packSideBySide
    double* leftState;
    double* rightState;

    SideBySideCircuit(const double* packedMatrix, double* left, double* right) noexcept
        : packed(packedMatrix), leftState(left), rightState(right)
    {
        for (int s = 0; s < Shape.states; ++s)
        {
            values[2 * slotOf(s)] = left[s];
            values[2 * slotOf(s) + 1] = right[s];
        }
    }

    // The states go back to the circuits, where the sample-by-sample path steps them.
    void finish() noexcept
    {
        for (int s = 0; s < Shape.states; ++s)
        {
            leftState[s] = values[2 * slotOf(s)];
            rightState[s] = values[2 * slotOf(s) + 1];
        }
    }

    // The pair (left, right) at v in every pair of lanes: one load.
    static Vector pairAt(const double* v) noexcept
    {
        if constexpr (Width == 4)
        {
#if defined(__AVX__)
            return reinterpret_cast<Vector>(_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(v)));
#else
            return Vector{v[0], v[1], v[0], v[1]};
#endif
        }
        else
            return *reinterpret_cast<const typename LaneTypes<2>::Unaligned*>(v);
    }

    // The same from two values in registers.
    static Vector pairOf(double left, double right) noexcept
    {
        if constexpr (Width == 4)
            return Vector{left, right, left, right};
        else
            return Vector{left, right};
    }

    template <int Column, int Group>
    SORVANTA_INLINE_STEP void addProduct(Vector* acc, const Vector& x) const noexcept
    {
        if constexpr (groupUses(Group, Column))
            acc[Group] += *reinterpret_cast<const Unaligned*>(packed + (Column * groups + Group) * Width) * x;
    }

    // A state column comes from the last step's results in memory; an input column straight
    // from the caller's values (put together in registers: two separate stores read back as one
    // pair would wait for both to reach the cache).
    template <int Column>
    SORVANTA_INLINE_STEP Vector columnValue(const double* inLeft, const double* inRight) const noexcept
    {
        if constexpr (Column < Shape.states)
            return pairAt(values + 2 * slotOf(Column));
        else
            return pairOf(inLeft[Column - Shape.states], inRight[Column - Shape.states]);
    }

    template <int Column, int... Group>
    SORVANTA_INLINE_STEP void addColumn(Vector* acc, const double* inLeft, const double* inRight,
                                        std::integer_sequence<int, Group...>) const noexcept
    {
        const Vector x = columnValue<Column>(inLeft, inRight);
        (addProduct<Column, Group>(acc, x), ...);
    }

    template <int... Column>
    SORVANTA_INLINE_STEP void multiply(const double* inLeft, const double* inRight,
                                       std::integer_sequence<int, Column...>) noexcept
    {
        Vector acc[groups] = {};
        (addColumn<Column>(acc, inLeft, inRight, std::make_integer_sequence<int, groups>{}), ...);
        for (int g = 0; g < groups; ++g)
            *reinterpret_cast<Unaligned*>(values + g * Width) = acc[g];
    }

    template <int Ins, int Outs>
    SORVANTA_INLINE_STEP void step(const double* inLeft, double* outLeft, const double* inRight, double* outRight) noexcept
    {
        static_assert(Ins == Shape.inputs && Outs <= Shape.outputs, "the stage loop's taps must match the netlist");
        multiply(inLeft, inRight, std::make_integer_sequence<int, columns>{});
        for (int r = 0; r < Outs; ++r)
        {
            outLeft[r] = values[2 * slotOf(Shape.states + r)];
            outRight[r] = values[2 * slotOf(Shape.states + r) + 1];
        }
    }
};

template <int Width, const CircuitShape& Pre, const CircuitShape& Post, const CircuitShape& Matrix>
struct SideBySideSteps
{
    SideBySideCircuit<Width, Pre> pres;
    SideBySideCircuit<Width, Post> posts;
    SideBySideCircuit<Width, Matrix> matrices;

    template <typename Args>
    explicit SideBySideSteps(const Args& a) noexcept
        : pres(a.sideBySidePre, a.left.pre.state, a.right.pre.state),
          posts(a.sideBySidePost, a.left.post.state, a.right.post.state),
          matrices(a.sideBySideMatrix, a.left.matrix.state, a.right.matrix.state)
    {
    }

    void finish() noexcept
    {
        pres.finish();
        posts.finish();
        matrices.finish();
    }

    template <int Ins, int Outs>
    SORVANTA_INLINE_STEP void pre(const RunCircuit&, const double* ia, double* oa, const RunCircuit&, const double* ib, double* ob) noexcept
    {
        pres.template step<Ins, Outs>(ia, oa, ib, ob);
    }
    template <int Ins, int Outs>
    SORVANTA_INLINE_STEP void post(const RunCircuit&, const double* ia, double* oa, const RunCircuit&, const double* ib, double* ob) noexcept
    {
        posts.template step<Ins, Outs>(ia, oa, ib, ob);
    }
    template <int Ins, int Outs>
    SORVANTA_INLINE_STEP void matrix(const RunCircuit&, const double* ia, double* oa, const RunCircuit&, const double* ib,
                double* ob) noexcept
    {
        matrices.template step<Ins, Outs>(ia, oa, ib, ob);
    }
};
#undef SORVANTA_INLINE_STEP
#endif

} // namespace
} // namespace sorvanta
