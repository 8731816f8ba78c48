#pragma once

// The tempo divisions the LFO locks to, and the mapping from the normalised Speed value.

#include <array>

namespace sorvanta {

struct SyncDivision
{
    const char* label;
    double beats; // length in quarter notes
};

inline constexpr int numSyncDivisions = 17;

// Tempo divisions from longest to shortest; row i is the normalised Speed value
// speedValueForDivision (i).
inline constexpr std::array<SyncDivision, numSyncDivisions> syncDivisions{{
    {"8/1", 32.0},
    {"4/1", 16.0},
    {"2/1", 8.0},
    {"1/1", 4.0},
    {"1/2D", 3.0},
    {"1/2", 2.0},
    {"1/4D", 1.5},
    {"1/2T", 4.0 / 3.0},
    {"1/4", 1.0},
    {"1/8D", 0.75},
    {"1/4T", 2.0 / 3.0},
    {"1/8", 0.5},
    {"1/16D", 0.375},
    {"1/8T", 1.0 / 3.0},
    {"1/16", 0.25},
    {"1/16T", 1.0 / 6.0},
    {"1/32", 0.125},
}};

// How far the normalised Speed value moves from one row to the next.
inline constexpr double divisionSpeedStep = 1.0 / (numSyncDivisions - 1);

// The normalised Speed value of row i of syncDivisions: exactly i / 16.
constexpr double speedValueForDivision(int row) noexcept
{
    return row / static_cast<double>(numSyncDivisions - 1);
}

// Row of syncDivisions that a normalised Speed value selects while synchronised
// (nearest row, exact halves to the even row).
int syncDivisionIndex(double speedValue) noexcept;

// Row of syncDivisions with this label, letters in either case ("1/8d" is "1/8D"); -1 for none.
int syncDivisionForLabel(const char* label) noexcept;

// Free-running LFO rate in hertz for a normalised Speed value: 0.25 Hz to 2 Hz.
double freeRunningRateHz(double speedValue) noexcept;

// The normalised Speed value for a free-running rate: the inverse of freeRunningRateHz, limited
// to 0..1 (0 for a rate of 0 or less).
double speedValueForRateHz(double hz) noexcept;

} // namespace sorvanta
