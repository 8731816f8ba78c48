#include "dsp/driver/SyncDivisions.h"

#include <algorithm>
#include <cmath>

namespace sorvanta {

int syncDivisionIndex(double speedValue) noexcept
{
    // nearbyint in the default rounding mode sends exact halves to the even neighbour.
    const double row = std::nearbyint(speedValue * 16.0);
    return static_cast<int>(std::clamp(row, 0.0, 16.0));
}

double freeRunningRateHz(double speedValue) noexcept
{
    return 0.25 * std::pow(8.0, std::clamp(speedValue, 0.0, 1.0));
}

} // namespace sorvanta
