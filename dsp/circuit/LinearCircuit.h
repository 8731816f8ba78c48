#pragma once

#include "dsp/circuit/StateSpaceKernel.h"

#include <algorithm>
#include <vector>

namespace sorvanta {

// A netlist of resistors, capacitors and ideal op-amps, compiled into a discrete state-space
// system that runs one sample at a time.
//
// Nodes are plain integers 0 ... nodeCount - 1 handed out by the code that builds the netlist
// (it reserves nodes by raising nodeCount); -1 is ground. Capacitor j becomes state j, so the
// order in which elements are added is part of the circuit's definition.
//
// Each capacitor is modelled by the trapezoidal rule as a conductance g in parallel with a
// current source x; the state vector holds these currents, updated as x <- 2 g v - x.
class LinearCircuit
{
public:
    struct Resistor
    {
        int a;
        int b;
        double ohms;
    };

    struct Capacitor
    {
        int a;
        int b;
        double farads;
        double warpHz; // frequency at which the bilinear transform is made exact (below 20 nF)
    };

    struct OpAmp
    {
        int out; // must not be ground
        int p;
        int n;
    };

    std::vector<Resistor> resistors;
    std::vector<Capacitor> capacitors;
    std::vector<OpAmp> opAmps;
    int nodeCount = 0;
    double warpHz = 14000.0; // given to capacitors added with addWarpedCapacitor

    int numStates = 0;
    int numInputs = 0;
    int numOutputs = 0;

    // (numStates + numOutputs) rows x (numStates + numInputs) columns, row-major.
    // Rows: next capacitor currents, then outputs. Columns: capacitor currents, then inputs.
    std::vector<double> systemMatrix;

    // Capacitor currents followed by the inputs of the current sample. After a step, the slots
    // past the capacitor currents hold that step's outputs until the next inputs arrive. Sized
    // to hold both numStates + numInputs values and a whole padded kernel result.
    std::vector<double> state;

    // Where a step writes its result when the kernel for this size cannot write over `state`
    // (circuits larger than the unrolled kernels); copied back into `state` afterwards.
    std::vector<double> scratch;

    void addResistor(int a, int b, double ohms);
    void addCapacitor(int a, int b, double farads);       // prewarped at 7000 Hz
    void addWarpedCapacitor(int a, int b, double farads); // prewarped at this circuit's warpHz
    void addOpAmp(int out, int p, int n);

    // Unity-gain Sallen-Key low-pass: c1 feeds back to the output, c2 goes to ground.
    // Reserves three new nodes and returns the output node.
    int addSallenKey(int in, double r1, double r2, double c1, double c2);

    // Builds systemMatrix for this sample rate and zeroes the state, with step kernels of the
    // given instruction set (the portable ones where it is not available). Allocates.
    // Each prewarp frequency is limited to 0.45 x sampleRate so that low sample rates still give
    // a stable system instead of a tangent at or past its pole.
    void compile(const std::vector<int>& inputNodes, const std::vector<int>& outputNodes,
                 double sampleRate, KernelIsa isa = defaultKernelIsa());

    // One sample: reads numInputs values, writes numOutputs values. Never allocates.
    void step(const double* inputs, double* outputs) noexcept
    {
        // Sizes in locals: the stores below are doubles, but the compiler would reload them.
        const int states = numStates;
        const int ins = numInputs;
        const int outs = numOutputs;

        double* s = state.data();
        for (int i = 0; i < ins; ++i)
            s[states + i] = inputs[i];
        kernel(packedMatrix.data(), s, states + ins, paddedRows, resultBuffer());
        settle();
        for (int r = 0; r < outs; ++r)
            outputs[r] = s[states + r];
    }

    // One sample of two circuits of the same shape (the left and right copies of a stage) at
    // once; each gets exactly the result of its own step(), in about the time of one.
    static void stepPair(LinearCircuit& a, const double* inputsA, double* outputsA, LinearCircuit& b,
                         const double* inputsB, double* outputsB) noexcept
    {
        const int states = a.numStates;
        const int ins = a.numInputs;
        const int outs = a.numOutputs;

        double* sa = a.state.data();
        double* sb = b.state.data();
        for (int i = 0; i < ins; ++i)
        {
            sa[states + i] = inputsA[i];
            sb[states + i] = inputsB[i];
        }
        a.pairKernel(a.packedMatrix.data(), sa, a.resultBuffer(), b.packedMatrix.data(), sb, b.resultBuffer(),
                     states + ins, a.paddedRows);
        a.settle();
        b.settle();
        for (int r = 0; r < outs; ++r)
        {
            outputsA[r] = sa[states + r];
            outputsB[r] = sb[states + r];
        }
    }

    void resetState() noexcept;

    // The kernels' view of systemMatrix: column-major, rows padded to whole vector groups.
    const double* packedData() const noexcept { return packedMatrix.data(); }
    int paddedRowCount() const noexcept { return paddedRows; }

    // Picks the instruction set of the step kernel after compile(); this exists so that every
    // variant can be checked against the others. Returns false, and keeps the
    // portable variant, when the requested one is not available.
    bool useKernelIsa(KernelIsa isa) noexcept;

private:
    std::vector<double> packedMatrix; // systemMatrix, column-major with padded rows
    int paddedRows = 0;
    StateSpaceKernel kernel = nullptr;
    StateSpacePairKernel pairKernel = nullptr;
    bool stepsInPlace = false; // the kernels write the new state over the old one

    double* resultBuffer() noexcept { return stepsInPlace ? state.data() : scratch.data(); }

    void settle() noexcept
    {
        if (!stepsInPlace)
            std::copy(scratch.begin(), scratch.end(), state.begin());
    }
};

} // namespace sorvanta
