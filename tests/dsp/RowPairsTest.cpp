// The AVX2 side-by-side loops put two rows of a circuit in one vector and skip a column only
// where both rows skip it. These tests hold each netlist's pairing (NetlistShapes.h) to a valid
// layout and to the fewest vector products any pairing of its rows allows, so that a netlist
// whose zeros move fails here instead of quietly losing speed.

#include "dsp/models/NetlistShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sorvanta {
namespace {

struct NamedShape
{
    const char* name;
    const CircuitShape* shape;
};

const NamedShape allShapes[] = {
    {"J60 input", &j60PreShape},       {"J60 output", &j60PostShape},     {"CEX input", &cexPreShape},
    {"CEX output", &cexPostShape},     {"CLONE input", &clonePreShape},   {"CLONE output", &clonePostShape},
    {"DIMD input", &dimdPreShape},     {"DIMD output", &dimdPostShape},   {"cross-matrix", &crossMatrixShape},
};

unsigned columnsUsed(const CircuitShape& shape, int row)
{
    unsigned mask = 0;
    if (row >= 0)
        for (int c = 0; c < shape.columnCount(); ++c)
            if (shape.uses(row, c))
                mask |= 1u << c;
    return mask;
}

int bitCount(unsigned mask)
{
    int n = 0;
    for (; mask != 0; mask &= mask - 1)
        ++n;
    return n;
}

// Vector products (a multiply and an add each) one step of the layout takes.
int productsOfLayout(const CircuitShape& shape)
{
    int products = 0;
    for (int s = 0; s < shape.slotCount(2); s += 2)
        products += bitCount(columnsUsed(shape, shape.rowInSlot(s, 2)) | columnsUsed(shape, shape.rowInSlot(s + 1, 2)));
    return products;
}

// The fewest products over every way of putting the rows two by two into as few vectors as
// hold them: the lowest row left goes with each other row left in turn, or alone while the row
// count is odd and no row has gone alone yet.
int fewestProducts(const CircuitShape& shape, unsigned placed, bool aloneAllowed)
{
    const int rows = shape.rowCount();
    int first = 0;
    while (first < rows && (placed & (1u << first)) != 0)
        ++first;
    if (first == rows)
        return 0;
    const unsigned mask = columnsUsed(shape, first);
    int best = aloneAllowed ? bitCount(mask) + fewestProducts(shape, placed | 1u << first, false) : 1 << 20;
    for (int other = first + 1; other < rows; ++other)
        if ((placed & (1u << other)) == 0)
            best = std::min(best, bitCount(mask | columnsUsed(shape, other))
                                      + fewestProducts(shape, placed | 1u << first | 1u << other, aloneAllowed));
    return best;
}

TEST(RowPairs, EveryRowHasOneSlotAndNoPairingSkipsMoreProducts)
{
    for (const NamedShape& entry : allShapes)
    {
        SCOPED_TRACE(entry.name);
        const CircuitShape& shape = *entry.shape;
        const int rows = shape.rowCount();
        ASSERT_EQ(shape.slotCount(2), (rows + 1) / 2 * 2);

        std::vector<int> seen(static_cast<std::size_t>(rows), 0);
        for (int s = 0; s < shape.slotCount(2); ++s)
        {
            const int row = shape.rowInSlot(s, 2);
            ASSERT_GE(row, -1);
            ASSERT_LT(row, rows);
            if (row >= 0)
            {
                ++seen[static_cast<std::size_t>(row)];
                EXPECT_EQ(shape.slotOfRow(row, 2), s);
            }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), rows) << "a row missing or in two slots";

        EXPECT_EQ(productsOfLayout(shape), fewestProducts(shape, 0, rows % 2 == 1));
    }
}

TEST(RowPairs, OneRowPerVectorKeepsTheRowsInOrder)
{
    for (const NamedShape& entry : allShapes)
    {
        SCOPED_TRACE(entry.name);
        const CircuitShape& shape = *entry.shape;
        ASSERT_EQ(shape.slotCount(1), shape.rowCount());
        for (int s = 0; s < shape.rowCount(); ++s)
            EXPECT_EQ(shape.rowInSlot(s, 1), s);
    }
}

} // namespace
} // namespace sorvanta
