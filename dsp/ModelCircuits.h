#pragma once

#include "dsp/CircuitSet.h"
#include "dsp/LinearCircuit.h"

namespace sorvanta {

constexpr int numModels = 4; // "J60", "CEX", "CLONE", "DIMD"
constexpr int matrixModel = 3;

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
// sampleRate, and sets its gains (outputGain back to 1, awaiting calibration). Allocates.
void buildCircuitSet(CircuitSet& set, int model, double sampleRate, bool vintage);

// Replaces the circuit with the cross-channel matrix. Variant 1 differs from variant 0 only in the
// gain resistor of the band-pass stage. Inputs: own dry, own wet, other wet, own dry (level
// fixed by the caller); one output. Allocates.
void buildMatrixCircuit(LinearCircuit& circuit, int variant, double sampleRate);

} // namespace sorvanta
