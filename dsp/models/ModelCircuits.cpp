#include "dsp/models/ModelCircuits.h"

#include <array>
#include <cstddef>
#include <vector>

namespace sorvanta {
namespace {

constexpr int gnd = -1;
constexpr double standardWarpHz = 14000.0;
constexpr double vintageWarpHz = 7000.0;

// Standard sets use smaller filter capacitors than the vintage ones, which moves their low-pass
// corners up by 1/scale for a brighter sound.
constexpr std::array<ModelVoicing, numModels> voicings = {{
    {0.424, 1.0, 1.0, 0.35},  // J60
    {0.386, 0.04, 0.5, 0.25}, // CEX
    {0.465, 1.0, 1.0, 0.25},  // CLONE
    {0.743, 1.0, 1.0, 0.3},   // DIMD
}};

// Makes nodes up to and including lastNode exist. Reservations sit exactly where each section of a
// netlist begins, so that the node numbers written below are the ones the circuit really uses.
void reserveThrough(LinearCircuit& c, int lastNode)
{
    if (c.nodeCount < lastNode + 1)
        c.nodeCount = lastNode + 1;
}

// Each builder's element order is its state order; keep it as written.

void buildJ60Input(LinearCircuit& c, double b)
{
    reserveThrough(c, 0);
    const int sk1 = c.addSallenKey(0, 22000, 22000, b * 8.2e-10, b * 6.8e-10); // N3
    const int sk2 = c.addSallenKey(sk1, 22000, 22000, b * 1.8e-9, b * 2.7e-10); // N6
    reserveThrough(c, 8);
    c.addCapacitor(sk2, 7, 1e-7);
    c.addResistor(7, gnd, 100000);
    c.addResistor(7, 8, 10000);
    c.addWarpedCapacitor(8, gnd, b * 2.2e-9);
}

void buildJ60Output(LinearCircuit& c, double b)
{
    reserveThrough(c, 2); // N0 wet, N1 dry
    c.addResistor(0, 2, 1650);
    c.addResistor(2, gnd, 47000);
    c.addWarpedCapacitor(2, gnd, b * 2.2e-9);
    const int sk1 = c.addSallenKey(2, 22000, 22000, b * 8.2e-10, b * 6.8e-10); // N5
    const int sk2 = c.addSallenKey(sk1, 22000, 22000, b * 1.8e-9, b * 2.7e-10); // N8
    reserveThrough(c, 13);
    // Inverting summer: wet through 39k, dry through 47k, 100k feedback.
    c.addCapacitor(sk2, 9, 1e-6);
    c.addResistor(9, gnd, 22000);
    c.addResistor(9, 10, 39000);
    c.addResistor(1, 10, 47000);
    c.addOpAmp(11, gnd, 10);
    c.addResistor(10, 11, 100000);
    c.addCapacitor(11, 12, 1e-5);
    c.addResistor(12, 13, 1500);
    c.addResistor(13, gnd, 100000);
}

void buildCexInput(LinearCircuit& c, double b)
{
    reserveThrough(c, 6);
    // Non-inverting amplifier, gain 1 + 470k / (10k + 0.47uF): unity at DC.
    c.addResistor(0, 1, 10000);
    c.addOpAmp(4, 1, 2);
    c.addResistor(2, 4, 470000);
    c.addResistor(2, 3, 10000);
    c.addCapacitor(3, gnd, 4.7e-7);
    c.addResistor(4, 5, 22000);
    c.addWarpedCapacitor(4, 5, b * 6.8e-9);
    c.addResistor(5, gnd, 10000);
    const int sk = c.addSallenKey(5, 10000, 10000, b * 4.7e-9, b * 1e-9); // N9
    c.addCapacitor(sk, 6, 1e-7);
    c.addResistor(6, gnd, 100000);
}

void buildCexOutput(LinearCircuit& c, double b)
{
    reserveThrough(c, 6); // N0 wet, N1 dry
    // Wet low-pass with its own buffer at N6.
    c.addResistor(0, 2, 22000);
    c.addWarpedCapacitor(2, gnd, b * 4.7e-9);
    c.addResistor(2, 3, 6800);
    c.addWarpedCapacitor(3, 6, b * 1e-9);
    c.addResistor(3, 4, 15000);
    c.addWarpedCapacitor(4, 6, b * 1e-9);
    c.addResistor(4, 5, 15000);
    c.addWarpedCapacitor(5, gnd, b * 4.7e-10);
    c.addOpAmp(6, 6, 5);
    reserveThrough(c, 11);
    c.addCapacitor(6, 7, 4.7e-7);
    c.addResistor(7, 8, 2200);
    c.addResistor(8, gnd, 100000);
    c.addResistor(8, 9, 2200);
    c.addResistor(9, 10, 300);
    c.addResistor(10, gnd, 4700);
    c.addResistor(10, 11, 470);
    reserveThrough(c, 14);
    // Dry path; both paths meet passively at N11 through 470 ohms each, without inversion.
    c.addResistor(1, 12, 12000);
    c.addCapacitor(12, 13, 4.7e-7);
    c.addResistor(13, gnd, 1600);
    c.addResistor(13, 14, 3300);
    c.addResistor(14, gnd, 4700);
    c.addResistor(14, 11, 470);
    c.addResistor(11, gnd, 1000000);
}

void buildCloneInput(LinearCircuit& c, double b)
{
    reserveThrough(c, 7);
    c.addCapacitor(0, 1, 3.3e-8);
    c.addResistor(1, gnd, 220000);
    c.addResistor(1, 2, 1000);
    // Treble boost: 33k over 6.8k + 10nF; the output stage applies the complement.
    c.addOpAmp(5, 2, 3);
    c.addResistor(3, 5, 33000);
    c.addResistor(3, 4, 6800);
    c.addCapacitor(4, gnd, 1e-8);
    c.addCapacitor(5, 6, 1e-6);
    c.addResistor(6, gnd, 25000);
    c.addResistor(6, 7, 3300);
    c.addWarpedCapacitor(7, gnd, b * 3.3e-9);
    c.addSallenKey(7, 10000, 10000, b * 1.5e-8, b * 4.7e-10); // N10
}

void buildCloneOutput(LinearCircuit& c, double b)
{
    reserveThrough(c, 9); // N0 wet, N1 dry
    c.addResistor(0, 2, 10000);
    c.addWarpedCapacitor(2, gnd, b * 4.7e-9);
    const int sk = c.addSallenKey(2, 39000, 39000, b * 2.7e-9, b * 1.8e-10); // N12
    c.addCapacitor(sk, 3, 1e-6);
    c.addResistor(3, gnd, 220000);
    // Wet (20k) and dry (22k) sum into an inverting stage with the treble cut.
    c.addResistor(3, 4, 20000);
    c.addResistor(1, 4, 22000);
    c.addResistor(4, 5, 10000);
    c.addOpAmp(6, gnd, 5);
    c.addResistor(5, 6, 33000);
    c.addCapacitor(5, 7, 1e-8);
    c.addResistor(7, 6, 6800);
    c.addResistor(6, 8, 1000);
    c.addCapacitor(8, 9, 1e-6);
    c.addResistor(9, gnd, 100000);
}

void buildDimdInput(LinearCircuit& c, double b)
{
    reserveThrough(c, 7);
    c.addResistor(0, 1, 10000);
    c.addOpAmp(2, gnd, 1);
    c.addResistor(1, 2, 13600);
    // Pre-emphasis: two RC branches into a second inverting stage.
    c.addCapacitor(2, 5, 3.3e-9);
    c.addResistor(5, 3, 47000);
    c.addCapacitor(2, 6, 4.7e-8);
    c.addResistor(6, 3, 220000);
    c.addOpAmp(4, gnd, 3);
    c.addResistor(3, 4, 22000);
    c.addCapacitor(3, 4, 4.7e-11);
    c.addCapacitor(4, 7, 4.7e-6);
    c.addResistor(7, gnd, 100000);
    const int sk1 = c.addSallenKey(7, 12000, 12000, b * 4.7e-9, b * 3.3e-10);   // N10
    const int sk2 = c.addSallenKey(sk1, 12000, 12000, b * 1.8e-9, b * 1.2e-9); // N13
    reserveThrough(c, 15);
    c.addCapacitor(sk2, 14, 1e-6);
    c.addResistor(14, 15, 4700);
    c.addWarpedCapacitor(15, gnd, b * 1e-9);
    c.addResistor(15, gnd, 100000);
}

void buildDimdOutput(LinearCircuit& c, double b)
{
    reserveThrough(c, 5); // N0 wet
    c.addCapacitor(0, 1, 4.7e-8);
    c.addResistor(1, gnd, 100000);
    c.addResistor(1, 2, 1000);
    c.addResistor(2, gnd, 100000);
    c.addWarpedCapacitor(2, gnd, b * 2.2e-10);
    c.addOpAmp(5, 2, 3);
    c.addResistor(3, 5, 4700);
    c.addResistor(3, 4, 10000);
    c.addCapacitor(4, gnd, 1e-6);
    const int sk1 = c.addSallenKey(5, 12000, 12000, b * 5.6e-9, b * 3.3e-10); // N8
    reserveThrough(c, 9);
    c.addResistor(sk1, 9, 12000);
    c.addWarpedCapacitor(9, gnd, b * 2.7e-9);
    const int sk2 = c.addSallenKey(9, 12000, 12000, b * 4.7e-9, b * 3.3e-10); // N12
    reserveThrough(c, 17);
    // De-emphasis: inverting stage with RC branches in its feedback.
    c.addCapacitor(sk2, 13, 4.7e-8);
    c.addResistor(13, 14, 47000);
    c.addOpAmp(15, gnd, 14);
    c.addResistor(14, 15, 680000);
    c.addResistor(14, 16, 330000);
    c.addCapacitor(16, 15, 4.7e-8);
    c.addResistor(14, 17, 47000);
    c.addCapacitor(17, 15, 3.3e-9);
    c.addCapacitor(14, 15, 1.5e-10);
}

struct Netlist
{
    void (*build)(LinearCircuit&, double capScale);
    std::vector<int> inputs;
    std::vector<int> outputs;
};

const Netlist& inputStage(int model)
{
    static const std::array<Netlist, numModels> stages = {{
        {buildJ60Input, {0}, {8, 0}},    // dry tap is the input node itself
        {buildCexInput, {0}, {6, 4}},    // dry tap after the amplifier
        {buildCloneInput, {0}, {10, 5}}, // dry tap after the treble boost
        {buildDimdInput, {0}, {15}},     // dry mixed by the cross-matrix
    }};
    return stages[static_cast<std::size_t>(model)];
}

const Netlist& outputStage(int model)
{
    static const std::array<Netlist, numModels> stages = {{
        {buildJ60Output, {0, 1}, {13}},
        {buildCexOutput, {0, 1}, {11}},
        {buildCloneOutput, {0, 1}, {9}},
        {buildDimdOutput, {0}, {15}},
    }};
    return stages[static_cast<std::size_t>(model)];
}

void buildStage(LinearCircuit& circuit, const Netlist& netlist, double capScale, double warpHz,
                double sampleRate, KernelIsa isa)
{
    circuit = LinearCircuit{};
    circuit.warpHz = warpHz;
    netlist.build(circuit, capScale);
    circuit.compile(netlist.inputs, netlist.outputs, sampleRate, isa);
}

} // namespace

const ModelVoicing& modelVoicing(int model) noexcept
{
    return voicings[static_cast<std::size_t>(model)];
}

void buildCircuitSet(CircuitSet& set, int model, double sampleRate, bool vintage, KernelIsa isa)
{
    const ModelVoicing& voicing = modelVoicing(model);
    set.inputGain = voicing.inputGain;
    set.wetGain = voicing.wetGain;
    set.drive = voicing.drive;
    set.outputGain = 1.0;

    const double capScale = vintage ? 1.0 : voicing.standardCapScale;
    const double warpHz = vintage ? vintageWarpHz : standardWarpHz;
    buildStage(set.pre, inputStage(model), capScale, warpHz, sampleRate, isa);
    buildStage(set.post, outputStage(model), capScale, warpHz, sampleRate, isa);
}

void buildMatrixCircuit(LinearCircuit& c, int variant, double sampleRate, KernelIsa isa)
{
    c = LinearCircuit{};
    reserveThrough(c, 9);
    // Own dry signal into the summer's inverting input N5.
    c.addCapacitor(0, 7, 1e-6);
    c.addResistor(7, 5, 10000);
    // Boosted dry signal, low-passed and buffered.
    c.addResistor(3, 8, 47000);
    c.addCapacitor(8, gnd, 1.5e-8);
    reserveThrough(c, 10);
    c.addOpAmp(10, 10, 8);
    c.addCapacitor(10, 9, 4.7e-7);
    c.addResistor(9, 4, 47000);
    reserveThrough(c, 15);
    // Own wet signal through an inverting band-pass; its gain resistor is the variant.
    c.addCapacitor(1, 11, 1e-7);
    c.addResistor(11, gnd, 10000);
    c.addResistor(11, 12, 22000);
    c.addCapacitor(12, 13, 1.5e-8);
    c.addOpAmp(14, gnd, 13);
    c.addResistor(13, 14, variant == 1 ? 6800 : 21800);
    c.addCapacitor(14, 15, 2.7e-8);
    c.addResistor(15, 4, 10000);
    reserveThrough(c, 17);
    // Other channel's wet signal.
    c.addCapacitor(2, 16, 1e-7);
    c.addResistor(16, 4, 10000);
    c.addResistor(16, 17, 22000);
    c.addCapacitor(17, gnd, 1.5e-8);
    // N4 collects the three paths; the summer's output is N6.
    c.addResistor(4, 5, 300);
    c.addResistor(4, 6, 22000);
    c.addResistor(5, 6, 10000);
    c.addOpAmp(6, gnd, 5);
    c.compile({0, 1, 2, 3}, {6}, sampleRate, isa);
}

} // namespace sorvanta
