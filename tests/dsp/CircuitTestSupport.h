/*
 * Gives the circuit tests a repeatable test signal, two independent ways to check a compiled
 * circuit, and a list of circuits to run. Both checks read the circuit's systemMatrix and its
 * counts: one solves it for the response at a single frequency, the other steps it sample by
 * sample with a state of its own. Neither calls the circuit's step, so its stored state stays as
 * it was. A circuit must therefore be compiled before it is passed to either.
 */
#pragma once

#include "dsp/models/CircuitSet.h"
#include "dsp/circuit/LinearCircuit.h"
#include "dsp/models/ModelCircuits.h"

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvanta::test {

constexpr double pi = 3.141592653589793;

// Reproducible white noise in [-1, 1), independent of the standard library's distributions.
class Noise
{
public:
    // The seed must not be zero: shifts and XORs keep a zero state at zero, and every sample would
    // be -1.0.
    explicit Noise(std::uint64_t seed = 0x2545F4914F6CDD1DULL) : x(seed) {}

    double next()
    {
        // The recorded engine fingerprints depend on this exact sequence, so the shifts and their
        // order must stay.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The top 53 bits fit a double exactly; scaling gives [0, 2) before the shift down. A kept
        // value of 2^52 yields 0.0, and the largest, 2^53 - 1, stays just below 1.
        return static_cast<double>(x >> 11) * 0x1.0p-52 - 1.0;
    }

private:
    std::uint64_t x;
};

// Transfer function of the compiled discrete system from one input to one output at frequency
// hz, read from systemMatrix: H(z) = D + C (zI - A)^-1 B.
inline std::complex<double> frequencyResponse(const LinearCircuit& circuit, int input, int output,
                                              double hz, double sampleRate)
{
    using cplx = std::complex<double>;
    const int n = circuit.numStates;
    const int columns = circuit.numStates + circuit.numInputs;
    // Rows are the next states, then the outputs; columns are the states, then the inputs. With
    // one state, input and output, D is m(1, 1), element 3.
    auto m = [&](int r, int c) { return circuit.systemMatrix[static_cast<std::size_t>(r * columns + c)]; };
    const cplx z = std::polar(1.0, 2.0 * pi * hz / sampleRate);

    // Solve (zI - A) x = B by Gaussian elimination with partial pivoting.
    std::vector<std::vector<cplx>> a(static_cast<std::size_t>(n), std::vector<cplx>(static_cast<std::size_t>(n + 1)));
    for (int r = 0; r < n; ++r)
    {
        for (int c = 0; c < n; ++c)
            a[r][c] = (r == c ? z : cplx{}) - m(r, c);
        a[r][n] = m(r, n + input);
    }
    for (int c = 0; c < n; ++c)
    {
        int best = c;
        for (int r = c + 1; r < n; ++r)
            if (std::abs(a[r][c]) > std::abs(a[best][c]))
                best = r;
        // Swapping whole rows carries the right-hand side in column n along with its equation.
        std::swap(a[c], a[best]);
        for (int r = c + 1; r < n; ++r)
        {
            const cplx f = a[r][c] / a[c][c];
            for (int j = c; j <= n; ++j)
                a[r][j] -= f * a[c][j];
        }
    }
    std::vector<cplx> x(static_cast<std::size_t>(n));
    for (int r = n - 1; r >= 0; --r)
    {
        cplx s = a[r][n];
        for (int j = r + 1; j < n; ++j)
            s -= a[r][j] * x[j];
        x[r] = s / a[r][r];
    }

    // A circuit without states skips both loops above, leaving D alone as the response.
    cplx h = m(n + output, n + input);
    for (int c = 0; c < n; ++c)
        h += m(n + output, c) * x[c];
    return h;
}

// The plain definition of a step: row-major, one row after another, each summed in column order.
struct ReferenceStepper
{
    // Keeps a reference, so the circuit must outlive the stepper; recompiling to other counts
    // needs a new stepper, as the vectors are sized here.
    explicit ReferenceStepper(const LinearCircuit& c)
        : circuit(c), state(static_cast<std::size_t>(c.numStates + c.numInputs), 0.0),
          next(static_cast<std::size_t>(c.numStates), 0.0)
    {
    }

    void step(const double* inputs, double* outputs)
    {
        const int ns = circuit.numStates;
        const int columns = ns + circuit.numInputs;
        for (int i = 0; i < circuit.numInputs; ++i)
            state[ns + i] = inputs[i];
        for (int j = 0; j < ns; ++j)
        {
            double sum = 0.0;
            for (int c = 0; c < columns; ++c)
                sum += circuit.systemMatrix[j * columns + c] * state[c];
            next[j] = sum;
        }
        // Outputs use the state from before this step, so they are summed before next is copied
        // over it.
        for (int r = 0; r < circuit.numOutputs; ++r)
        {
            double sum = 0.0;
            for (int c = 0; c < columns; ++c)
                sum += circuit.systemMatrix[(ns + r) * columns + c] * state[c];
            outputs[r] = sum;
        }
        for (int j = 0; j < ns; ++j)
            state[j] = next[j];
    }

    const LinearCircuit& circuit;
    std::vector<double> state;
    std::vector<double> next;
};

// The index is unchecked and must be 0 to 3.
inline const char* modelName(int model)
{
    static const char* const names[] = {"J60", "CEX", "CLONE", "DIMD"};
    return names[model];
}

// Every netlist the engine builds, compiled at one sample rate.
struct NamedCircuit
{
    std::string name;
    LinearCircuit circuit;
};

// Yields 4 * numModels + 2 entries: standard models first, then vintage, pre before post, then
// both matrix variants. The first is "J60_standard_pre".
inline std::vector<NamedCircuit> allNetlists(double sampleRate)
{
    std::vector<NamedCircuit> all;
    for (int vintage = 0; vintage < 2; ++vintage)
        for (int model = 0; model < numModels; ++model)
        {
            CircuitSet set;
            buildCircuitSet(set, model, sampleRate, vintage != 0);
            const std::string prefix = std::string(modelName(model)) + (vintage ? "_vintage" : "_standard");
            all.push_back({prefix + "_pre", set.pre});
            all.push_back({prefix + "_post", set.post});
        }
    for (int variant = 0; variant < 2; ++variant)
    {
        LinearCircuit matrix;
        buildMatrixCircuit(matrix, variant, sampleRate);
        all.push_back({"matrix_variant" + std::to_string(variant), matrix});
    }
    return all;
}

} // namespace sorvanta::test
