#pragma once

#include <string>
#include <vector>

namespace sorvanta::docdata
{
// A table written as comma-separated text: one header line, then one line per row. Numbers are
// written in fixed notation with the decimals the caller chooses, so a file only changes when a
// value changes at the precision that is compared.
struct CsvTable
{
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    void addRow (std::vector<std::string> row) { rows.push_back (std::move (row)); }
    bool writeTo (const std::string& path) const;
};

// Fixed notation; a value that rounds to zero is written without a minus sign.
std::string fixed (double value, int decimals);

} // namespace sorvanta::docdata
