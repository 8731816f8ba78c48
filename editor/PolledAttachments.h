#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace sorvanta
{
// A control bound to a parameter, as the framework's attachments bind one, except for how the
// control learns of a change: a change made on the message thread (the window, a preset, a
// restored project) shows at once, one made on any other thread (host automation on the audio
// thread) at the window's next poll. The framework's attachments post a message to the window
// from whatever thread moves the parameter, and posting from the audio thread can take memory
// from the heap (the message queue grows) besides a lock.
class PolledParameterAttachment final : private juce::AudioProcessorParameter::Listener
{
public:
    PolledParameterAttachment (juce::RangedAudioParameter& parameter, std::function<void (float)> show);
    ~PolledParameterAttachment() override;

    // Message thread: shows the parameter's value (in its own range) if it moved since last shown.
    void poll();
    void showNow();

    // The control's moves, in the parameter's own range, as the host is to record them.
    void setValueAsCompleteGesture (float value);
    void beginGesture();
    void setValueAsPartOfGesture (float value);
    void endGesture();

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}

    juce::RangedAudioParameter& parameter;
    std::function<void (float)> show;
    float shown = -1.0f; // normalised; no parameter holds -1
};

// A slider bound to a parameter: its range, texts and double-click value come from the parameter.
class PolledSliderAttachment final : private juce::Slider::Listener
{
public:
    PolledSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider);
    ~PolledSliderAttachment() override;

    void poll() { attachment.poll(); }

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { attachment.endGesture(); }

    juce::Slider& slider;
    bool ignoreCallbacks = false;
    PolledParameterAttachment attachment;
};

// A toggling button bound to a switch parameter.
class PolledButtonAttachment final : private juce::Button::Listener
{
public:
    PolledButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& button);
    ~PolledButtonAttachment() override;

    void poll() { attachment.poll(); }

private:
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    bool ignoreCallbacks = false;
    PolledParameterAttachment attachment;
};

} // namespace sorvanta
