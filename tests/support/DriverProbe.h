#pragma once

#include "processor/SorvantaProcessor.h"

namespace sorvanta
{
// Read access to the driver's private state for tests.
struct DriverProbe
{
    explicit DriverProbe (SorvantaProcessor& p) : processor (p) {}

    int activeModel() const { return processor.activeModel; }
    int activeVoice() const { return processor.activeVoice; }
    float switchFade() const { return processor.switchFade; }
    int switchHold() const { return processor.switchHold; }
    float onLevel() const { return processor.onLevel; }
    double lfoPhase() const { return processor.lfoPhase; }
    double lfoOffsetA() const { return processor.lfoOffsetA; }
    bool syncLocked() const { return processor.syncLocked; }
    const ChorusEngine& engine() const { return processor.engine; }
    ChorusEngine& engineForFaults() { return processor.engine; }
    // The engine's sample-by-sample path instead of its block path, to compare the two.
    void setEngineSampleBySample (bool on) { processor.engineSampleBySample = on; }

    SorvantaProcessor& processor;
};

} // namespace sorvanta
