#pragma once

#include "dsp/models/CircuitSet.h"
#include "dsp/circuit/LinearCircuit.h"
#include "dsp/models/Models.h"

namespace sorvanta {

// Per-model constants shared by the standard and vintage circuit sets.
struct ModelVoicing
{
    double standardCapScale; // the standard set's warped capacitors are this times the vintage ones
    double inputGain;
    double wetGain;
    double drive;
};

// model: 0 ... numModels - 1.
const ModelVoicing& modelVoicing(int model) noexcept;

// Replaces both circuits of the set with the netlists of this model and voicing, compiled at
// sampleRate with kernels of the given instruction set, and sets its gains (outputGain back to 1,
// awaiting calibration). Allocates.
void buildCircuitSet(CircuitSet& set, int model, double sampleRate, bool vintage, KernelIsa isa = defaultKernelIsa());

// Replaces the circuit with the cross-channel matrix. Variant 1 differs from variant 0 only in the
// gain resistor of the band-pass stage. Inputs: own dry, own wet, other wet, own dry (level
// fixed by the caller); one output. Allocates.
void buildMatrixCircuit(LinearCircuit& circuit, int variant, double sampleRate, KernelIsa isa = defaultKernelIsa());

// The two helpers below are shared with the block loops built for each instruction set, so they
// have internal linkage: every file compiles its own copy, for its own target.
namespace {

// The level of the matrix's fourth input, the dry boost, for these dry and wet levels.
inline double matrixBoostLevel(double dryLevel, double wetLevel) noexcept
{
    return 3.0 * (1.0 - dryLevel) + 5.5 * wetLevel;
}

// The inputs of both channels' matrices from the dry inputs x and the output stages' wet signals.
inline void matrixInputs(const double x[2], const double wet[2], double dryLevel, double wetLevel, double boostLevel,
                         double inputs[2][4]) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        const int other = 1 - c;
        inputs[c][0] = x[c] * dryLevel;
        inputs[c][1] = wet[c] * wetLevel;
        inputs[c][2] = wet[other] * wetLevel;
        inputs[c][3] = x[c] * boostLevel;
    }
}

} // namespace

} // namespace sorvanta
