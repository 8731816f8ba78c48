#pragma once

// The compiled form of every model netlist in ModelCircuits.cpp: its size and which of its matrix
// coefficients are zero at every sample rate. A change to a netlist must be mirrored here; until
// it is, the engine finds that the circuit no longer matches and runs it through the general
// block loop instead (with the same bits), and EngineGolden.EveryModelRunsUnrolled fails.
//
// The zeros are structural: an ideal op-amp's output does not feel what it drives, so the
// states behind it drop out of the rows before it. Skipping a product whose coefficient is
// exactly zero leaves every sum bit-identical: a row accumulates from +0.0, so its running sum is
// never -0.0, and adding +-0.0 to anything else returns it unchanged. (A non-finite value can
// only arrive through an input column, and every output row uses every input, so a poisoned
// input still reaches the output on the same sample.)

namespace sorvanta {

struct CircuitShape
{
    int states;
    int inputs;
    int outputs;
    // One string per row (next states, then outputs), one character per column (states, then
    // inputs): 'x' where a coefficient may be non-zero, '.' where it is always exactly zero.
    const char* const* rows;

    constexpr int rowCount() const noexcept { return states + outputs; }
    constexpr int columnCount() const noexcept { return states + inputs; }
    constexpr bool uses(int row, int column) const noexcept
    {
        return row < rowCount() && rows[row][column] == 'x';
    }
};

struct ModelShape
{
    const CircuitShape& pre;
    const CircuitShape& post;
    const CircuitShape& matrix; // noMatrixShape for models without the cross-matrix
};

// Internal linkage, like everything the files built for other instruction sets include: plain
// data, but a compiler may still emit it as a symbol of those files.
namespace {

namespace netlistRows {
constexpr const char* j60Pre[] = {
    "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "......x",
};
constexpr const char* j60Post[] = {
    "xxxxxxxx.", "xxxxxxxx.", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx",
};
constexpr const char* cexPre[] = {
    "xxxxxx", "xxxxxx", "xxxxxx", "xxxxxx", "xxxxxx", "xxxxxx", "xxxxxx",
};
constexpr const char* cexPost[] = {
    "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx",
};
constexpr const char* clonePre[] = {
    "x.....x", "xx....x", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx",
};
constexpr const char* clonePost[] = {
    "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx",
};
constexpr const char* dimdPre[] = {
    "xx........x", "xx........x", "xxxxxxxxxxx", "xxxxxxxxxxx", "xxxxxxxxxxx", "xxxxxxxxxxx",
    "xxxxxxxxxxx", "xxxxxxxxxxx", "xxxxxxxxxxx", "xxxxxxxxxxx", "xxxxxxxxxxx",
};
constexpr const char* dimdPost[] = {
    "xx..........x", "xx..........x", "xxx.........x", "xxxxxxxxx...x", "xxxxxxxxx...x",
    "xxxxxxxxx...x", "xxxxxxxxx...x", "xxxxxxxxx...x", "xxxxxxxxx...x", "xxxxxxxxxxxxx",
    "xxxxxxxxxxxxx", "xxxxxxxxxxxxx", "xxxxxxxxxxxxx",
};
constexpr const char* crossMatrix[] = {
    "x.......x...", ".x.........x", "xxxxxxxxxxxx", "...xx....x..", "...xx....x..",
    "xxxxxxxxxxxx", "xxxxxxxxxxxx", "xxxxxxxxxxxx", "xxxxxxxxxxxx",
};
} // namespace netlistRows

// states, inputs, outputs, rows
constexpr CircuitShape j60PreShape {6, 1, 2, netlistRows::j60Pre};
constexpr CircuitShape j60PostShape {7, 2, 1, netlistRows::j60Post};
constexpr CircuitShape cexPreShape {5, 1, 2, netlistRows::cexPre};
constexpr CircuitShape cexPostShape {6, 2, 1, netlistRows::cexPost};
constexpr CircuitShape clonePreShape {6, 1, 2, netlistRows::clonePre};
constexpr CircuitShape clonePostShape {6, 2, 1, netlistRows::clonePost};
constexpr CircuitShape dimdPreShape {10, 1, 1, netlistRows::dimdPre};
constexpr CircuitShape dimdPostShape {12, 1, 1, netlistRows::dimdPost};
constexpr CircuitShape crossMatrixShape {8, 4, 1, netlistRows::crossMatrix};
constexpr CircuitShape noMatrixShape {0, 0, 0, nullptr};

// Standard and vintage sets share the shapes.
constexpr ModelShape j60Shape {j60PreShape, j60PostShape, noMatrixShape};
constexpr ModelShape cexShape {cexPreShape, cexPostShape, noMatrixShape};
constexpr ModelShape cloneShape {clonePreShape, clonePostShape, noMatrixShape};
constexpr ModelShape dimdShape {dimdPreShape, dimdPostShape, crossMatrixShape};

// Indexed by model ("J60", "CEX", "CLONE", "DIMD").
constexpr const ModelShape* modelShapes[] = {&j60Shape, &cexShape, &cloneShape, &dimdShape};

} // namespace
} // namespace sorvanta
