// The block driver: turns parameters into engine inputs sample by sample, cross-fades model
// switches through the dry signal and ramps on/off and bypass. Nothing here allocates (but
// prepare), locks or waits.

#include "dsp/driver/ChorusDriver.h"

#include "dsp/driver/DenormalGuard.h"
#include "dsp/driver/Modulation.h"
#include "dsp/driver/NonFinite.h"
#include "dsp/driver/Voicings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sorvanta
{
namespace
{
    // The slope is zero at both ends, so fades start and stop without a corner. x must already lie
    // in 0..1, as nothing is clamped here: 0.25 gives 2.5 * 0.0625 = 0.15625.
    inline float smoothstep (float x) noexcept { return (3.0f - 2.0f * x) * (x * x); }

    // Non-finite input samples become 0. Written back unconditionally, so that the loop runs in
    // vector registers.
    inline void scrubNonFinite (float* data, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            data[i] = isNonFinite (data[i]) ? 0.0f : data[i];
    }
}

void DriverWorkBuffer::setSize (int samples)
{
    samples = std::max (0, samples);
    if (samples == length)
        return;
    for (auto& channel : data)
        channel = std::vector<float> ((size_t) samples);
    length = samples;
}

void ChorusDriver::process (float* const* channels, int numChannels, int numSamples, bool bypassed,
                            TransportSource* transport) noexcept
{
    DenormalGuard noDenormals;

    // Before prepare the size is 0, so the block is left untouched; a size of 0 would also keep
    // the loop below from ever advancing.
    const int maxBlock = workBuffer.getNumSamples();
    if (numChannels == 0 || maxBlock == 0 || numSamples == 0)
        return;

    bypassActive = bypassed;
    std::array<float*, 2> pieces {};
    const int used = std::min (numChannels, 2);
    // Longer blocks go through in pieces the work buffer can hold: 1200 samples with a maxBlock of
    // 512 run as 512, 512 and 176.
    for (int start = 0; start < numSamples; start += maxBlock)
    {
        const int length = std::min (maxBlock, numSamples - start);
        for (int c = 0; c < used; ++c)
            pieces[(size_t) c] = channels[c] + start;
        // Channels past the stereo pair pass through, cleaned like the others.
        for (int c = used; c < numChannels; ++c)
            scrubNonFinite (channels[c] + start, length);
        processSubBlock (pieces.data(), used, length, start, transport);
    }
    bypassActive = false;
}

void ChorusDriver::processSubBlock (float* const* channels, int numChannels, int n, int subBlockStart,
                                    TransportSource* transport) noexcept
{
    // The exchange takes the request and clears it in one step, so one arriving later is kept for
    // the next sub-block.
    if (resetPending.exchange (false))
        engine.reset();

    for (int c = 0; c < numChannels; ++c)
        scrubNonFinite (channels[c], n);

    const float modelValue = HeldParameterValues::read (*raw.model, held.model);
    const int model = (int) std::clamp (modelValue, 0.0f, (float) (numModels - 1));
    const bool vintage = HeldParameterValues::read (*raw.vintage, held.vintage) > 0.5f;
    const float onTarget = (! bypassActive && HeldParameterValues::read (*raw.on, held.on) > 0.5f) ? 1.0f : 0.0f;
    const int engineVoice = engineVoiceFor (model, voiceChoice());

    // The targets are set before updateTempoSync runs, because it picks the note division from
    // Speed's target, not from the gliding value.
    speedSmoothed.setTargetValue (HeldParameterValues::read (*raw.speed, held.speed));
    depthSmoothed.setTargetValue (HeldParameterValues::read (*raw.depth, held.depth));
    mixSmoothed.setTargetValue (mixValue());

    // A rate that is not positive makes advanceLfoPhase use the free rate. Clearing syncLocked
    // makes the next synced, playing sub-block jump to the host's position instead of being pulled
    // gently.
    double syncRate = -1.0;
    if (HeldParameterValues::read (*raw.sync, held.sync) > 0.5f)
        syncRate = updateTempoSync (n, subBlockStart, transport);
    else
        syncLocked = false;

    if (meteringEnabled.load (std::memory_order_relaxed))
        raisePeakLevel (channels, numChannels, n);

    // A single channel feeds both engine inputs, and only the left result is copied back. Output
    // goes to the work buffer because the mix still needs the dry input.
    feed.begin (channels[0], channels[numChannels >= 2 ? 1 : 0], workBuffer.getWritePointer (0),
                workBuffer.getWritePointer (1));
    double lfoRate = 0.0;

    // The controls advance sample by sample exactly as always; the engine and the mix follow in
    // runs (see EngineFeed), and always before anything changes the engine.
    for (int i = 0; i < n; ++i)
    {
        if (activeModel < 0)
        {
            flushFeed();
            setUpEngine (model, engineVoice, vintage);
        }

        // Settled on the requested model: nothing to switch, hold or fade.
        const bool settled = model == activeModel && engineVoice == activeVoice && vintage == engine.vintage && switchHold == 0
                             && switchFade >= 1.0f;
        if (! settled)
            updateSwitching (model, engineVoice, vintage);

        if (settled && onLevel == onTarget && ! speedSmoothed.isSmoothing() && ! depthSmoothed.isSmoothing()
            && ! mixSmoothed.isSmoothing() && lfoOffsetA == 0.0 && lfoOffsetB == 0.0)
        {
            // Every control has arrived and nothing in this sub-block can move one again.
            lfoRate = queueSteadySamples (i, n, syncRate);
            break;
        }

        // The last step is the remaining distance itself, so onLevel lands exactly on its target
        // and the equality test above can succeed.
        onLevel += std::clamp (onTarget - onLevel, -onStep, onStep);
        const float engineShare = smoothstep (switchFade) * mixSmoothed.getNextValue();
        const float onShape = smoothstep (onLevel);

        const float speed = speedSmoothed.getNextValue();
        const float depth = depthSmoothed.getNextValue();
        lfoRate = advanceLfoPhase ((double) speed, syncRate);

        const bool full = feed.queue (i, { lfoPhase, lfoOffsetA, lfoOffsetB, depth, engineShare, onShape });
        if (lfoOffsetA != 0.0 || lfoOffsetB != 0.0)
            decayLfoOffsets();
        if (full)
            flushFeed();
    }
    // Renders the remainder; without it the end of the work buffer copied below would hold old
    // samples.
    flushFeed();

    for (int c = 0; c < numChannels; ++c)
        std::memcpy (channels[c], workBuffer.getReadPointer (c), sizeof (float) * (size_t) n);

    displayLfoA.store ((float) feed.newestLfoA(), std::memory_order_relaxed);
    displayLfoB.store ((float) feed.newestLfoB(), std::memory_order_relaxed);
    displayRateHz.store ((float) lfoRate, std::memory_order_relaxed);
}

double ChorusDriver::queueSteadySamples (int from, int n, double syncRate) noexcept
{
    // What the general loop computes for these samples, with its constants taken once: the
    // levels and shapes stay where they are, the smoothers give their targets, and the rate and
    // so the phase step stay the same.
    const float engineShare = smoothstep (switchFade) * mixSmoothed.getTargetValue();
    const float onShape = smoothstep (onLevel);
    const float depth = depthSmoothed.getTargetValue();
    // This call advances lfoPhase for the first sample and refreshes phaseStep, so both are read
    // only afterwards and the loop adds a step only from the second sample on.
    const double rate = advanceLfoPhase ((double) speedSmoothed.getTargetValue(), syncRate);
    const double step = phaseStep;
    double phase = lfoPhase;

    for (int i = from; i < n; ++i)
    {
        if (i > from)
            phase = fractionOf (phase + step);
        if (feed.queue (i, { phase, 0.0, 0.0, depth, engineShare, onShape }))
        {
            lfoPhase = phase;
            flushFeed();
        }
    }
    lfoPhase = phase;
    return rate;
}

void ChorusDriver::flushFeed() noexcept
{
    // The clamp keeps the index valid while activeModel is still -1, when the first flush runs
    // with nothing queued. Index 0 gives 1.1481537 * 0.75, about 0.861.
    const float gain = modelOutputGain[std::clamp (activeModel, 0, numModels - 1)] * 0.75f;
    feed.flush (engine, { activeModel, activeVoice, sampleRate, gain, engineSampleBySample });
}

void ChorusDriver::setUpEngine (int model, int voice, bool vintage) noexcept
{
    engine.vintage = vintage;
    engine.model = model;
    engine.voice = std::clamp (voice, 0, engineVoiceCount[(size_t) model] - 1);
    activeModel = model;
    // Kept as requested, not clamped: the switching tests compare it with the request, and a
    // clamped copy could differ from it for good and start switch after switch.
    activeVoice = voice;
    switchFade = 1.0f;
    engine.reset();
}

// Takes one step per sample while a switch is under way: fade down over 12 ms, change the engine,
// hold for 40 ms, fade up over 12 ms. At 48 kHz that is about 576, 1920 and 576 samples.
void ChorusDriver::updateSwitching (int model, int voice, bool vintage) noexcept
{
    // A request taken back during the fade-down also lands here and fades up again from the level
    // reached.
    if (model == activeModel && voice == activeVoice && vintage == engine.vintage)
    {
        if (switchHold > 0)
            --switchHold;
        else if (switchFade < 1.0f)
            switchFade = std::min (switchFade + switchFadeStep, 1.0f);
        return;
    }

    // Fade the engine out to the dry signal, reconfigure it, let it fill unheard, fade back in.
    switchFade -= switchFadeStep;
    if (switchFade > 0.0f)
        return;

    switchFade = 0.0f;
    flushFeed(); // they belong to the engine as it was
    // A change of voice alone keeps the engine's state; a new model or vintage setting starts it
    // afresh.
    if (model == activeModel && vintage == engine.vintage)
    {
        engine.voice = voice;
    }
    else
    {
        engine.vintage = vintage;
        engine.model = model;
        engine.voice = std::clamp (voice, 0, engineVoiceCount[(size_t) model] - 1);
        engine.reset();
    }
    // Another change during the hold finds the fade at 0, so it reconfigures at once and restarts
    // the hold.
    switchHold = (int) (sampleRate * 0.04);
    activeModel = model;
    activeVoice = voice;
}

void ChorusDriver::raisePeakLevel (const float* const* channels, int numChannels, int n) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < numChannels; ++c)
    {
        const float* data = channels[c];
        for (int i = 0; i < n; ++i)
            peak = std::max (peak, std::abs (data[i]));
    }

    float current = peakLevel.load();
    // A failed exchange reloads current, so a takePeakLevel in between is noticed and a higher
    // stored peak is not lowered.
    while (peak > current && ! peakLevel.compare_exchange_weak (current, peak))
    {
    }
}

void ChorusDriver::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    engine.prepare (sampleRate);
    workBuffer.setSize (maxBlock);

    // With -1 the next processed sample calls setUpEngine, which starts on the chosen model
    // without a fade and resets the engine; a pending reset request can therefore be dropped
    // below.
    activeModel = -1;
    switchFade = 1.0f;
    switchHold = 0;
    resetPending.exchange (false);

    lfoOffsetB = 0.0;
    lfoOffsetA = 0.0;
    // Per-sample factor with a 100 ms time constant: at 48 kHz a glide is down to about 37 % after
    // 4800 samples.
    lfoOffsetDecay = std::exp (-1.0 / (sampleRate * 0.1));

    switchFadeStep = (float) (1.0 / (sampleRate * 0.012));
    onStep = (float) (1.0 / (sampleRate * 0.01));
    onLevel = HeldParameterValues::read (*raw.on, held.on) > 0.5f ? 1.0f : 0.0f;

    speedSmoothed.reset (sampleRate, 0.05);
    depthSmoothed.reset (sampleRate, 0.05);
    mixSmoothed.reset (sampleRate, 0.05);
    speedSmoothed.setCurrentAndTargetValue (HeldParameterValues::read (*raw.speed, held.speed));
    depthSmoothed.setCurrentAndTargetValue (HeldParameterValues::read (*raw.depth, held.depth));
    mixSmoothed.setCurrentAndTargetValue (mixValue());
}

int ChorusDriver::voiceChoice() const noexcept
{
    return raw.voice != nullptr ? (int) std::clamp (HeldParameterValues::read (*raw.voice, held.voice), 0.0f, (float) (numVoiceChoices - 1)) : 0;
}

float ChorusDriver::mixValue() const noexcept
{
    if (raw.mix == nullptr)
        return 1.0f;
    // Outside 0..1 one side of the wet/dry crossfade would get a negative weight.
    return std::clamp (HeldParameterValues::read (*raw.mix, held.mix), 0.0f, 1.0f);
}

} // namespace sorvanta
