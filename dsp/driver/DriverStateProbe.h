#pragma once

#include "dsp/driver/ChorusDriver.h"

namespace sorvanta
{
// Read access to the driver's private state for tests and the docs tool, which look at what it
// plays; needs no framework. Not for a running plug-in: nothing here is safe across threads.
struct DriverStateProbe
{
    explicit DriverStateProbe (ChorusDriver& d) : driver (d) {}

    int activeModel() const { return driver.activeModel; }
    int activeVoice() const { return driver.activeVoice; }
    float switchFade() const { return driver.switchFade; }
    int switchHold() const { return driver.switchHold; }
    float onLevel() const { return driver.onLevel; }
    double lfoPhase() const { return driver.lfoPhase; }
    double lfoOffsetA() const { return driver.lfoOffsetA; }
    bool syncLocked() const { return driver.syncLocked; }
    const ChorusEngine& engine() const { return driver.engine; }
    ChorusEngine& engineForFaults() { return driver.engine; }
    // The engine's sample-by-sample path instead of its block path, to compare the two.
    void setEngineSampleBySample (bool on) { driver.setEngineSampleBySample (on); }
    // Puts the LFO at a phase, as a host position or a long run of samples could leave it.
    void setLfoPhase (double phase) { driver.lfoPhase = phase; }

    ChorusDriver& driver;
};

} // namespace sorvanta
