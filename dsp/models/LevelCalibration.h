#pragma once

#include "dsp/models/CircuitSet.h"
#include "dsp/circuit/LinearCircuit.h"

namespace sorvanta {

// Level measurements at 1 kHz: a sine settles for 0.25 s, then its fundamental is measured over
// 0.1 s (a whole number of cycles at the common rates, so the quadrature sums reject the rest).
// Both leave the circuits' states non-zero; the caller resets them.

struct ToneLevel
{
    double twiceMagnitude = 0.0; // 2 sqrt(C^2 + S^2) of the quadrature sums
    int measuredSamples = 0;

    double amplitude() const noexcept { return twiceMagnitude / measuredSamples; }
};

// The set's dry path: input stage, its dry tap into the output stage. For the cross-matrix model,
// whose output stage has no dry input, the input stage's delay-line output goes straight into
// the output stage instead (no delay, saturation or wet gain).
ToneLevel measureDryPath(CircuitSet& set, int model, double sampleRate);

// The cross-matrix circuit from its first input (the channel's own dry signal) to its output.
ToneLevel measureMatrixPath(LinearCircuit& matrix, double sampleRate);

// Gain that makes the dry path unity at 1 kHz with the output in phase with the input: the
// models whose output stage inverts get a negative gain.
double dryPathOutputGain(int model, const ToneLevel& level) noexcept;

// Negative reciprocal of the cross-matrix level (its summer inverts).
double matrixOutputGain(const ToneLevel& level) noexcept;

} // namespace sorvanta
