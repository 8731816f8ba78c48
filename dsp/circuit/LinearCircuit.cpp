/*
 * Turns a netlist of resistors, capacitors and op-amps into a matrix that maps the capacitor
 * states and inputs of one sample to the next states and the outputs. The add methods only append
 * elements to lists; compile reads those lists, solves the network once by inverting its nodal
 * matrix, and stores the result both row by row and in the padded column order the kernels read.
 * An element added, or a value changed, after compile has no effect until compile runs again,
 * which also clears the state. Kernel selection comes last because it depends on the sizes compile
 * works out.
 */
#include "dsp/circuit/LinearCircuit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sorvanta {
namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double fixedWarpHz = 7000.0;
constexpr double prewarpBelowFarads = 2e-8;
// Keeps the tangent's argument at or below pi x 0.45, about 1.414, short of the pole at pi / 2,
// about 1.571.
constexpr double maxWarpFractionOfSampleRate = 0.45;

// Square matrix of doubles, row-major.
struct Square
{
    explicit Square(int n) : size(n), values(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0) {}

    double& operator()(int r, int c) { return values[static_cast<std::size_t>(r) * static_cast<std::size_t>(size) + static_cast<std::size_t>(c)]; }
    double operator()(int r, int c) const { return values[static_cast<std::size_t>(r) * static_cast<std::size_t>(size) + static_cast<std::size_t>(c)]; }

    int size;
    std::vector<double> values;
};

// Adds one two-terminal conductance to the node equations. A 10 kOhm resistor between nodes 0 and
// 1 adds 1e-4 at (0,0) and (1,1) and subtracts it at (0,1) and (1,0). Ground has no row or column,
// so an element to ground leaves only its one diagonal term.
void stampConductance(Square& g, int a, int b, double conductance)
{
    if (a >= 0)
        g(a, a) += conductance;
    if (b >= 0)
        g(b, b) += conductance;
    if (a >= 0 && b >= 0)
    {
        g(a, b) -= conductance;
        g(b, a) -= conductance;
    }
}

double companionConductance(const LinearCircuit::Capacitor& cap, double sampleRate)
{
    // Small capacitors shape the audible response, so their corner is kept exact at warpHz.
    // Large ones are coupling capacitors whose corners sit far below the audio band.
    if (cap.farads < prewarpBelowFarads)
    {
        // At 48 kHz the limit is 21600 Hz and a 14000 Hz warp stands; at 22050 Hz the limit is
        // 9922.5 Hz and replaces it.
        const double f = std::min(cap.warpHz, maxWarpFractionOfSampleRate * sampleRate);
        const double w = twoPi * f;
        return cap.farads * w / std::tan(w / (2.0 * sampleRate));
    }
    // The plain trapezoidal value, which the formula above approaches as w goes to zero; warpHz is
    // ignored here. A 1 uF capacitor at 48 kHz gives 0.096 siemens.
    return 2.0 * sampleRate * cap.farads;
}

// Gauss-Jordan on [G | I] with partial pivoting; the first largest pivot wins on ties.
// The netlists are non-singular by construction, so there is no singularity check.
Square invert(const Square& g)
{
    const int n = g.size;
    const int width = 2 * n;
    std::vector<double> aug(static_cast<std::size_t>(n) * static_cast<std::size_t>(width), 0.0);
    auto at = [&](int r, int c) -> double& {
        return aug[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)];
    };

    for (int r = 0; r < n; ++r)
    {
        for (int c = 0; c < n; ++c)
            at(r, c) = g(r, c);
        at(r, n + r) = 1.0;
    }

    for (int c = 0; c < n; ++c)
    {
        // Row exchange is needed even for well-formed netlists: the op-amp and source rows start
        // with a zero on the diagonal.
        int pivotRow = c;
        double largest = std::fabs(at(c, c));
        for (int r = c + 1; r < n; ++r)
        {
            const double magnitude = std::fabs(at(r, c));
            if (magnitude > largest)
            {
                largest = magnitude;
                pivotRow = r;
            }
        }
        // Whole rows of both halves are swapped, so the right half ends up as the inverse with no
        // reordering afterwards.
        if (pivotRow != c)
            for (int j = 0; j < width; ++j)
                std::swap(at(pivotRow, j), at(c, j));

        // Taken by value, since the loop overwrites at(c, c) when it reaches j == c and later
        // columns still need the old pivot. The factor below is copied for the same reason.
        const double pivot = at(c, c);
        for (int j = 0; j < width; ++j)
            at(c, j) = at(c, j) / pivot;

        // Clears the column above the pivot as well as below it, so no back substitution is
        // needed.
        for (int r = 0; r < n; ++r)
        {
            if (r == c)
                continue;
            const double factor = at(r, c);
            if (factor == 0.0)
                continue;
            for (int j = 0; j < width; ++j)
                at(r, j) = at(r, j) - factor * at(c, j);
        }
    }

    Square inverse(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            inverse(r, c) = at(r, n + c);
    return inverse;
}

} // namespace

void LinearCircuit::addResistor(int a, int b, double ohms)
{
    resistors.push_back({a, b, ohms});
}

void LinearCircuit::addCapacitor(int a, int b, double farads)
{
    capacitors.push_back({a, b, farads, fixedWarpHz});
}

void LinearCircuit::addWarpedCapacitor(int a, int b, double farads)
{
    capacitors.push_back({a, b, farads, warpHz});
}

void LinearCircuit::addOpAmp(int out, int p, int n)
{
    opAmps.push_back({out, p, n});
}

// With nodeCount at 3, the new nodes are 3, 4 and 5, and 5 is returned. c1 takes the next free
// state and c2 the one after. The op-amp ties its output to node n + 1, and warpHz is read now, so
// setting it later does not alter these capacitors.
int LinearCircuit::addSallenKey(int in, double r1, double r2, double c1, double c2)
{
    const int n = nodeCount;
    nodeCount += 3;
    addResistor(in, n, r1);
    addResistor(n, n + 1, r2);
    addWarpedCapacitor(n, n + 2, c1);
    addWarpedCapacitor(n + 1, -1, c2);
    addOpAmp(n + 2, n + 2, n + 1);
    return n + 2;
}

void LinearCircuit::compile(const std::vector<int>& inputNodes, const std::vector<int>& outputNodes,
                            double sampleRate, KernelIsa isa)
{
    const int nodes = nodeCount;
    const int amps = static_cast<int>(opAmps.size());
    const int sources = static_cast<int>(inputNodes.size());
    const int unknowns = nodes + amps + sources;

    numStates = static_cast<int>(capacitors.size());
    numInputs = sources;
    numOutputs = static_cast<int>(outputNodes.size());

    // Modified nodal analysis: node voltages, then op-amp output currents, then source currents.
    Square g(unknowns);
    for (const Resistor& r : resistors)
        stampConductance(g, r.a, r.b, 1.0 / r.ohms);

    // Kept for the state rows below, which must use the very conductances stamped into g.
    std::vector<double> capG(static_cast<std::size_t>(numStates));
    for (int j = 0; j < numStates; ++j)
    {
        const Capacitor& cap = capacitors[static_cast<std::size_t>(j)];
        capG[static_cast<std::size_t>(j)] = companionConductance(cap, sampleRate);
        stampConductance(g, cap.a, cap.b, capG[static_cast<std::size_t>(j)]);
    }

    for (int i = 0; i < amps; ++i)
    {
        const OpAmp& amp = opAmps[static_cast<std::size_t>(i)];
        const int e = nodes + i;
        // The column adds the op-amp's unknown output current at its node; the row states v(p) -
        // v(n) = 0, where a grounded input drops out as zero volts.
        g(amp.out, e) -= 1.0;
        if (amp.p >= 0)
            g(e, amp.p) += 1.0;
        if (amp.n >= 0)
            g(e, amp.n) -= 1.0;
    }

    for (int i = 0; i < sources; ++i)
    {
        const int k = inputNodes[static_cast<std::size_t>(i)];
        const int e = nodes + amps + i;
        // Same pattern for an ideal voltage source: the row forces node k to the input's value. k
        // is used as an index unchecked, so an input node cannot be ground.
        g(k, e) -= 1.0;
        g(e, k) += 1.0;
    }

    // Column j of h holds every unknown's response to a unit right-hand side in equation j, so the
    // matrix entries below are read from it without another solve.
    const Square h = invert(g);

    // Voltage at node k per unit of column c: a capacitor current source injecting into a and
    // drawing from b, or a unit input voltage.
    auto response = [&](int k, int c) -> double {
        if (k < 0)
            return 0.0;
        if (c < numStates)
        {
            const Capacitor& cap = capacitors[static_cast<std::size_t>(c)];
            const double fromA = cap.a >= 0 ? h(k, cap.a) : 0.0;
            const double fromB = cap.b >= 0 ? h(k, cap.b) : 0.0;
            return fromA - fromB;
        }
        return h(k, nodes + amps + (c - numStates));
    };

    const int rows = numStates + numOutputs;
    const int columns = numStates + numInputs;
    systemMatrix.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.0);
    auto matrixAt = [&](int r, int c) -> double& {
        return systemMatrix[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)];
    };

    for (int j = 0; j < numStates; ++j)
    {
        const Capacitor& cap = capacitors[static_cast<std::size_t>(j)];
        const double twoG = 2.0 * capG[static_cast<std::size_t>(j)];
        // The update x <- 2 g v - x written as coefficients. For a resistor of conductance g from
        // the input to a capacitor of conductance g to ground, the capacitor voltage is 1 / (2 g)
        // per unit of x and 0.5 per unit of input, giving coefficients 0 and g.
        for (int c = 0; c < columns; ++c)
            matrixAt(j, c) = twoG * (response(cap.a, c) - response(cap.b, c)) - (c == j ? 1.0 : 0.0);
    }
    for (int r = 0; r < numOutputs; ++r)
        for (int c = 0; c < columns; ++c)
            matrixAt(numStates + r, c) = response(outputNodes[static_cast<std::size_t>(r)], c);

    paddedRows = padRows(rows);
    packedMatrix.assign(static_cast<std::size_t>(paddedRows) * static_cast<std::size_t>(columns), 0.0);
    // Entry (r, c) goes to c x paddedRows + r; the padding rows keep the zeros from assign.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            packedMatrix[static_cast<std::size_t>(c) * static_cast<std::size_t>(paddedRows) + static_cast<std::size_t>(r)] = matrixAt(r, c);

    const std::size_t buffer = static_cast<std::size_t>(std::max(columns, paddedRows));
    state.assign(buffer, 0.0);
    scratch.assign(buffer, 0.0);
    stepsInPlace = stateSpaceKernelWorksInPlace(paddedRows, columns);
    // Must follow the assignments of paddedRows, numStates and numInputs, which select the kernel.
    useKernelIsa(isa);
}

// Returns the circuit to silence without touching its matrices or kernels, so no recompile is
// needed.
void LinearCircuit::resetState() noexcept
{
    std::fill(state.begin(), state.end(), 0.0);
    std::fill(scratch.begin(), scratch.end(), 0.0);
}

bool LinearCircuit::useKernelIsa(KernelIsa isa) noexcept
{
    const bool available = kernelIsaAvailable(isa);
    const KernelIsa chosen = available ? isa : KernelIsa::portable;
    kernel = selectStateSpaceKernel(paddedRows, numStates + numInputs, chosen);
    pairKernel = selectStateSpacePairKernel(paddedRows, numStates + numInputs, chosen);
    return available;
}

} // namespace sorvanta
