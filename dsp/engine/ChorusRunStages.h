#pragma once

// The engine's block path: the same per-sample arithmetic as processSample, in the same order
// within each sample, but stage by stage over runs of samples. Each stage of a run only depends
// on earlier stages of the same samples, so the processor can overlap the samples' independent
// work instead of waiting on one long chain per sample.
//
// The loop is written once, over a policy that steps the circuits: the general one goes through
// each circuit's kernel pointer; the unrolled ones know the stage sizes at compile time and step
// the circuits with the kernels inline, so that the compiler can interleave the input stage of a
// later sample with the output stage of an earlier one. Each instruction set's file builds the
// unrolled loops for the model netlists' sizes with its own kernels.
//
// Those files are compiled for other instruction sets than the rest of the library, so nothing
// they compile may have external linkage: where the compiler does not inline it (any unoptimised
// build), the linker keeps one copy of an inline function for every file that uses it, and that
// copy could be the AVX-512 one. So everything here lives in an anonymous namespace (as in
// StateSpaceKernelBody.h), and the loops get the engine's circuits and delay lines as plain
// pointers (RunArgs) instead of calling the containers' accessors. The dsp tests check the
// objects of those files for external symbols.
// Private to the dsp library.

#include "dsp/engine/ChorusEngine.h"
#include "dsp/delay/DelayLineRun.h"
#include "dsp/delay/FractionalDelay.h"
#include "dsp/models/ModelCircuits.h"
#include "dsp/models/NetlistShapes.h"
#include "dsp/delay/Saturation.h"
#include "dsp/circuit/StateSpaceKernelBody.h"

#include <cmath>
#include <cstddef>
#include <utility>

#if defined(__AVX__)
#include <immintrin.h>
#endif

namespace sorvanta {

// Padded rows and columns of each stage's circuits; the matrix ones are 0 for models without
// the cross-matrix.
struct RunShape
{
    int preRows, preColumns, postRows, postColumns, matrixRows, matrixColumns;

    bool operator==(const RunShape& o) const noexcept
    {
        return preRows == o.preRows && preColumns == o.preColumns && postRows == o.postRows
               && postColumns == o.postColumns && matrixRows == o.matrixRows && matrixColumns == o.matrixColumns;
    }
};

// A circuit as the stage loops see it.
struct RunCircuit
{
    LinearCircuit* circuit; // stepped through its own kernel pointers by the general loop
    double* state;          // its state: what the unrolled loops step in place
    const double* packed;   // its packed matrix
};

// One channel's circuits and delay line for a run of samples.
struct RunChannel
{
    RunCircuit pre;
    RunCircuit post;
    RunCircuit matrix; // the cross-matrix variant in use (the matrix model only)
    float* line;       // delayLineLength samples
    int start;         // the slot written by the run's first sample; the caller advances it
    double inputGain;
    double wetGain;
    double drive;
    double outputGain;
};

struct RunArgs
{
    const float* inL;
    const float* inR;
    const double* delayL;
    const double* delayR;
    float* outL;
    float* outR;
    int n;
    double dryLevel;
    double wetLevel;
    double matrixGain;
    DelayLineVectorReader reader;
    RunChannel left;
    RunChannel right;
    // The set's circuits packed for stepping both channels side by side (see SideBySideSteps),
    // in the layout of the run chosen for it; null when that run is not a side-by-side one.
    const double* sideBySidePre;
    const double* sideBySidePost;
    const double* sideBySideMatrix;
};

struct FixedRun
{
    RunShape shape;
    RunFunction run;
};

// One per model, J60, CEX, CLONE (standard and vintage alike), then DIMD, for the sizes in
// NetlistShapes.h.
inline constexpr int fixedRunCount = numModels;
using FixedRunList = FixedRun[fixedRunCount];

// Per model, the run that steps both channels side by side with the zeros of NetlistShapes.h
// skipped; it serves a set only when both channels' circuits have exactly those shapes.
using SideBySideRunList = RunFunction[numModels];

// Doubles of packed matrix each circuit needs for any side-by-side layout.
constexpr int sideBySideCapacity(int rows, int columns) noexcept
{
    return 2 * (rows + 1) * columns;
}

#if SORVANTA_X86_KERNELS
// Defined in files of their own, built with those instruction sets; use only after checking.
namespace avx2 {
const FixedRunList& fixedRuns() noexcept;
const SideBySideRunList& sideBySideRuns() noexcept;
}
namespace avx512 {
const FixedRunList& fixedRuns() noexcept;
}
#endif

namespace {

// Reads at least this far behind the write touch only slots already written by the run.
constexpr double minRunDelay = 3.0;
// Writes of a whole run ahead of a read must not reach the oldest of its six taps.
constexpr double maxRunDelay = static_cast<double>(delayLineLength - ChorusEngine::blockRun - 8);

// Steps through each circuit's own kernel pointer: any size.
struct GeneralSteps
{
    explicit GeneralSteps(const RunArgs&) noexcept {}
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
    explicit FixedSteps(const RunArgs&) noexcept {}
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

    explicit SideBySideSteps(const RunArgs& a) noexcept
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

// The stages go into the loop that interleaves them whatever the compiler's size estimate says.
#if defined(__GNUC__)
#define SORVANTA_INLINE_STAGE __attribute__((always_inline))
#else
#define SORVANTA_INLINE_STAGE
#endif

template <typename Steps, bool CrossMatrix>
void runStages(const RunArgs& args) noexcept
{
    constexpr int blockRun = ChorusEngine::blockRun;
    const float* inL = args.inL;
    const float* inR = args.inR;
    float* outL = args.outL;
    float* outR = args.outR;
    const int n = args.n;
    const double dryLevel = args.dryLevel;
    const double wetLevel = args.wetLevel;

    const double wetScale = CrossMatrix ? 1.0 : wetLevel;
    const RunChannel& left = args.left;
    const RunChannel& right = args.right;
    float* lineL = left.line;
    float* lineR = right.line;
    const int startL = left.start;
    const int startR = right.start;
    const double boostLevel = matrixBoostLevel(dryLevel, wetLevel);
    const double matrixGain = args.matrixGain;
    Steps steps(args);

    // Input-stage outputs (toLine, dry) of two runs: the one being finished and the one
    // being started.
    double stageL[2][blockRun][2];
    double stageR[2][blockRun][2];
    double delayedL[blockRun];
    double delayedR[blockRun];

    // Input stage of sample i (within the whole call), into buffer b: a chain from sample to
    // sample that nothing later in the sample feeds back into.
    auto inputStage = [&](int i, int b) SORVANTA_INLINE_STAGE {
        const int j = i % blockRun;
        const double u[2] = {static_cast<double>(inL[i]) * left.inputGain, static_cast<double>(inR[i]) * right.inputGain};
        stageL[b][j][dry] = 0.0; // stays 0 when the input stage has no dry tap
        stageR[b][j][dry] = 0.0;
        steps.template pre<1, CrossMatrix ? 1 : 2>(left.pre, &u[0], stageL[b][j], right.pre, &u[1], stageR[b][j]);
    };

    // The saturating writes of a run's input-stage outputs, kept out of the stage loops and done
    // for the whole run at once (see Saturation.h): the library tanh, where it is still needed,
    // branches on its argument, and a mispredicted branch inside the stage loops would throw
    // away the overlapped circuit work of the neighbouring samples.
    auto writeRun = [&](int runStart, int length, int b) {
        static_assert(blockRun <= 64, "saturationTanhRun takes up to 64 values");
        double xL[blockRun];
        double xR[blockRun];
        for (int j = 0; j < length; ++j)
        {
            xL[j] = left.drive * stageL[b][j][toLine];
            xR[j] = right.drive * stageR[b][j][toLine];
        }
        saturationTanhRun(xL, length);
        saturationTanhRun(xR, length);
        for (int j = 0; j < length; ++j)
        {
            lineL[(startL + runStart + j) & delayLineMask] = static_cast<float>(xL[j] / left.drive);
            lineR[(startR + runStart + j) & delayLineMask] = static_cast<float>(xR[j] / right.drive);
        }
    };

    // Output stage and cross-matrix of sample i, from buffer b and the run's reads.
    auto outputStage = [&](int i, int b) SORVANTA_INLINE_STAGE {
        const int j = i % blockRun;
        const double postL[2] = {delayedL[j] * left.wetGain * wetScale, stageL[b][j][dry] * dryLevel};
        const double postR[2] = {delayedR[j] * right.wetGain * wetScale, stageR[b][j][dry] * dryLevel};
        double wet[2] = {0.0, 0.0};
        steps.template post<CrossMatrix ? 1 : 2, 1>(left.post, postL, &wet[0], right.post, postR, &wet[1]);
        wet[0] *= left.outputGain;
        wet[1] *= right.outputGain;

        if constexpr (!CrossMatrix)
        {
            outL[i] = static_cast<float>(wet[0]);
            outR[i] = static_cast<float>(wet[1]);
        }
        else
        {
            const double x[2] = {static_cast<double>(inL[i]), static_cast<double>(inR[i])};
            double inputs[2][4];
            matrixInputs(x, wet, dryLevel, wetLevel, boostLevel, inputs);
            double out[2];
            steps.template matrix<4, 1>(left.matrix, inputs[0], &out[0], right.matrix, inputs[1], &out[1]);
            outL[i] = static_cast<float>(out[0] * matrixGain);
            outR[i] = static_cast<float>(out[1] * matrixGain);
        }
    };

    // Software pipelining over runs: run r's reads come after its writes and before run r + 1
    // writes anything, so each read sees exactly the slots the sample-by-sample order had
    // written; then run r's output stages and run r + 1's input stages share one loop, two
    // independent chains the processor overlaps.
    const int firstRun = n < blockRun ? n : blockRun;
    for (int i = 0; i < firstRun; ++i)
        inputStage(i, 0);
    writeRun(0, firstRun, 0);
    for (int runStart = 0, b = 0; runStart < n; runStart += blockRun, b ^= 1)
    {
        const int length = n - runStart < blockRun ? n - runStart : blockRun;
        readDelayLineRun(args.reader, lineL, (startL + runStart) & delayLineMask, args.delayL + runStart, length,
                         delayedL);
        readDelayLineRun(args.reader, lineR, (startR + runStart) & delayLineMask, args.delayR + runStart, length,
                         delayedR);

        const int nextStart = runStart + blockRun;
        const int nextLength = nextStart >= n ? 0 : (n - nextStart < blockRun ? n - nextStart : blockRun);
        for (int j = 0; j < length; ++j)
        {
            if (j < nextLength)
                inputStage(nextStart + j, b ^ 1);
            outputStage(runStart + j, b);
        }
        writeRun(nextStart, nextLength, b ^ 1);
    }
    steps.finish();
}
#undef SORVANTA_INLINE_STAGE

template <int Width, bool CrossMatrix, int PreRows, int PreColumns, int PostRows, int PostColumns,
          int MatrixRows = 0, int MatrixColumns = 0>
constexpr FixedRun fixedRun() noexcept
{
    return {{PreRows, PreColumns, PostRows, PostColumns, MatrixRows, MatrixColumns},
            &runStages<FixedSteps<Width, PreRows, PreColumns, PostRows, PostColumns, MatrixRows, MatrixColumns>,
                       CrossMatrix>};
}

// The loop for the sizes of a model's netlists (NetlistShapes.h), their rows padded as the
// circuits pack them.
template <int Width, bool CrossMatrix, const ModelShape& Model>
constexpr FixedRun fixedRunFor() noexcept
{
    return fixedRun<Width, CrossMatrix, padRows(Model.pre.rowCount()), Model.pre.columnCount(),
                    padRows(Model.post.rowCount()), Model.post.columnCount(),
                    CrossMatrix ? padRows(Model.matrix.rowCount()) : 0, CrossMatrix ? Model.matrix.columnCount() : 0>();
}

// Width as for pairProduct. A model whose netlist changes size simply finds no entry here and
// takes the general loop, with the same bits.
template <int Width>
struct FixedRuns
{
    static constexpr FixedRunList list = {
        fixedRunFor<Width, false, j60Shape>(),
        fixedRunFor<Width, false, cexShape>(),
        fixedRunFor<Width, false, cloneShape>(),
        fixedRunFor<Width, true, dimdShape>(),
    };
};

#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
template <int Width, bool CrossMatrix, const ModelShape& Model>
constexpr RunFunction sideBySideRun() noexcept
{
    return &runStages<SideBySideSteps<Width, Model.pre, Model.post, Model.matrix>, CrossMatrix>;
}

// Width 2 or 4: one or two rows of both channels per vector.
template <int Width>
struct SideBySideRuns
{
    static constexpr SideBySideRunList list = {
        sideBySideRun<Width, false, j60Shape>(),
        sideBySideRun<Width, false, cexShape>(),
        sideBySideRun<Width, false, cloneShape>(),
        sideBySideRun<Width, true, dimdShape>(),
    };
};
#endif

} // namespace
} // namespace sorvanta
