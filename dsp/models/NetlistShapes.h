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
    // Which rows share a vector where a vector holds two rows of both channels (the AVX2
    // side-by-side loops): the rows two by two, -1 where a vector's second half is empty; null
    // for rows 0 and 1, 2 and 3, and so on. A vector skips a column only where both its rows do,
    // so rows that skip the same columns go together.
    const int* rowPairs = nullptr;

    constexpr int rowCount() const noexcept { return states + outputs; }
    constexpr int columnCount() const noexcept { return states + inputs; }
    constexpr bool uses(int row, int column) const noexcept
    {
        return row >= 0 && row < rowCount() && rows[row][column] == 'x';
    }

    // Result slots of a layout with rowsPerVector rows (1 or 2) of both channels per vector:
    // whole vectors, the last one possibly half empty.
    constexpr int slotCount(int rowsPerVector) const noexcept
    {
        return (rowCount() + rowsPerVector - 1) / rowsPerVector * rowsPerVector;
    }
    // The row whose results that layout keeps in slot `slot`, or -1 for an empty one.
    constexpr int rowInSlot(int slot, int rowsPerVector) const noexcept
    {
        if (rowsPerVector == 2 && rowPairs != nullptr)
            return rowPairs[slot];
        return slot < rowCount() ? slot : -1;
    }
    constexpr int slotOfRow(int row, int rowsPerVector) const noexcept
    {
        for (int s = 0; s < slotCount(rowsPerVector); ++s)
            if (rowInSlot(s, rowsPerVector) == row)
                return s;
        return -1;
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

// Row 2 of the output stage uses four columns and goes alone: beside any other row it would
// take that row's nine or thirteen. In the cross-matrix, rows 3 and 4 use the same three; of the
// nine rows one goes alone, and the fewest products come from row 1 (two columns) alone and row 0
// beside a full row, which leaves the other four full rows in two vectors.
constexpr int dimdPostPairs[] = {0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int crossMatrixPairs[] = {1, -1, 3, 4, 0, 2, 5, 6, 7, 8};
} // namespace netlistRows

// states, inputs, outputs, rows, row pairs
constexpr CircuitShape j60PreShape {6, 1, 2, netlistRows::j60Pre};
constexpr CircuitShape j60PostShape {7, 2, 1, netlistRows::j60Post};
constexpr CircuitShape cexPreShape {5, 1, 2, netlistRows::cexPre};
constexpr CircuitShape cexPostShape {6, 2, 1, netlistRows::cexPost};
constexpr CircuitShape clonePreShape {6, 1, 2, netlistRows::clonePre};
constexpr CircuitShape clonePostShape {6, 2, 1, netlistRows::clonePost};
constexpr CircuitShape dimdPreShape {10, 1, 1, netlistRows::dimdPre};
constexpr CircuitShape dimdPostShape {12, 1, 1, netlistRows::dimdPost, netlistRows::dimdPostPairs};
constexpr CircuitShape crossMatrixShape {8, 4, 1, netlistRows::crossMatrix, netlistRows::crossMatrixPairs};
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
