#pragma once

// The driver inside a processor, for the tests that change it (see DriverTestAccess.h). Built
// only into the tests.

#include "processor/SorvantaProcessor.h"
#include "support/DriverTestAccess.h"

namespace sorvanta
{
struct ProcessorTestAccess
{
    static DriverTestAccess driverOf (SorvantaProcessor& p) { return DriverTestAccess (p.driver); }
};

} // namespace sorvanta
