#pragma once

#include "processor/Parameters.h"
#include "processor/presets/PresetManager.h"
#include "dsp/driver/ChorusDriver.h"

#include <juce_audio_processors/juce_audio_processors.h>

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

    // The factory presets (the programs), user presets and the current preset, saved with the
    // project.
    PresetManager& getPresetManager() noexcept { return presets; }
    const PresetManager& getPresetManager() const noexcept { return presets; }

    // Editor size as last laid out; saved with the project. Written together by the editor.
    int getEditorWidth() const noexcept { return editorWidth.load (std::memory_order_relaxed); }
    int getEditorHeight() const noexcept { return editorHeight.load (std::memory_order_relaxed); }
    void setEditorSize (int width, int height) noexcept;

    // Values published once per sub-block for the display; a stale read is harmless.
    float getDisplayLfoA() const noexcept { return driver.getDisplayLfoA(); }
    float getDisplayLfoB() const noexcept { return driver.getDisplayLfoB(); }
    float getDisplayRateHz() const noexcept { return driver.getDisplayRateHz(); }

    // Largest absolute input sample since the last call; the display takes it and clears it.
    float takePeakLevel() noexcept { return driver.takePeakLevel(); }

    // The driver's scratch output; exposed so tests can see that it is not reallocated.
    const DriverWorkBuffer& getWorkBuffer() const noexcept { return driver.getWorkBuffer(); }

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameters();
    bool isSynced() const noexcept;

    // Sets every parameter to exactly the value a restored state holds for it.
    void applyRestoredValues (const juce::ValueTree& state);

    // Raw Sync value, read by the Speed text functions.
    std::atomic<float>* syncParameterValue = nullptr;

public:
    juce::AudioProcessorValueTreeState parameters;

private:
    PresetManager presets { parameters };

    // The whole signal path: engine, LFO, switching and ramps (framework-free).
    ChorusDriver driver;

public:
    // Set by the screen while it exists; gates the peak meter on the audio thread.
    std::atomic<bool>& meteringEnabled = driver.meteringEnabled;

private:
    std::atomic<int> editorWidth { 900 };
    std::atomic<int> editorHeight { 350 };

    // Lets tests and the docs tool look at the driver's private state.
    friend struct DriverProbe;
    // Lets the tests reach the driver itself: defined only in the tests
    // (tests/support/DriverTestAccess.h).
    friend struct ProcessorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvantaProcessor)
};

} // namespace sorvanta
