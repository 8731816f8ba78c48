#pragma once

#include "dsp/models/CircuitSet.h"
#include "dsp/circuit/LinearCircuit.h"

#include <array>
#include <cstddef>
#include <vector>

namespace sorvanta {

struct StereoSample
{
    float left;
    float right;
};

// One channel of the chorus: its delay line and its own copies of every circuit, so the two
// channels never share state.
struct ChorusChannel
{
    static constexpr int numSets = 8; // set k serves model k % 4; 0-3 standard, 4-7 vintage

    std::vector<float> delayLine; // delayLineLength samples once prepared
    int writeIndex = 0;           // slot written by the current sample
    std::array<CircuitSet, numSets> sets;
    std::array<LinearCircuit, 2> matrixCircuits; // cross-matrix variants 0 and 1

    // Writes the input stage's output y through the soft saturation tanh(k y) / k (k = drive),
    // then returns the line read `delay` samples back with 6-point Lagrange interpolation.
    double delayStage(double y, double drive, double delay) noexcept;
};

struct RunArgs;

// One stretch of the block path, general or unrolled for one model's circuit sizes.
using RunFunction = void (*)(const RunArgs&);

// Stereo analog-modelled chorus. prepare() allocates; processSample() and reset() never do.
class ChorusEngine
{
public:
    // Written directly by the caller; reset() after changing model or vintage.
    int model = 0;        // 0 ... 3
    int voice = 0;        // voice 3 selects the second cross-matrix variant
    bool vintage = false;

    std::array<ChorusChannel, 2> channels; // left, right
    double matrixGain = 1.0;

    // Builds and calibrates every circuit for this sample rate, then resets.
    void prepare(double sampleRate);

    // Clears delay lines and circuit states; keeps gains and write positions.
    void reset() noexcept;

    // Delays are in samples. The driver passes dryLevel = wetLevel = 1; other levels select parts
    // of the signal path (for example wetLevel 0 leaves only the calibrated dry path).
    StereoSample processSample(float inL, float inR, double delayL, double delayR, double dryLevel,
                               double wetLevel) noexcept;

    // n samples at once, bit for bit what n calls of processSample give. Stages run over short
    // runs of samples so that independent work overlaps: the input stage never depends on the
    // output stage, and the delay line is read at least three samples behind the write. Runs
    // whose delays leave that range (below 3 samples, or near the line's length) take the
    // sample-by-sample path. The arrays may not overlap the outputs.
    void processBlock(const float* inL, const float* inR, const double* delayL, const double* delayR,
                      float* outL, float* outR, int n, double dryLevel, double wetLevel) noexcept;

    static constexpr int blockRun = 32; // samples per run of stages

    // Every circuit's step kernel and the block path's reads take this instruction set (when
    // available; otherwise the plain variant). prepare() takes defaultKernelIsa().
    void useKernelIsa(KernelIsa isa) noexcept;

    // True when the block path steps this model and voicing with its stage sizes unrolled (the
    // sizes of every model netlist are); otherwise it takes the general loop, with the same bits.
    bool hasUnrolledRuns(int model, bool vintage) const noexcept;

    // True when those unrolled loops step both channels side by side in one vector, skipping the
    // netlist's structural zeros (instruction sets with such loops; see NetlistShapes.h).
    bool runsSideBySide(int model, bool vintage) const noexcept;

    // The unrolled loops where they exist (the default), or the general loop for every set; the
    // choice exists so that each can be checked against the other. Kept until prepare().
    void useUnrolledRuns(bool on) noexcept;

    // With false, the unrolled loops step each channel on its own even where side-by-side loops
    // exist: the loops a netlist whose shape no longer matches would take. Kept until prepare().
    void useSideBySideRuns(bool on) noexcept;

private:
    // Picks, per circuit set, the block loop built for its sizes in this instruction set.
    void chooseRunFunctions(KernelIsa isa) noexcept;

    int (*delayVectorReader)(const float*, int, const double*, int, double*) = nullptr;
    std::array<RunFunction, ChorusChannel::numSets> unrolledRuns {}; // null: the general loop
    std::array<bool, ChorusChannel::numSets> sideBySideRuns {};     // unrolledRuns[k] is side by side
    bool sideBySideAllowed = true;

    // Both channels' matrices packed for the side-by-side loops: per set its input and output
    // stage, then the two cross-matrix variants; sized at prepare, filled when a loop is chosen.
    static constexpr int sideBySideSlot = 2 * (16 + 1) * 16; // any circuit up to 16 x 16
    std::vector<double> sideBySidePacked;
    const double* sideBySideMatrixFor(int slot) const noexcept
    {
        return sideBySidePacked.data() + static_cast<std::size_t>(slot) * sideBySideSlot;
    }
    KernelIsa runIsa = KernelIsa::portable;                          // what chooseRunFunctions took
};

} // namespace sorvanta
