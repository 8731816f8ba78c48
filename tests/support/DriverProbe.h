#pragma once

#include "processor/SorvantaProcessor.h"
#include "support/DriverStateProbe.h"

namespace sorvanta
{
// Read access to a processor's driver state for tests.
struct DriverProbe : DriverStateProbe
{
    explicit DriverProbe (SorvantaProcessor& p) : DriverStateProbe (p.driver), processor (p) {}

    SorvantaProcessor& processor;
};

} // namespace sorvanta
