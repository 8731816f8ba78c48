#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvanta
{
class SorvantaProcessor;

// The plug-in window. Until the full window lands this is a plain panel that already keeps
// the window's size rules: a fixed 900 : 350 aspect ratio between 450 x 175 and 1800 x 700,
// opened at the width stored in the processor and remembered at every layout.
class SorvantaEditor final : public juce::AudioProcessorEditor
{
public:
    SorvantaEditor (SorvantaProcessor& processorToEdit, juce::AudioProcessorValueTreeState& state);
    ~SorvantaEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    SorvantaProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvantaEditor)
};

} // namespace sorvanta
