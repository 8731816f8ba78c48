#pragma once

#include "dsp/circuit/LinearCircuit.h"

namespace sorvanta {

// The input stage's outputs: what is written into the delay line, and the dry tap.
constexpr int toLine = 0;
constexpr int dry = 1;

// The analog circuits and gains of one model in one voicing (standard or vintage).
struct CircuitSet
{
    // Input stage. Output 0 feeds the delay line, output 1 is the dry tap (absent for the
    // model whose dry signal is mixed by the cross-matrix instead).
    LinearCircuit pre;

    // Output stage. Input 0 is the delayed (wet) signal, input 1 the dry tap where present.
    LinearCircuit post;

    double inputGain = 1.0;  // before the input stage
    double wetGain = 1.0;    // on the interpolated delay-line output
    double drive = 0.3;      // k of the tanh(k y) / k delay-line write; limits it to +-1/k
    double outputGain = 1.0; // after the output stage, found by level calibration
};

} // namespace sorvanta
