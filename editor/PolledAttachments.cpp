#include "editor/PolledAttachments.h"

namespace sorvanta
{
PolledParameterAttachment::PolledParameterAttachment (juce::RangedAudioParameter& p, std::function<void (float)> showValue)
    : parameter (p), show (std::move (showValue))
{
    parameter.addListener (this);
}

PolledParameterAttachment::~PolledParameterAttachment() { parameter.removeListener (this); }

void PolledParameterAttachment::poll()
{
    if (! juce::exactlyEqual (parameter.getValue(), shown))
        showNow();
}

void PolledParameterAttachment::showNow()
{
    shown = parameter.getValue();
    if (show != nullptr)
        show (parameter.convertFrom0to1 (shown));
}

void PolledParameterAttachment::parameterValueChanged (int, float)
{
    // On the audio thread this is all: an atomic read of the message thread's identity.
    if (juce::MessageManager::existsAndIsCurrentThread())
        showNow();
}

void PolledParameterAttachment::setValueAsCompleteGesture (float value)
{
    const float normalised = parameter.convertTo0to1 (value);
    if (juce::approximatelyEqual (parameter.getValue(), normalised))
        return;
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

void PolledParameterAttachment::beginGesture() { parameter.beginChangeGesture(); }

void PolledParameterAttachment::setValueAsPartOfGesture (float value)
{
    const float normalised = parameter.convertTo0to1 (value);
    if (! juce::approximatelyEqual (parameter.getValue(), normalised))
        parameter.setValueNotifyingHost (normalised);
}

void PolledParameterAttachment::endGesture() { parameter.endChangeGesture(); }

PolledSliderAttachment::PolledSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& s)
    : slider (s),
      attachment (parameter, [this] (float value)
                  {
                      const juce::ScopedValueSetter<bool> quiet (ignoreCallbacks, true);
                      slider.setValue (value, juce::sendNotificationSync);
                  })
{
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));

    // The parameter's own mapping between its range and 0..1, whatever range the slider has.
    const auto range = parameter.getNormalisableRange();
    const auto within = [range] (double start, double end)
    {
        auto moved = range;
        moved.start = (float) start;
        moved.end = (float) end;
        return moved;
    };
    juce::NormalisableRange<double> sliderRange {
        (double) range.start, (double) range.end,
        [within] (double start, double end, double v) { return (double) within (start, end).convertFrom0to1 ((float) v); },
        [within] (double start, double end, double v) { return (double) within (start, end).convertTo0to1 ((float) v); },
        [within] (double start, double end, double v) { return (double) within (start, end).snapToLegalValue ((float) v); }
    };
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    attachment.showNow();
    slider.valueChanged();
    slider.addListener (this);
}

PolledSliderAttachment::~PolledSliderAttachment() { slider.removeListener (this); }

void PolledSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

PolledButtonAttachment::PolledButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& b)
    : button (b),
      attachment (parameter, [this] (float value)
                  {
                      const juce::ScopedValueSetter<bool> quiet (ignoreCallbacks, true);
                      button.setToggleState (value >= 0.5f, juce::sendNotificationSync);
                  })
{
    attachment.showNow();
    button.addListener (this);
}

PolledButtonAttachment::~PolledButtonAttachment() { button.removeListener (this); }

void PolledButtonAttachment::buttonClicked (juce::Button*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}

} // namespace sorvanta
