#include "dsp/driver/EngineFeed.h"

#include "dsp/delay/FractionalDelay.h"
#include "dsp/driver/DelayTimes.h"
#include "dsp/driver/NonFinite.h"

namespace sorvanta
{
namespace
{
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
}

void EngineFeed::begin (const float* inL, const float* inR, float* outL, float* outR) noexcept
{
    inLeft = inL;
    inRight = inR;
    outLeft = outL;
    outRight = outR;
    count = 0;
    phaseOutsideCycle = false;
    glideUnderWay = false;
}

void EngineFeed::flush (ChorusEngine& engine, const FeedEngineSettings& settings) noexcept
{
    if (count > 0)
        render (engine, settings);
    count = 0;
    phaseOutsideCycle = false;
    glideUnderWay = false;
}

void EngineFeed::render (ChorusEngine& engine, const FeedEngineSettings& settings) noexcept
{
    const int n = count;
    const LfoRun run { lfoPhase.data(), lfoOffsetA.data(), lfoOffsetB.data(), depth.data(), delayA.data(),
                       delayB.data(),   n,                 ! phaseOutsideCycle, glideUnderWay };
    const auto newest = computeDelayTimes (run, settings.model, settings.voice, settings.sampleRate);
    newestA = newest.first;
    newestB = newest.second;

    const float* inL = inLeft + first;
    const float* inR = inRight + first;
    float* outL = outLeft + first;
    float* outR = outRight + first;
    float* wetL = wetLeft.data();
    float* wetR = wetRight.data();

    int done = 0;
    while (done < n)
    {
        // Where the engine starts, so that a reset part-way can put it back on the same slots.
        const int writeLeft = engine.channels[0].writeIndex;
        const int writeRight = engine.channels[1].writeIndex;
        if (settings.sampleBySample)
        {
            for (int i = done; i < n; ++i)
            {
                const auto wet = engine.processSample (inL[i], inR[i], delayA[(size_t) i], delayB[(size_t) i], 1.0, 1.0);
                wetL[i] = wet.left;
                wetR[i] = wet.right;
            }
        }
        else
        {
            engine.processBlock (inL + done, inR + done, delayA.data() + done, delayB.data() + done, wetL + done,
                                 wetR + done, n - done, 1.0, 1.0);
        }

        // The mix, in a pass the compiler can run on vectors, noting whether anything came out
        // infinite or NaN.
        const int from = done;
        done = n;
        mixRun (engineShare.data() + from, onShape.data() + from, settings.outputGain, wetL + from, inL + from,
                outL + from, n - from);
        mixRun (engineShare.data() + from, onShape.data() + from, settings.outputGain, wetR + from, inR + from,
                outR + from, n - from);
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
}
