// The processor's LFO: free-running or locked to the host's tempo and position.

#include "processor/Modulation.h"
#include "processor/SorvantaProcessor.h"

namespace sorvanta
{
double SorvantaProcessor::updateTempoSync (int numSamples)
{
    double bpm = 120.0;
    double ppqNow = 0.0;
    bool playing = false;

    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            if (const auto tempo = position->getBpm())
                bpm = juce::jlimit (20.0, 999.0, *tempo);

            if (const auto hostPpq = position->getPpqPosition())
            {
                ppqNow = *hostPpq + subBlockStart / sampleRate * bpm / 60.0;
                playing = position->getIsPlaying();
            }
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
            newPhase = lfoPhase + juce::jlimit (-0.002, 0.002, 0.25 * err); // steady playback: pull gently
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

double SorvantaProcessor::advanceLfoPhase (double speed, double syncRate) noexcept
{
    // The free rate only changes while the speed glides; pow is too dear to run every sample.
    if (speed != lastFreeSpeed)
    {
        lastFreeSpeed = speed;
        lastFreeRate = std::pow (8.0, juce::jlimit (0.0, 1.0, speed)) * 0.25;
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

void SorvantaProcessor::decayLfoOffsets() noexcept
{
    lfoOffsetA *= lfoOffsetDecay;
    lfoOffsetB *= lfoOffsetDecay;
    if (std::abs (lfoOffsetA) < 1e-7)
        lfoOffsetA = 0.0;
    if (std::abs (lfoOffsetB) < 1e-7)
        lfoOffsetB = 0.0;
}

} // namespace sorvanta
