#pragma once

// The audio-thread side of the plug-in without the framework: turns the parameters' raw values
// into engine inputs sample by sample, cross-fades model switches through the dry signal, ramps
// on/off and host bypass, runs the LFO (free or tempo-locked) and publishes what the display
// shows. The plug-in's processor only hands it the host's buffers, the parameters and the play
// head. prepare() allocates; nothing else does, and nothing here locks or waits.

#include "dsp/engine/ChorusEngine.h"
#include "dsp/models/ModelCircuits.h"
#include "dsp/driver/EngineFeed.h"
#include "dsp/driver/LinearSmoother.h"
#include "dsp/driver/Transport.h"

#include "dsp/driver/NonFinite.h"

#include <array>
#include <atomic>
#include <vector>

namespace sorvanta {

// Where the driver reads each parameter's raw value (its own range: switches 0/1, choices their
// index, Depth, Speed and Mix 0..1). The values may change on any thread at any time. Voice and
// Mix may be left unbound: the first voicing and a fully wet mix, as before either existed.
struct DriverParameters
{
    const std::atomic<float>* on = nullptr;
    const std::atomic<float>* model = nullptr;
    const std::atomic<float>* depth = nullptr;
    const std::atomic<float>* speed = nullptr;
    const std::atomic<float>* sync = nullptr;
    const std::atomic<float>* vintage = nullptr;
    const std::atomic<float>* voice = nullptr;
    const std::atomic<float>* mix = nullptr;
};

// The last finite value the driver read of each parameter. Whoever writes the raw values, a
// NaN or an infinity there leaves the driver on the value before it (until the first finite
// one, the parameter's default), so that nothing non-finite reaches a conversion or the sound.
struct HeldParameterValues
{
    float on = 1.0f;
    float model = 1.0f;
    float depth = 0.5f;
    float speed = 0.49514228f;
    float sync = 0.0f;
    float vintage = 0.0f;
    float voice = 0.0f;
    float mix = 1.0f;

    static float read(const std::atomic<float>& source, float& held) noexcept
    {
        const float value = source.load(std::memory_order_relaxed);
        if (!isNonFinite(value))
            held = value;
        return held;
    }
};

// The driver's stereo scratch output, sized at prepare.
class DriverWorkBuffer
{
public:
    void setSize(int samples);
    int getNumSamples() const noexcept { return length; }
    const float* getReadPointer(int channel) const noexcept { return data[(size_t)channel].data(); }
    float* getWritePointer(int channel) noexcept { return data[(size_t)channel].data(); }

private:
    std::array<std::vector<float>, 2> data;
    int length = 0;
};

class ChorusDriver
{
public:
    // Output gain per model (applied times 0.75).
    static constexpr float modelOutputGain[numModels] = {1.1481537f, 1.1220185f, 1.1481537f, 1.0f};

    // Must be bound before prepare(); the pointers must outlive the driver.
    void bindParameters(const DriverParameters& parameters) noexcept { raw = parameters; }

    // Builds the engine for the rate and sizes the work buffer for blocks of up to maxBlock
    // samples (reallocated only when that size changes). Not concurrent with process().
    void prepare(double sampleRate, int maxBlock);

    // Processes a host block in place: channels[0] left, channels[1] right (one channel: mono in
    // and out; more than two: the rest are left as they are). bypassed ramps the effect out as
    // the host's bypass does. transport is read while Sync is on; null means no play head.
    void process(float* const* channels, int numChannels, int numSamples, bool bypassed,
                 TransportSource* transport) noexcept;

    // From any thread: the engine starts afresh at the next block.
    void requestReset() noexcept { resetPending.exchange(true); }

    // Values published once per sub-block for the display; a stale read is harmless.
    float getDisplayLfoA() const noexcept { return displayLfoA.load(std::memory_order_relaxed); }
    float getDisplayLfoB() const noexcept { return displayLfoB.load(std::memory_order_relaxed); }
    float getDisplayRateHz() const noexcept { return displayRateHz.load(std::memory_order_relaxed); }

    // Largest absolute input sample since the last call; the display takes it and clears it.
    float takePeakLevel() noexcept { return peakLevel.exchange(0.0f); }

    // Set by the display while it exists; gates the peak meter on the audio thread.
    std::atomic<bool> meteringEnabled{false};

    const DriverWorkBuffer& getWorkBuffer() const noexcept { return workBuffer; }

private:
    void processSubBlock(float* const* channels, int numChannels, int n, int subBlockStart,
                         TransportSource* transport) noexcept;
    void setUpEngine(int model, int voice, bool vintage) noexcept;
    void updateSwitching(int model, int voice, bool vintage) noexcept;
    void flushFeed() noexcept; // renders what the feed holds with the engine as it is
    // Queues samples from..n-1 once every control is settled; returns the LFO rate.
    double queueSteadySamples(int from, int n, double syncRate) noexcept;
    void raisePeakLevel(const float* const* channels, int numChannels, int n) noexcept;
    int voiceChoice() const noexcept; // VOICE's choice index, 0 when unbound
    float mixValue() const noexcept;  // MIX in 0..1, 1 when unbound

    // Oscillator. The phase advances in the control loop; the waveform and the delay laws run
    // over each run of queued samples (EngineFeed, DelayTimes.h).
    double updateTempoSync(int numSamples, int subBlockStart, TransportSource* transport) noexcept;
    double advanceLfoPhase(double speed, double syncRate) noexcept; // returns the rate in Hz
    void decayLfoOffsets() noexcept;

    DriverParameters raw;
    mutable HeldParameterValues held; // read on the audio thread and in prepare only
    ChorusEngine engine;

    DriverWorkBuffer workBuffer;
    double sampleRate = 44100.0;
    double lfoPhase = 0.0;
    int activeModel = -1;
    int activeVoice = 0;
    int switchHold = 0;
    float switchFade = 1.0f;
    float switchFadeStep = 0.01f;
    float onLevel = 1.0f;
    float onStep = 0.01f;
    LinearSmoother speedSmoothed{0.0f};
    LinearSmoother depthSmoothed{0.0f};
    LinearSmoother mixSmoothed{1.0f};
    bool syncLocked = false;
    bool bypassActive = false;
    std::atomic<bool> resetPending{false};
    double lfoOffsetA = 0.0;
    double lfoOffsetB = 0.0;
    double lfoOffsetDecay = 0.0;
    double expectedPpq = 0.0;
    double lastFreeSpeed = -1.0, lastFreeRate = 0.25; // cache of the free-running rate
    double phaseStepRate = -1.0, phaseStepSampleRate = 0.0, phaseStep = 0.0; // and of rate / sampleRate
    std::atomic<float> displayLfoA{0.0f};
    std::atomic<float> displayLfoB{0.0f};
    std::atomic<float> displayRateHz{0.5f};
    std::atomic<float> peakLevel{0.0f};

    // Samples of the current sub-block whose controls are known but which the engine has not
    // rendered yet.
    EngineFeed feed;

    // Runs the engine one processSample call at a time, as a reference for its block path (set
    // only by the tests).
    bool engineSampleBySample = false;

    // Reads the driver's private state (tests, the docs tool).
    friend struct DriverStateProbe;
    // Changes it: defined only in the tests (tests/support/DriverTestAccess.h).
    friend struct DriverTestAccess;
};

} // namespace sorvanta
