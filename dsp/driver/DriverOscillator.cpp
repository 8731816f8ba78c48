// The driver's LFO: free-running or locked to the host's tempo and position.

#include "dsp/driver/ChorusDriver.h"
#include "dsp/driver/Modulation.h"
#include "dsp/driver/SyncDivisions.h"

#include <algorithm>
#include <cmath>

namespace sorvanta
{
double ChorusDriver::updateTempoSync (int numSamples, int subBlockStart, TransportSource* transport) noexcept
{
    double bpm = 120.0;
    double ppqNow = 0.0;
    bool playing = false;

    if (transport != nullptr)
    {
        const TransportState position = transport->read();
        if (position.bpm)
            bpm = std::clamp (*position.bpm, 20.0, 999.0);

        if (position.ppqPosition)
        {
            ppqNow = *position.ppqPosition + subBlockStart / sampleRate * bpm / 60.0;
            playing = position.playing;
        }
    }

    const double beats = syncDivisions[(size_t) syncDivisionIndex ((double) speedSmoothed.getTargetValue())].beats;
    const double syncRate = bpm / 60.0 / beats;

    if (playing)
    {
        const double target = ppqNow / beats;
        const double err = (target - lfoPhase) - std::floor (target - lfoPhase + 0.5);

        double newPhase;
        if (syncLocked && std::abs (ppqNow - expectedPpq) <= 0.01 && std::abs (err) <= 0.05)
            newPhase = lfoPhase + std::clamp (0.25 * err, -0.002, 0.002); // steady playback: pull gently
        else
            newPhase = target; // start or transport jump: lock at once
        newPhase = newPhase - std::floor (newPhase);

        // Hide the jump: the outputs glide from where they were (the offsets decay per sample).
        if (activeModel >= 0)
        {
            lfoOffsetA += lfoShape (activeModel, lfoPhase) - lfoShape (activeModel, newPhase);
            lfoOffsetB += lfoShape (activeModel, lfoPhase + 0.5) - lfoShape (activeModel, newPhase + 0.5);
        }
        lfoPhase = newPhase;
    }

    syncLocked = playing;
    expectedPpq = ppqNow + numSamples / sampleRate * bpm / 60.0;
    return syncRate;
}

double ChorusDriver::advanceLfoPhase (double speed, double syncRate) noexcept
{
    // The free rate only changes while the speed glides; pow is too dear to run every sample.
    if (speed != lastFreeSpeed)
    {
        lastFreeSpeed = speed;
        lastFreeRate = std::pow (8.0, std::clamp (speed, 0.0, 1.0)) * 0.25;
    }
    const double rate = syncRate > 0.0 ? syncRate : lastFreeRate;

    // Likewise the step per sample, a division.
    if (rate != phaseStepRate || sampleRate != phaseStepSampleRate)
    {
        phaseStepRate = rate;
        phaseStepSampleRate = sampleRate;
        phaseStep = rate / sampleRate;
    }
    lfoPhase = fractionOf (lfoPhase + phaseStep);
    return rate;
}

void ChorusDriver::decayLfoOffsets() noexcept
{
    lfoOffsetA *= lfoOffsetDecay;
    lfoOffsetB *= lfoOffsetDecay;
    if (std::abs (lfoOffsetA) < 1e-7)
        lfoOffsetA = 0.0;
    if (std::abs (lfoOffsetB) < 1e-7)
        lfoOffsetB = 0.0;
}

} // namespace sorvanta
