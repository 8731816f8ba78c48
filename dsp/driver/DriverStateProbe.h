#pragma once

#include "dsp/driver/ChorusDriver.h"

namespace sorvanta
{
// Read access to the driver's private state for tests and the docs tool, which look at what it
// plays; needs no framework. Not for a running plug-in: nothing here is safe across threads.
// (What the tests change inside a driver is in tests/support/DriverTestAccess.h.)
struct DriverStateProbe
{
    explicit DriverStateProbe (const ChorusDriver& d) : driver (d) {}

    int activeModel() const { return driver.activeModel; }
    int activeVoice() const { return driver.activeVoice; }
    float switchFade() const { return driver.switchFade; }
    int switchHold() const { return driver.switchHold; }
    float onLevel() const { return driver.onLevel; }
    double lfoPhase() const { return driver.lfoPhase; }
    double lfoOffsetA() const { return driver.lfoOffsetA; }
    bool syncLocked() const { return driver.syncLocked; }
    const ChorusEngine& engine() const { return driver.engine; }

    const ChorusDriver& driver;
};

} // namespace sorvanta
