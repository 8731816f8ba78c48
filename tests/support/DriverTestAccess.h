#pragma once

// What the tests change inside a driver, beside what DriverStateProbe reads: the engine's path,
// and the engine itself to plant faults in. Built only into the tests. Needs no framework.

#include "dsp/driver/ChorusDriver.h"

namespace sorvanta
{
struct DriverTestAccess
{
    explicit DriverTestAccess (ChorusDriver& d) : driver (d) {}

    // The engine's sample-by-sample path instead of its block path, to compare the two.
    void setEngineSampleBySample (bool on) { driver.engineSampleBySample = on; }

    // The engine itself, to poison its state.
    ChorusEngine& engine() { return driver.engine; }

    ChorusDriver& driver;
};

} // namespace sorvanta
