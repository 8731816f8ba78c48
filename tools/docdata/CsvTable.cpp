/*
 * Turns numbers into text cells and writes a table of finished cells to disk as plain comma-joined
 * lines.
 */
#include "CsvTable.h"

#include <cstdio>
#include <fstream>

namespace sorvanta::docdata
{
std::string fixed (double value, int decimals)
{
    char text[64];
    std::snprintf (text, sizeof text, "%.*f", decimals, value);
    std::string s (text);
    // With one decimal, -0.04 prints as "-0.0"; nothing in it falls outside "-0.", so the sign
    // goes. "-0.1" keeps its sign.
    if (s[0] == '-' && s.find_first_not_of ("-0.") == std::string::npos)
        s.erase (0, 1);
    return s;
}

bool CsvTable::writeTo (const std::string& path) const
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    const auto writeLine = [&out] (const std::vector<std::string>& cells)
    {
        for (size_t i = 0; i < cells.size(); ++i)
            out << (i > 0 ? "," : "") << cells[i];
        out << '\n';
    };
    writeLine (header);
    for (const auto& row : rows)
        writeLine (row);
    return static_cast<bool> (out);
}

} // namespace sorvanta::docdata
