/*
 * Matches each circuit set of the engine to a stage loop built for its sizes and zero pattern,
 * then feeds audio blocks to the loop found. chooseRunFunctions does the matching ahead of time:
 * it fills unrolledRuns and sideBySideRuns, one entry per set, and packs coefficients into
 * sideBySidePacked. processBlock only looks these up, so the choice has to be made again after
 * circuits change size or coefficients. It splits the block by its delays, passes each stretch
 * that qualifies to the loop in a RunArgs, and sends the rest through processSample.
 */
#include "dsp/engine/ChorusEngine.h"

#include "dsp/delay/DelayLineRun.h"
#include "dsp/delay/FractionalDelay.h"
#include "dsp/engine/ChorusRunStages.h"
#include "dsp/models/ModelCircuits.h"
#include "dsp/models/NetlistShapes.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The block path's dispatch: which samples can go through the stage loops of ChorusRunStages.h,
// and which loop (unrolled for the model's sizes, or general) takes them.

namespace sorvanta {
namespace {

// Every delay of the run within the stage loops' range (false for NaN).
bool runDelaysInRange(const double* delays, int n) noexcept
{
    int i = 0;
    bool ok = true;
#if defined(__SSE2__)
    // Two at a time: the compiler leaves this reduction scalar, a compare and a flag per delay.
    const __m128d lowest = _mm_set1_pd(minRunDelay);
    const __m128d highest = _mm_set1_pd(maxRunDelay);
    // Comparing a number with itself sets all bits in both lanes, the neutral start for the ANDs
    // below. With n below 2 the mask still comes out as 3.
    __m128d inside = _mm_cmpeq_pd(lowest, lowest);
    for (; i + 2 <= n; i += 2)
    {
        const __m128d d = _mm_loadu_pd(delays + i);
        // Ordered compares give zero for NaN, so one NaN clears its lane for good.
        inside = _mm_and_pd(inside, _mm_and_pd(_mm_cmpge_pd(d, lowest), _mm_cmple_pd(d, highest)));
    }
    ok = _mm_movemask_pd(inside) == 3;
#endif
    // Takes the odd last delay after the pairs, or the whole run without SSE2. An empty run
    // returns true.
    for (; i < n; ++i)
        ok &= delays[i] >= minRunDelay && delays[i] <= maxRunDelay;
    return ok;
}

// The run loops step the circuits with these input and output counts unrolled; a set built
// otherwise takes the sample-by-sample path.
bool hasRunShape(const CircuitSet& set, bool crossMatrix) noexcept
{
    // Without the cross-matrix the input stage gives two outputs, the line feed and the dry tap,
    // and the output stage takes both. With it the dry signal enters at the matrix instead, so one
    // connection is left.
    const int taps = crossMatrix ? 1 : 2;
    return set.pre.numInputs == 1 && set.pre.numOutputs == taps && set.post.numInputs == taps
           && set.post.numOutputs == 1;
}

bool matrixHasRunShape(const LinearCircuit& matrix) noexcept
{
    return matrix.numInputs == 4 && matrix.numOutputs == 1;
}

int columnsOf(const LinearCircuit& c) noexcept
{
    // The system matrix has one column per state followed by one per input, so this is also its
    // row stride.
    return c.numStates + c.numInputs;
}

RunShape shapeOf(const ChorusChannel& ch, int setIndex) noexcept
{
    const CircuitSet& set = ch.sets[static_cast<std::size_t>(setIndex)];
    // The matrix sizes stay 0 for the other models, as in the table entries built without a
    // cross-matrix, so those compare equal.
    RunShape shape {set.pre.paddedRowCount(), columnsOf(set.pre), set.post.paddedRowCount(), columnsOf(set.post), 0, 0};
    // Sets are stored as all models in standard form, then all models in vintage form, so the
    // remainder gives the model for both halves.
    if (setIndex % numModels == matrixModel)
    {
        shape.matrixRows = ch.matrixCircuits[0].paddedRowCount();
        shape.matrixColumns = columnsOf(ch.matrixCircuits[0]);
        // A row count of -1 equals no table entry, which sends the set to the general loop.
        for (const LinearCircuit& m : ch.matrixCircuits)
            if (m.paddedRowCount() != shape.matrixRows || columnsOf(m) != shape.matrixColumns)
                shape.matrixRows = -1; // variants of different sizes: no single unrolled loop
    }
    return shape;
}

RunCircuit runCircuit(LinearCircuit& circuit) noexcept
{
    // These pointers borrow the circuit's own storage, so the result is good only while that
    // storage stays in place.
    return {&circuit, circuit.state.data(), circuit.packedData()};
}

// The channel's circuits for this set and cross-matrix variant, from its current write slot.
RunChannel runChannel(ChorusChannel& ch, std::size_t setIndex, std::size_t variant) noexcept
{
    // The write index and gains are copied by value, so a RunChannel describes one stretch only
    // and has to be built again once writeIndex has moved.
    CircuitSet& set = ch.sets[setIndex];
    return {runCircuit(set.pre), runCircuit(set.post), runCircuit(ch.matrixCircuits[variant]),
            ch.delayLine.data(), ch.writeIndex, set.inputGain, set.wetGain, set.drive, set.outputGain};
}

// Both channels' circuit (of that shape), packed as SideBySideCircuit reads it: for each column,
// each group of width / 2 result slots, the coefficients [left r, right r, left r', right r', ...]
// of the rows the shape keeps in those slots.
void packSideBySide(const LinearCircuit& left, const LinearCircuit& right, const CircuitShape& shape, int width,
                    double* out) noexcept
{
    const int columns = shape.columnCount();
    // Each row takes two lanes, one per channel. With width 4, lanes 0 to 3 hold left slot 0,
    // right slot 0, left slot 1, right slot 1; with width 2 a vector holds a single slot.
    const int rowsPerVector = width / 2;
    const int slots = shape.slotCount(rowsPerVector);
    for (int c = 0; c < columns; ++c)
        for (int first = 0; first < slots; first += rowsPerVector)
            for (int lane = 0; lane < width; ++lane)
            {
                // A negative row marks a slot the shape leaves empty. It is filled with 0.0 so
                // that every vector still has its full width.
                const int r = shape.rowInSlot(first + lane / 2, rowsPerVector);
                const LinearCircuit& source = lane % 2 == 0 ? left : right;
                *out++ = r >= 0 ? source.systemMatrix[static_cast<std::size_t>(r * columns + c)] : 0.0;
            }
}

// The circuit is compiled to exactly this size, and its coefficients are zero wherever the shape
// says so.
bool hasShape(const LinearCircuit& c, const CircuitShape& shape) noexcept
{
    // The sizes must agree before the loop below runs, because it indexes the matrix with the
    // shape's row and column counts.
    if (c.numStates != shape.states || c.numInputs != shape.inputs || c.numOutputs != shape.outputs)
        return false;
    const int columns = shape.columnCount();
    // The side-by-side loops skip these places, so a single nonzero coefficient there would be
    // dropped from the sum and change the output.
    for (int r = 0; r < shape.rowCount(); ++r)
        for (int col = 0; col < columns; ++col)
            if (!shape.uses(r, col) && c.systemMatrix[static_cast<std::size_t>(r * columns + col)] != 0.0)
                return false;
    return true;
}

// Lanes of the side-by-side loops of this instruction set, and the loops; none where it has none.
int sideBySideWidth(KernelIsa isa) noexcept
{
#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
    if (kernelIsaAvailable(isa))
        switch (isa)
        {
        case KernelIsa::baseline: return 2;
#if SORVANTA_X86_KERNELS
        case KernelIsa::avx2: return 4;
#endif
        // AVX-512 ends here too and returns 0, so that instruction set uses the per-channel
        // unrolled loops.
        default: break;
        }
#else
    (void) isa;
#endif
    return 0;
}

const SideBySideRunList* sideBySideRunsFor(KernelIsa isa) noexcept
{
    switch (sideBySideWidth(isa))
    {
#if defined(__GNUC__) && !SORVANTA_PORTABLE_KERNELS
    case 2: return &SideBySideRuns<2>::list;
#if SORVANTA_X86_KERNELS
    case 4: return &avx2::sideBySideRuns();
#endif
#endif
    default: return nullptr;
    }
}

const FixedRunList& fixedRunsFor(KernelIsa isa) noexcept
{
    // An instruction set the processor lacks falls through to the width 1 list at the end, so the
    // caller always gets a usable table.
    if (kernelIsaAvailable(isa))
        switch (isa)
        {
        case KernelIsa::portable: break;
        case KernelIsa::baseline: return FixedRuns<2>::list;
#if SORVANTA_X86_KERNELS
        case KernelIsa::avx2: return avx2::fixedRuns();
        case KernelIsa::avx512: return avx512::fixedRuns();
#else
        case KernelIsa::avx2:
        case KernelIsa::avx512: break;
#endif
        }
    return FixedRuns<1>::list;
}

} // namespace

// Tries the side-by-side loop first for each set, then an unrolled loop of matching size, and
// otherwise stores null, which processBlock reads as the general loop. Side-by-side sets run from
// copied coefficients, so later changes to a circuit's matrix reach them only through another
// call.
void ChorusEngine::chooseRunFunctions(KernelIsa isa) noexcept
{
    runIsa = isa;
    const FixedRunList& list = fixedRunsFor(isa);
    const SideBySideRunList* sideBySide = sideBySideAllowed ? sideBySideRunsFor(isa) : nullptr;
    const int width = sideBySideWidth(isa);
    // The buffer is cut into equal slots: set k has its input stage in slot 2k and its output
    // stage in slot 2k + 1, and the two matrix variants follow all the sets. Set 3, for example,
    // uses slots 6 and 7. A buffer of another size, such as an empty one, rules out side-by-side
    // runs.
    const std::size_t expectedSize = static_cast<std::size_t>(2 * ChorusChannel::numSets + 2) * sideBySideSlot;

    // Both cross-matrix variants are packed when the model that uses them matches its shapes.
    const auto& matrixL = channels[0].matrixCircuits;
    const auto& matrixR = channels[1].matrixCircuits;
    bool matricesPacked = false;

    for (int k = 0; k < ChorusChannel::numSets; ++k)
    {
        const auto index = static_cast<std::size_t>(k);
        const int m = k % numModels;
        const CircuitSet& left = channels[0].sets[index];
        const CircuitSet& right = channels[1].sets[index];
        const ModelShape& netlist = *modelShapes[m];

        bool sideBySideFits = sideBySide != nullptr && sideBySidePacked.size() == expectedSize
                              && hasShape(left.pre, netlist.pre) && hasShape(right.pre, netlist.pre)
                              && hasShape(left.post, netlist.post) && hasShape(right.post, netlist.post);
        // The variant is picked per block from the voice, so every variant must fit on both
        // channels before the set can use this loop.
        if (m == matrixModel)
            for (std::size_t v = 0; v < matrixL.size(); ++v)
                sideBySideFits = sideBySideFits && hasShape(matrixL[v], netlist.matrix)
                                 && hasShape(matrixR[v], netlist.matrix);
        if (sideBySideFits)
        {
            packSideBySide(left.pre, right.pre, netlist.pre, width, sideBySidePacked.data() + (2 * index) * sideBySideSlot);
            packSideBySide(left.post, right.post, netlist.post, width,
                           sideBySidePacked.data() + (2 * index + 1) * sideBySideSlot);
            // The standard and vintage sets of this model share the same matrix circuits, so one
            // packing per call serves both.
            if (m == matrixModel && !matricesPacked)
            {
                for (std::size_t v = 0; v < matrixL.size(); ++v)
                    packSideBySide(matrixL[v], matrixR[v], netlist.matrix, width,
                                   sideBySidePacked.data() + (2 * ChorusChannel::numSets + v) * sideBySideSlot);
                matricesPacked = true;
            }
            unrolledRuns[index] = (*sideBySide)[m];
            // The flag tells processBlock to pass the packed matrices along; without it the loop
            // would get null pointers.
            sideBySideRuns[index] = true;
            continue;
        }

        const RunShape shape = shapeOf(channels[0], k);
        RunFunction chosen = nullptr;
        // One loop steps both channels with a single set of compiled-in sizes, so the channels
        // have to agree. The search goes by size and not by model.
        if (shape == shapeOf(channels[1], k))
            for (const FixedRun& entry : list)
                if (entry.shape == shape)
                    chosen = entry.run;
        unrolledRuns[index] = chosen;
        sideBySideRuns[index] = false;
    }
}

// Switching off only clears the tables and leaves no lasting setting: the next chooseRunFunctions
// call, including one made by useSideBySideRuns, fills them again.
void ChorusEngine::useUnrolledRuns(bool on) noexcept
{
    if (on)
        chooseRunFunctions(runIsa);
    else
    {
        unrolledRuns.fill(nullptr);
        sideBySideRuns.fill(false);
    }
}

void ChorusEngine::useSideBySideRuns(bool on) noexcept
{
    // Unlike the switch above, this setting is kept and honoured by every later choice.
    sideBySideAllowed = on;
    chooseRunFunctions(runIsa);
}

bool ChorusEngine::runsSideBySide(int modelIndex, bool vintageSet) const noexcept
{
    return sideBySideRuns[static_cast<std::size_t>(modelIndex + (vintageSet ? numModels : 0))];
}

bool ChorusEngine::hasUnrolledRuns(int modelIndex, bool vintageSet) const noexcept
{
    // Also true for side-by-side sets, since their loops are stored in the same table.
    return unrolledRuns[static_cast<std::size_t>(modelIndex + (vintageSet ? numModels : 0))] != nullptr;
}

void ChorusEngine::processBlock(const float* inL, const float* inR, const double* delayL, const double* delayR,
                                float* outL, float* outR, int n, double dryLevel, double wetLevel) noexcept
{
    const bool crossMatrix = model == matrixModel;
    const auto setIndex = static_cast<std::size_t>(model + (vintage ? numModels : 0));
    const std::size_t variant = voice == 3 ? 1 : 0;
    // Both channels must have the input and output counts the stage loops are written for. If
    // either does not, the whole block goes sample by sample, whatever its delays.
    bool runsPossible = true;
    for (const ChorusChannel& ch : channels)
        runsPossible = runsPossible && hasRunShape(ch.sets[setIndex], crossMatrix)
                       && (!crossMatrix || matrixHasRunShape(ch.matrixCircuits[variant]));

    RunFunction run = unrolledRuns[setIndex];
    const bool sideBySide = sideBySideRuns[setIndex];
    // Null means no loop was built for these sizes. The general steps take the sizes at run time,
    // but the cross-matrix is still a compile-time choice.
    if (run == nullptr)
        run = crossMatrix ? &runStages<GeneralSteps, true> : &runStages<GeneralSteps, false>;

    // Consecutive runs whose delays allow it go through the stage loops together; any other run
    // goes sample by sample.
    int start = 0;
    while (start < n)
    {
        int end = start;
        while (runsPossible && end < n)
        {
            // Delays are checked in pieces of blockRun, the same pieces the stage loop cuts from
            // the stretch's start, with a shorter one at the block's end. If only the second of
            // three pieces fails, the first goes through the loop, the second sample by sample,
            // and the third through the loop again.
            const int length = n - end < blockRun ? n - end : blockRun;
            if (!runDelaysInRange(delayL + end, length) || !runDelaysInRange(delayR + end, length))
                break;
            end += length;
        }
        if (end > start)
        {
            const RunArgs args {inL + start,
                                inR + start,
                                delayL + start,
                                delayR + start,
                                outL + start,
                                outR + start,
                                end - start,
                                dryLevel,
                                wetLevel,
                                matrixGain,
                                delayVectorReader,
                                runChannel(channels[0], setIndex, variant),
                                runChannel(channels[1], setIndex, variant),
                                sideBySide ? sideBySideMatrixFor(static_cast<int>(2 * setIndex)) : nullptr,
                                sideBySide ? sideBySideMatrixFor(static_cast<int>(2 * setIndex + 1)) : nullptr,
                                sideBySide ? sideBySideMatrixFor(2 * ChorusChannel::numSets + static_cast<int>(variant))
                                           : nullptr};
            run(args);
            // The loop worked from a copy of the write index, so it is advanced here, before the
            // next stretch or processSample uses it. The mask wraps it: were the mask 1023, index
            // 1000 plus 64 samples would give 40.
            for (ChorusChannel& ch : channels)
                ch.writeIndex = (ch.writeIndex + end - start) & delayLineMask;
            start = end;
            continue;
        }
        // Only the failing piece is done this way, after which the outer loop tries the stage
        // loops again.
        const int length = n - start < blockRun ? n - start : blockRun;
        for (int i = start; i < start + length; ++i)
        {
            const StereoSample y = processSample(inL[i], inR[i], delayL[i], delayR[i], dryLevel, wetLevel);
            outL[i] = y.left;
            outR[i] = y.right;
        }
        start += length;
    }
}

} // namespace sorvanta
