#pragma once

#include "processor/SorvantaProcessor.h"
#include "dsp/driver/DriverStateProbe.h"

namespace sorvanta
{
// Read access to a processor's driver state for tests and the docs tool (see DriverStateProbe.h).
struct DriverProbe : DriverStateProbe
{
    explicit DriverProbe (SorvantaProcessor& p) : DriverStateProbe (p.driver), processor (p) {}

    SorvantaProcessor& processor;
};

} // namespace sorvanta
