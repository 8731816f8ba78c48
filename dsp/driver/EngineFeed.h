#pragma once

// The samples of a sub-block whose controls the driver has worked out but which the engine has
// not rendered yet. The driver queues them one at a time as its controls advance; the feed
// renders them in runs: the delay times of the whole run, the engine's block path, the mix with
// the dry signal, and the recovery when an output comes out infinite or NaN. The driver flushes
// it before anything changes the engine. Nothing here allocates.

#include "dsp/engine/ChorusEngine.h"

#include <array>

namespace sorvanta
{
// The controls of one sample, as the driver's control loop leaves them.
struct FeedSample
{
    double lfoPhase;
    double lfoOffsetA; // a transport jump's glide on output A, 0 when none
    double lfoOffsetB;
    float depth;       // smoothed Depth
    float engineShare; // the engine's share of the mix: a switch's fade times MIX
    float onShape;     // the on/off ramp's share
};

// How the engine runs while the feed renders.
struct FeedEngineSettings
{
    int model; // delay law and waveform; the engine's own selection is the driver's business
    int voice;
    double sampleRate;
    float outputGain;    // the model's output gain, applied to the engine's share
    bool sampleBySample; // one processSample call at a time, as a reference for the block path
};

class EngineFeed
{
public:
    static constexpr int capacity = 128;

    // A new sub-block: its input (left, right; the same pointer twice for mono) and where its
    // output goes. Index 0 is the sub-block's first sample.
    void begin (const float* inLeft, const float* inRight, float* outLeft, float* outRight) noexcept;

    // Queues the sample at this sub-block index, after the ones queued before it. True when the
    // feed is full: flush before queueing more.
    bool queue (int index, const FeedSample& sample) noexcept
    {
        if (count == 0)
            first = index;
        const auto k = (size_t) count++;
        lfoPhase[k] = sample.lfoPhase;
        phaseOutsideCycle |= ! (sample.lfoPhase >= 0.0 && sample.lfoPhase < 1.0);
        lfoOffsetA[k] = sample.lfoOffsetA;
        lfoOffsetB[k] = sample.lfoOffsetB;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfloat-equal" // exactly zero: no glide at all
#endif
        glideUnderWay |= sample.lfoOffsetA != 0.0 || sample.lfoOffsetB != 0.0;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
        depth[k] = sample.depth;
        engineShare[k] = sample.engineShare;
        onShape[k] = sample.onShape;
        return count == capacity;
    }

    // Renders everything queued and empties the feed.
    void flush (ChorusEngine& engine, const FeedEngineSettings& settings) noexcept;

    // The waveform (outputs A and B) at the newest sample rendered so far.
    double newestLfoA() const noexcept { return newestA; }
    double newestLfoB() const noexcept { return newestB; }

private:
    void render (ChorusEngine& engine, const FeedEngineSettings& settings) noexcept;

    const float* inLeft = nullptr;
    const float* inRight = nullptr;
    float* outLeft = nullptr;
    float* outRight = nullptr;
    int first = 0; // sub-block index of the first queued sample
    int count = 0;
    bool phaseOutsideCycle = false; // a queued phase outside [0, 1)
    bool glideUnderWay = false;     // a queued sample with a nonzero glide offset
    double newestA = 0.0, newestB = 0.0;
    std::array<double, capacity> lfoPhase {}, lfoOffsetA {}, lfoOffsetB {};
    std::array<float, capacity> depth {};
    std::array<double, capacity> delayA {}, delayB {}; // in samples, from the four above
    std::array<float, capacity> engineShare {}, onShape {};
    std::array<float, capacity> wetLeft {}, wetRight {};
};
}
