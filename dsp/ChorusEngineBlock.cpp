/*
 * Splits a block of stereo samples into stretches that one stage-loop call can take and stretches
 * that go through processSample. chooseRunFunctions matches the sizes of each circuit set against
 * a list of unrolled loops and keeps the result in unrolledRuns, which processBlock indexes by
 * model and vintage flag. The table reflects the circuit sizes at the time of that choice. Both
 * routes work on the same delay lines, write indices and circuit states, so they can alternate
 * within a block.
 */
#include "dsp/ChorusEngine.h"

#include "dsp/ChorusRunStages.h"
#include "dsp/DelayLineRun.h"
#include "dsp/FractionalDelay.h"
#include "dsp/ModelCircuits.h"

#include <cstddef>

// The block path's dispatch: which samples can go through the stage loops of ChorusRunStages.h,
// and which loop (unrolled for the model's sizes, or general) takes them.

namespace sorvanta {
namespace {

// Both limits are inclusive, and an empty run passes.
bool runDelaysInRange(const double* delays, int n) noexcept
{
    bool ok = true;
    for (int i = 0; i < n; ++i)
        ok &= delays[i] >= minRunDelay && delays[i] <= maxRunDelay; // false for NaN
    return ok;
}

// The run loops step the circuits with these input and output counts unrolled; a set built
// otherwise takes the sample-by-sample path.
bool hasRunShape(const CircuitSet& set, bool crossMatrix) noexcept
{
    // Without the cross-matrix, the input stage has a second output, the dry tap, which the output
    // stage mixes with the delayed signal. With it, dry joins only in the matrix, so one tap is
    // left.
    const int taps = crossMatrix ? 1 : 2;
    return set.pre.numInputs == 1 && set.pre.numOutputs == taps && set.post.numInputs == taps
           && set.post.numOutputs == 1;
}

// The four inputs are those processSample builds: own dry, own wet, other wet and boosted dry.
bool matrixHasRunShape(const LinearCircuit& matrix) noexcept
{
    return matrix.numInputs == 4 && matrix.numOutputs == 1;
}

// Each state and each input takes one matrix column, so 5 states and 2 inputs give 7.
int columnsOf(const LinearCircuit& c) noexcept
{
    return c.numStates + c.numInputs;
}

RunShape shapeOf(const ChorusChannel& ch, int setIndex) noexcept
{
    const CircuitSet& set = ch.sets[static_cast<std::size_t>(setIndex)];
    RunShape shape {set.pre.paddedRowCount(), columnsOf(set.pre), set.post.paddedRowCount(), columnsOf(set.post), 0, 0};
    // The remainder drops the vintage offset: sets 3 and 7 both give model 3, so both include the
    // matrix sizes. Other sets keep zeros there.
    if (setIndex % numModels == matrixModel)
    {
        shape.matrixRows = ch.matrixCircuits[0].paddedRowCount();
        shape.matrixColumns = columnsOf(ch.matrixCircuits[0]);
        for (const LinearCircuit& m : ch.matrixCircuits)
            if (m.paddedRowCount() != shape.matrixRows || columnsOf(m) != shape.matrixColumns)
                shape.matrixRows = -1; // variants of different sizes: no single unrolled loop
    }
    return shape;
}

// The pointers refer to the circuit's own storage, so the view must not outlive a rebuild of the
// circuit.
RunCircuit runCircuit(LinearCircuit& circuit) noexcept
{
    return {&circuit, circuit.state.data(), circuit.packedData()};
}

// The channel's circuits for this set and cross-matrix variant, from its current write slot.
RunChannel runChannel(ChorusChannel& ch, std::size_t setIndex, std::size_t variant) noexcept
{
    CircuitSet& set = ch.sets[setIndex];
    return {runCircuit(set.pre), runCircuit(set.post), runCircuit(ch.matrixCircuits[variant]),
            ch.delayLine.data(), ch.writeIndex, set.inputGain, set.wetGain, set.drive, set.outputGain};
}

const FixedRunList& fixedRunsFor(KernelIsa isa) noexcept
{
    // Availability comes first because the AVX lists hold code the processor may be unable to
    // execute. An unavailable set, or one with no list in this build, ends at the FixedRuns<1>
    // list.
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

void ChorusEngine::chooseRunFunctions(KernelIsa isa) noexcept
{
    // Kept as requested, even if unavailable, so that useUnrolledRuns can repeat the same choice
    // later.
    runIsa = isa;
    const FixedRunList& list = fixedRunsFor(isa);
    for (int k = 0; k < ChorusChannel::numSets; ++k)
    {
        const RunShape shape = shapeOf(channels[0], k);
        RunFunction chosen = nullptr;
        // One call steps both channels, so their shapes must agree. On a mismatch, or with no
        // entry of this shape, the pointer stays null and processBlock takes the general loop.
        if (shape == shapeOf(channels[1], k))
            for (const FixedRun& entry : list)
                if (entry.shape == shape)
                    chosen = entry.run;
        unrolledRuns[static_cast<std::size_t>(k)] = chosen;
    }
}

// Switching off clears only the table; runIsa survives, so switching on again restores the earlier
// choice.
void ChorusEngine::useUnrolledRuns(bool on) noexcept
{
    if (on)
        chooseRunFunctions(runIsa);
    else
        unrolledRuns.fill(nullptr);
}

bool ChorusEngine::hasUnrolledRuns(int modelIndex, bool vintageSet) const noexcept
{
    return unrolledRuns[static_cast<std::size_t>(modelIndex + (vintageSet ? numModels : 0))] != nullptr;
}

void ChorusEngine::processBlock(const float* inL, const float* inR, const double* delayL, const double* delayR,
                                float* outL, float* outR, int n, double dryLevel, double wetLevel) noexcept
{
    const bool crossMatrix = model == matrixModel;
    const auto setIndex = static_cast<std::size_t>(model + (vintage ? numModels : 0));
    // Must pick the same variant as processSample, or the sound would change wherever the two
    // routes alternate.
    const std::size_t variant = voice == 3 ? 1 : 0;
    bool runsPossible = true;
    for (const ChorusChannel& ch : channels)
        runsPossible = runsPossible && hasRunShape(ch.sets[setIndex], crossMatrix)
                       && (!crossMatrix || matrixHasRunShape(ch.matrixCircuits[variant]));

    RunFunction run = unrolledRuns[setIndex];
    if (run == nullptr)
        run = crossMatrix ? &runStages<GeneralSteps, true> : &runStages<GeneralSteps, false>;

    // Consecutive runs whose delays allow it go through the stage loops together; any other run
    // goes sample by sample.
    int start = 0;
    // For example, with a blockRun of 32, n of 80 and a bad delay among samples 32 to 63, the
    // first pass runs 0 to 31 in one call, the second takes 32 to 63 singly, and the third runs
    // the last 16.
    while (start < n)
    {
        int end = start;
        while (runsPossible && end < n)
        {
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
                                runChannel(channels[1], setIndex, variant)};
            run(args);
            // The index moves on here by the whole stretch, wrapping through the mask: with a mask
            // of 4095, slot 4090 plus 16 samples gives 10. The loop below needs no such step,
            // since processSample advances the index itself.
            for (ChorusChannel& ch : channels)
                ch.writeIndex = (ch.writeIndex + end - start) & delayLineMask;
            start = end;
            continue;
        }
        // Only one run's length goes singly before the delays are tested again, so a bad stretch
        // does not hold back later ones. If the circuits lack the run shape, the entire block
        // passes through here.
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
