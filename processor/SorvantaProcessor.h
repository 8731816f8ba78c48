#pragma once

#include "processor/Parameters.h"
#include "dsp/ChorusEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace sorvanta
{
class SorvantaProcessor final : public juce::AudioProcessor
{
public:
    SorvantaProcessor();
    ~SorvantaProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Editor size as last laid out; saved with the project. Written together by the editor.
    int getEditorWidth() const noexcept { return editorWidth.load (std::memory_order_relaxed); }
    int getEditorHeight() const noexcept { return editorHeight.load (std::memory_order_relaxed); }
    void setEditorSize (int width, int height) noexcept;

    // Values published once per sub-block for the display; a stale read is harmless.
    float getDisplayLfoA() const noexcept { return displayLfoA.load (std::memory_order_relaxed); }
    float getDisplayLfoB() const noexcept { return displayLfoB.load (std::memory_order_relaxed); }
    float getDisplayRateHz() const noexcept { return displayRateHz.load (std::memory_order_relaxed); }

    // Largest absolute input sample since the last call; the display takes it and clears it.
    float takePeakLevel() noexcept { return peakLevel.exchange (0.0f); }

    // The engine's scratch output; exposed so tests can see that it is not reallocated.
    const juce::AudioBuffer<float>& getWorkBuffer() const noexcept { return workBuffer; }

    // Set by the screen while it exists; gates the peak meter on the audio thread.
    std::atomic<bool> meteringEnabled { false };

    // Output gain per model (applied times 0.75) and how many voices each model has.
    static constexpr float modelOutputGain[numModels] = { 1.1481537f, 1.1220185f, 1.1481537f, 1.0f };
    static constexpr int voiceCountForModel[numModels] = { 3, 1, 1, 4 };

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameters();
    bool isSynced() const noexcept;

    // Block driver (audio thread).
    void processSubBlock (juce::AudioBuffer<float>& block);
    void setUpEngine (int model, int voice, bool vintage) noexcept;
    void updateSwitching (int model, int voice, bool vintage) noexcept;
    void renderPendingSamples() noexcept;
    // Queues samples from..n-1 once every control is settled; returns the LFO rate.
    double queueSteadySamples (int from, int n, double syncRate) noexcept;
    void raisePeakLevel (const juce::AudioBuffer<float>& block) noexcept;

    // Oscillator (audio thread). The phase advances in the control loop; the waveform and the
    // delay laws run over each run of pending samples (computePendingDelays).
    double updateTempoSync (int numSamples);
    double advanceLfoPhase (double speed, double syncRate) noexcept; // returns the rate in Hz
    void decayLfoOffsets() noexcept;
    void computePendingDelays() noexcept;

    // Raw Sync value, read by the Speed text functions.
    std::atomic<float>* syncParameterValue = nullptr;

public:
    juce::AudioProcessorValueTreeState parameters;

private:
    ChorusEngine engine;

    // Driver state.
    juce::AudioBuffer<float> workBuffer;
    double sampleRate = 44100.0;
    double lfoPhase = 0.0;
    int subBlockStart = 0;
    int activeModel = -1;
    int activeVoice = 0;
    int switchHold = 0;
    float switchFade = 1.0f;
    float switchFadeStep = 0.01f;
    float onLevel = 1.0f;
    float onStep = 0.01f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> speedSmoothed { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthSmoothed { 0.0f };
    bool syncLocked = false;
    bool bypassActive = false;
    std::atomic<bool> resetPending { false };
    double lfoOffsetA = 0.0;
    double lfoOffsetB = 0.0;
    double lfoOffsetDecay = 0.0;
    double expectedPpq = 0.0;
    double lastFreeSpeed = -1.0, lastFreeRate = 0.25; // cache of the free-running rate
    double phaseStepRate = -1.0, phaseStepSampleRate = 0.0, phaseStep = 0.0; // and of rate / sampleRate
    double lastLfoA = 0.0, lastLfoB = 0.0; // the waveform at the newest rendered sample
    std::atomic<float> displayLfoA { 0.0f };
    std::atomic<float> displayLfoB { 0.0f };
    std::atomic<float> displayRateHz { 0.5f };
    std::atomic<float> peakLevel { 0.0f };

    std::atomic<int> editorWidth { 900 };
    std::atomic<int> editorHeight { 350 };

    // Raw parameter values, looked up once.
    struct RawParameters
    {
        std::atomic<float>* on;
        std::atomic<float>* model;
        std::atomic<float>* depth;
        std::atomic<float>* speed;
        std::atomic<float>* sync;
        std::atomic<float>* vintage;
    };
    RawParameters raw {};

    // Samples of the current sub-block whose controls are known but which the engine has not
    // rendered yet: the driver hands them over in runs, and always before it changes the engine.
    struct EngineFeed
    {
        static constexpr int capacity = 128;
        const float* inLeft = nullptr;
        const float* inRight = nullptr;
        float* outLeft = nullptr;
        float* outRight = nullptr;
        int first = 0; // sub-block index of the first pending sample
        int count = 0;
        bool phaseOutsideCycle = false; // a pending phase outside [0, 1)
        bool glideUnderWay = false;     // a pending sample with a nonzero glide offset
        std::array<double, capacity> lfoPhase {}, lfoOffsetA {}, lfoOffsetB {};
        std::array<float, capacity> depth {};
        std::array<double, capacity> delayA {}, delayB {}; // in samples, from the four above
        std::array<float, capacity> fadeShape {}, onShape {};
        std::array<float, capacity> wetLeft {}, wetRight {};
    };
    EngineFeed feed;

    // Runs the engine one processSample call at a time, as a reference for its block path.
    bool engineSampleBySample = false;

    // Lets tests look at the driver's private state.
    friend struct DriverProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvantaProcessor)
};

} // namespace sorvanta
