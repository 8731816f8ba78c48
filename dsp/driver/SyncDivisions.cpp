/*
 * Stateless conversions between the normalised Speed value, a tempo division's row or label, and a
 * free-running rate in hertz.
 */
#include "dsp/driver/SyncDivisions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sorvanta {

int syncDivisionIndex(double speedValue) noexcept
{
    // nearbyint in the default rounding mode sends exact halves to the even neighbour.
    constexpr double lastRow = numSyncDivisions - 1;
    const double row = std::nearbyint(speedValue * lastRow);
    // Clamped before the cast, so an out-of-range Speed still gives a valid row; 0.53 gives 8.48,
    // hence row 8, "1/4".
    return static_cast<int>(std::clamp(row, 0.0, lastRow));
}

int syncDivisionForLabel(const char* label) noexcept
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (int row = 0; row < numSyncDivisions; ++row)
    {
        const char* a = syncDivisions[static_cast<std::size_t>(row)].label;
        const char* b = label;
        while (*a != 0 && lower(*a) == lower(*b))
            ++a, ++b;
        // Both must end together, or "1/16" would match the row "1/1".
        if (*a == 0 && *b == 0)
            return row;
    }
    return -1;
}

double freeRunningRateHz(double speedValue) noexcept
{
    // Exponential: half way gives 0.25 * sqrt(8), about 0.71 Hz.
    return 0.25 * std::pow(8.0, std::clamp(speedValue, 0.0, 1.0));
}

double speedValueForRateHz(double hz) noexcept
{
    // The floor keeps the logarithm finite for zero or negative rates.
    const double value = std::log(std::max(hz, 0.0001) * 4.0) / std::log(8.0);
    return std::clamp(value, 0.0, 1.0);
}

} // namespace sorvanta
