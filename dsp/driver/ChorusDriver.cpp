// The block driver: turns parameters into engine inputs sample by sample, cross-fades model
// switches through the dry signal and ramps on/off and bypass. Nothing here allocates (but
// prepare), locks or waits.

#include "dsp/driver/ChorusDriver.h"

#include "dsp/FractionalDelay.h"
#include "dsp/driver/DenormalGuard.h"
#include "dsp/driver/Modulation.h"
#include "dsp/driver/Voicings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace sorvanta
{
namespace
{
    // Infinity or NaN: all exponent bits set.
    inline bool isNonFinite (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return (bits & 0x7f800000u) == 0x7f800000u;
    }

    inline float smoothstep (float x) noexcept { return (3.0f - 2.0f * x) * (x * x); }

    // Non-finite input samples become 0. Written back unconditionally, so that the loop runs in
    // vector registers.
    inline void scrubNonFinite (float* data, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            data[i] = isNonFinite (data[i]) ? 0.0f : data[i];
    }

    // The engine's output crossfaded with the dry signal: by its share (a model switch's fade and
    // MIX), then for on/off.
    void mixRun (const float* engineShares, const float* onShapes, float gain, const float* wet, const float* dry,
                 float* out, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const float mix = gain * engineShares[i] * wet[i] + (1.0f - engineShares[i]) * dry[i];
            out[i] = (1.0f - onShapes[i]) * dry[i] + onShapes[i] * mix;
        }
    }

    struct LfoRun
    {
        const double* phase;
        const double* offsetA;
        const double* offsetB;
        const float* depth;
        double* delayA;
        double* delayB;
        int count;
        bool inCycle; // every phase in [0, 1), as the LFO keeps it
        bool shifted; // some sample carries a transport jump's glide
    };

    // The waveform and the model's delay law over a run of samples, one model at a time so that
    // the loops hold no branch on it, and in passes the compiler can run on vectors: the
    // waveform into the delay arrays, the law in place, the library logarithm on its own.
    // Returns the newest sample's waveform values.
    template <int Model>
    std::pair<double, double> delaysForRun (const LfoRun& run, int voice, double sampleRate) noexcept
    {
        const int n = run.count;
        double* delayA = run.delayA;
        double* delayB = run.delayB;

        // A phase outside [0, 1), which the LFO never stores, would take the general path.
        if (run.inCycle)
            for (int k = 0; k < n; ++k)
            {
                // The fractions of phase and phase + 1/2 without floor: phase itself, and the
                // half-cycle later one less one past the cycle's end.
                const double later = run.phase[k] + 0.5;
                delayA[k] = lfoShapeAtFraction<Model> (run.phase[k]);
                delayB[k] = lfoShapeAtFraction<Model> (later < 1.0 ? later : later - 1.0);
            }
        else
            for (int k = 0; k < n; ++k)
            {
                delayA[k] = lfoShape (Model, run.phase[k]);
                delayB[k] = lfoShape (Model, run.phase[k] + 0.5);
            }
        if (run.shifted)
            for (int k = 0; k < n; ++k)
            {
                const bool gliding = (run.offsetA[k] != 0.0) | (run.offsetB[k] != 0.0);
                const double shiftedA = std::clamp (delayA[k] + run.offsetA[k], -1.0, 1.0);
                const double shiftedB = std::clamp (delayB[k] + run.offsetB[k], -1.0, 1.0);
                delayA[k] = gliding ? shiftedA : delayA[k];
                delayB[k] = gliding ? shiftedB : delayB[k];
            }
        const std::pair<double, double> newest { n > 0 ? delayA[n - 1] : 0.0, n > 0 ? delayB[n - 1] : 0.0 };

        for (int k = 0; k < n; ++k)
        {
            const double depth = (double) run.depth[k];
            delayA[k] = delayLawInner (Model, voice, depth, delayA[k]);
            delayB[k] = delayLawInner (Model, voice, depth, delayB[k]);
        }
        if constexpr (delayLawHasLog (Model))
            for (int k = 0; k < n; ++k)
            {
                delayA[k] = delayLawOuter (Model, std::log (delayA[k]));
                delayB[k] = delayLawOuter (Model, std::log (delayB[k]));
            }
        for (int k = 0; k < n; ++k)
        {
            delayA[k] = std::clamp (delayA[k], minDelayMs, maxDelayMs) * 0.001 * sampleRate;
            delayB[k] = std::clamp (delayB[k], minDelayMs, maxDelayMs) * 0.001 * sampleRate;
        }
        return newest;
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

    const int maxBlock = workBuffer.getNumSamples();
    if (numChannels == 0 || maxBlock == 0 || numSamples == 0)
        return;

    bypassActive = bypassed;
    std::array<float*, 2> pieces {};
    const int used = std::min (numChannels, 2);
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
    if (resetPending.exchange (false))
        engine.reset();

    for (int c = 0; c < numChannels; ++c)
        scrubNonFinite (channels[c], n);

    const float modelValue = raw.model->load (std::memory_order_relaxed);
    const int m = std::clamp ((int) modelValue, 0, 3);
    const bool vintage = raw.vintage->load (std::memory_order_relaxed) > 0.5f;
    const float onTarget = (! bypassActive && raw.on->load (std::memory_order_relaxed) > 0.5f) ? 1.0f : 0.0f;
    const int w = engineVoiceFor (m, voiceChoice());

    speedSmoothed.setTargetValue (raw.speed->load (std::memory_order_relaxed));
    depthSmoothed.setTargetValue (raw.depth->load (std::memory_order_relaxed));
    mixSmoothed.setTargetValue (mixValue());

    double syncRate = -1.0;
    if (raw.sync->load (std::memory_order_relaxed) > 0.5f)
        syncRate = updateTempoSync (n, subBlockStart, transport);
    else
        syncLocked = false;

    if (meteringEnabled.load (std::memory_order_relaxed))
        raisePeakLevel (channels, numChannels, n);

    feed.inLeft = channels[0];
    feed.inRight = channels[numChannels >= 2 ? 1 : 0];
    feed.outLeft = workBuffer.getWritePointer (0);
    feed.outRight = workBuffer.getWritePointer (1);
    feed.count = 0;
    feed.phaseOutsideCycle = false;
    feed.glideUnderWay = false;
    double lfoRate = 0.0;

    // The controls advance sample by sample exactly as always; the engine and the mix follow in
    // runs (see renderPendingSamples), and always before anything changes the engine.
    for (int i = 0; i < n; ++i)
    {
        if (feed.count == 0)
            feed.first = i;

        if (activeModel < 0)
        {
            renderPendingSamples();
            feed.first = i;
            setUpEngine (m, w, vintage);
        }

        // Settled on the requested model: nothing to switch, hold or fade.
        const bool settled = m == activeModel && w == activeVoice && vintage == engine.vintage && switchHold == 0
                             && switchFade >= 1.0f;
        if (! settled)
        {
            updateSwitching (m, w, vintage);
            if (feed.count == 0)
                feed.first = i;
        }

        if (settled && onLevel == onTarget && ! speedSmoothed.isSmoothing() && ! depthSmoothed.isSmoothing()
            && ! mixSmoothed.isSmoothing() && lfoOffsetA == 0.0 && lfoOffsetB == 0.0)
        {
            // Every control has arrived and nothing in this sub-block can move one again.
            lfoRate = queueSteadySamples (i, n, syncRate);
            break;
        }

        onLevel += std::clamp (onTarget - onLevel, -onStep, onStep);
        const float engineShare = smoothstep (switchFade) * mixSmoothed.getNextValue();
        const float onShape = smoothstep (onLevel);

        const float speed = speedSmoothed.getNextValue();
        const float depth = depthSmoothed.getNextValue();
        lfoRate = advanceLfoPhase ((double) speed, syncRate);

        const auto k = (size_t) feed.count++;
        feed.lfoPhase[k] = lfoPhase;
        feed.phaseOutsideCycle |= ! (lfoPhase >= 0.0 && lfoPhase < 1.0);
        const bool gliding = lfoOffsetA != 0.0 || lfoOffsetB != 0.0;
        feed.glideUnderWay |= gliding;
        feed.lfoOffsetA[k] = lfoOffsetA;
        feed.lfoOffsetB[k] = lfoOffsetB;
        if (gliding)
            decayLfoOffsets();
        feed.depth[k] = depth;
        feed.engineShare[k] = engineShare;
        feed.onShape[k] = onShape;
        if (feed.count == EngineFeed::capacity)
            renderPendingSamples();
    }
    renderPendingSamples();

    for (int c = 0; c < numChannels; ++c)
        std::memcpy (channels[c], workBuffer.getReadPointer (c), sizeof (float) * (size_t) n);

    displayLfoA.store ((float) lastLfoA, std::memory_order_relaxed);
    displayLfoB.store ((float) lastLfoB, std::memory_order_relaxed);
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
    const double rate = advanceLfoPhase ((double) speedSmoothed.getTargetValue(), syncRate);
    const double step = phaseStep;
    double phase = lfoPhase;

    for (int i = from; i < n; ++i)
    {
        if (feed.count == 0)
            feed.first = i;
        if (i > from)
            phase = fractionOf (phase + step);

        const auto k = (size_t) feed.count++;
        feed.lfoPhase[k] = phase;
        feed.phaseOutsideCycle |= ! (phase >= 0.0 && phase < 1.0);
        feed.lfoOffsetA[k] = 0.0;
        feed.lfoOffsetB[k] = 0.0;
        feed.depth[k] = depth;
        feed.engineShare[k] = engineShare;
        feed.onShape[k] = onShape;
        if (feed.count == EngineFeed::capacity)
        {
            lfoPhase = phase;
            renderPendingSamples();
        }
    }
    lfoPhase = phase;
    return rate;
}

void ChorusDriver::computePendingDelays() noexcept
{
    const LfoRun run { feed.lfoPhase.data(), feed.lfoOffsetA.data(), feed.lfoOffsetB.data(), feed.depth.data(),
                       feed.delayA.data(),   feed.delayB.data(),     feed.count,
                       ! feed.phaseOutsideCycle, feed.glideUnderWay };
    feed.phaseOutsideCycle = false;
    feed.glideUnderWay = false;
    if (run.count == 0)
        return;
    std::pair<double, double> newest;
    switch (activeModel)
    {
        case cexModel: newest = delaysForRun<cexModel> (run, activeVoice, sampleRate); break;
        case cloneModel: newest = delaysForRun<cloneModel> (run, activeVoice, sampleRate); break;
        case dimdModel: newest = delaysForRun<dimdModel> (run, activeVoice, sampleRate); break;
        default: newest = delaysForRun<modelIndex (ChorusModel::j60)> (run, activeVoice, sampleRate); break;
    }
    lastLfoA = newest.first;
    lastLfoB = newest.second;
}

void ChorusDriver::renderPendingSamples() noexcept
{
    computePendingDelays();
    const int n = feed.count;
    const int first = feed.first;
    feed.count = 0;
    const float* inL = feed.inLeft + first;
    const float* inR = feed.inRight + first;
    float* outL = feed.outLeft + first;
    float* outR = feed.outRight + first;

    const float gain = modelOutputGain[std::clamp (activeModel, 0, numModels - 1)] * 0.75f;
    int done = 0;
    while (done < n)
    {
        // Where the engine starts, so that a reset part-way can put it back on the same slots.
        const int writeLeft = engine.channels[0].writeIndex;
        const int writeRight = engine.channels[1].writeIndex;
        float* wetL = feed.wetLeft.data();
        float* wetR = feed.wetRight.data();
        if (engineSampleBySample)
        {
            for (int i = done; i < n; ++i)
            {
                const auto wet = engine.processSample (inL[i], inR[i], feed.delayA[(size_t) i], feed.delayB[(size_t) i], 1.0, 1.0);
                wetL[i] = wet.left;
                wetR[i] = wet.right;
            }
        }
        else
        {
            engine.processBlock (inL + done, inR + done, feed.delayA.data() + done, feed.delayB.data() + done,
                                 wetL + done, wetR + done, n - done, 1.0, 1.0);
        }

        // The mix, in a pass the compiler can run on vectors, noting whether anything came out
        // infinite or NaN.
        const int from = done;
        done = n;
        mixRun (feed.engineShare.data() + from, feed.onShape.data() + from, gain, wetL + from, inL + from, outL + from, n - from);
        mixRun (feed.engineShare.data() + from, feed.onShape.data() + from, gain, wetR + from, inR + from, outR + from, n - from);
        int nonFinite = 0;
        for (int i = from; i < n; ++i)
            nonFinite |= (int) isNonFinite (outL[i]) | (int) isNonFinite (outR[i]);
        if (nonFinite == 0)
            continue;

        for (int i = from; i < n; ++i)
        {
            if (! isNonFinite (outL[i]) && ! isNonFinite (outR[i]))
                continue;
            // The engine starts afresh after this sample, which passes dry: its output for the
            // rest of the run was made from the poisoned state, so it is made again.
            engine.reset();
            const int consumed = i - from + 1;
            engine.channels[0].writeIndex = (writeLeft + consumed) & delayLineMask;
            engine.channels[1].writeIndex = (writeRight + consumed) & delayLineMask;
            outL[i] = inL[i];
            outR[i] = inR[i];
            done = i + 1;
            break;
        }
    }
}

void ChorusDriver::setUpEngine (int model, int voice, bool vintage) noexcept
{
    engine.vintage = vintage;
    engine.model = model;
    engine.voice = std::clamp (voice, 0, voiceCountForModel[model] - 1);
    activeModel = model;
    activeVoice = voice;
    switchFade = 1.0f;
    engine.reset();
}

void ChorusDriver::updateSwitching (int model, int voice, bool vintage) noexcept
{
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
    renderPendingSamples(); // they belong to the engine as it was
    if (model == activeModel && vintage == engine.vintage)
    {
        engine.voice = voice;
    }
    else
    {
        engine.vintage = vintage;
        engine.model = model;
        engine.voice = std::clamp (voice, 0, voiceCountForModel[model] - 1);
        engine.reset();
    }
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
    while (peak > current && ! peakLevel.compare_exchange_weak (current, peak))
    {
    }
}

void ChorusDriver::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    engine.prepare (sampleRate);
    workBuffer.setSize (maxBlock);

    activeModel = -1;
    switchFade = 1.0f;
    switchHold = 0;
    resetPending.exchange (false);

    lfoOffsetB = 0.0;
    lfoOffsetA = 0.0;
    lfoOffsetDecay = std::exp (-1.0 / (sampleRate * 0.1));

    switchFadeStep = (float) (1.0 / (sampleRate * 0.012));
    onStep = (float) (1.0 / (sampleRate * 0.01));
    onLevel = raw.on->load() > 0.5f ? 1.0f : 0.0f;

    speedSmoothed.reset (sampleRate, 0.05);
    depthSmoothed.reset (sampleRate, 0.05);
    mixSmoothed.reset (sampleRate, 0.05);
    speedSmoothed.setCurrentAndTargetValue (raw.speed->load());
    depthSmoothed.setCurrentAndTargetValue (raw.depth->load());
    mixSmoothed.setCurrentAndTargetValue (mixValue());
}

int ChorusDriver::voiceChoice() const noexcept
{
    return raw.voice != nullptr ? (int) raw.voice->load (std::memory_order_relaxed) : 0;
}

float ChorusDriver::mixValue() const noexcept
{
    if (raw.mix == nullptr)
        return 1.0f;
    const float value = raw.mix->load (std::memory_order_relaxed);
    return value >= 0.0f ? std::min (value, 1.0f) : (value < 0.0f ? 0.0f : 1.0f); // NaN: fully wet
}

} // namespace sorvanta
