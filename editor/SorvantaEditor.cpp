#include "editor/SorvantaEditor.h"

#include "editor/Artwork.h"
#include "editor/EditorLayout.h"
#include "editor/TypedValues.h"
#include "dsp/driver/Voicings.h"
#include "processor/SorvantaProcessor.h"

namespace sorvanta
{
namespace
{
    bool isOn (const std::atomic<float>* raw) noexcept { return raw->load (std::memory_order_relaxed) > 0.5f; }

    int modelIndex (const std::atomic<float>* raw) noexcept
    {
        return juce::jlimit (0, numModels - 1, (int) raw->load (std::memory_order_relaxed));
    }

    // A click's change of a parameter (in its own range), told to the host as one gesture.
    void setAsOneGesture (juce::RangedAudioParameter& parameter, float plainValue)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
        parameter.endChangeGesture();
    }

    void setUpKnob (juce::Component& editor, juce::Slider& slider, juce::Label& caption,
                    const char* suffix, const char* captionText)
    {
        editor.addAndMakeVisible (slider);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextValueSuffix (suffix);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 15);
        slider.setTextBoxIsEditable (true);

        editor.addAndMakeVisible (caption);
        caption.setText (captionText, juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.attachToComponent (&slider, false);
    }
}

SorvantaEditor::SorvantaEditor (SorvantaProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      processor (processorToEdit),
      screenBezel (artwork::load (artwork::Picture::screenBezel)),
      presetMenu (processorToEdit.getPresetManager()),
      screen (processorToEdit)
{
    auto& parameters = processor.parameters;
    rawModel = parameters.getRawParameterValue (ParamID::model);
    rawSync = parameters.getRawParameterValue (ParamID::sync);
    rawVoice = parameters.getRawParameterValue (ParamID::voice);

    setLookAndFeel (&look);

    panelTexture = artwork::load (artwork::Picture::panelTexture);
    logoImage = artwork::load (artwork::Picture::logoImage);
    logoBounds = visibleBounds (logoImage);

    versionLabel.setText (SORVANTA_VERSION_STRING, juce::dontSendNotification);
    versionLabel.setJustificationType (juce::Justification::centredLeft);
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF969798));
    versionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel);
    addAndMakeVisible (presetMenu);
    // Beside the menu: the presets before and after the current one, in menu order.
    for (auto* step : { &previousPresetButton, &nextPresetButton })
    {
        const bool next = step == &nextPresetButton;
        step->setButtonText (next ? ">" : "<");
        step->getProperties().set ("roundButton", true); // on the power switch's round face
        step->setTitle (next ? "Next preset" : "Previous preset");
        step->setDescription (next ? "Loads the preset after this one in the menu's order."
                                   : "Loads the preset before this one in the menu's order.");
        step->onClick = [this, next] { presetMenu.stepPreset (next ? 1 : -1); };
        addAndMakeVisible (*step);
    }

    // The icon keeps its proportions and scales with the button; the Look draws it inside
    // the round face.
    powerButton.setImages (false, true, true,
                           artwork::load (artwork::Picture::powerOffIcon), 1.0f, juce::Colours::transparentBlack,
                           juce::Image(), 1.0f, juce::Colours::transparentBlack,
                           artwork::load (artwork::Picture::powerOnIcon), 1.0f, juce::Colours::transparentBlack,
                           0.0f);
    addAndMakeVisible (powerButton);
    powerButton.setClickingTogglesState (true);
    if (parameters.getParameter (ParamID::on) != nullptr)
        powerAttachment = std::make_unique<ButtonAttachment> (*parameters.getParameter (ParamID::on), powerButton);

    // The model buttons only show the model: the poll lights them, a click asks for a change.
    for (int i = 0; i < 4; ++i)
    {
        auto& button = modelButtons[(size_t) i];
        button.setButtonText (modelLabels[i]);
        button.getProperties().set ("wideButton", true);
        button.onClick = [this, i]
        {
            if (modelIndex (rawModel) != i)
                setAsOneGesture (*processor.parameters.getParameter (ParamID::model), (float) i);
        };
        addAndMakeVisible (button);
    }

    vintageButton.setButtonText ("VINTAGE");
    vintageButton.getProperties().set ("wideButton", true);
    vintageButton.getProperties().set ("largeImage", true);
    vintageButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xFF191A1A));
    vintageButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xFFD2D3D3));
    vintageButton.setClickingTogglesState (true);
    if (parameters.getParameter (ParamID::vintage) != nullptr)
        vintageAttachment = std::make_unique<ButtonAttachment> (*parameters.getParameter (ParamID::vintage), vintageButton);
    addAndMakeVisible (vintageButton);

    // The voice buttons, like the model buttons, only show the choice; the poll lights them.
    voiceLabel.setText ("VOICE", juce::dontSendNotification);
    voiceLabel.setJustificationType (juce::Justification::centredRight);
    addChildComponent (voiceLabel);
    for (int i = 0; i < numVoiceChoices; ++i)
    {
        auto& button = voiceButtons[(size_t) i];
        button.setButtonText (juce::String (i + 1));
        button.getProperties().set ("roundButton", true);
        button.onClick = [this, i]
        {
            if (rawVoice != nullptr && effectiveVoiceChoice (modelIndex (rawModel), (int) rawVoice->load()) != i)
                setAsOneGesture (*processor.parameters.getParameter (ParamID::voice), (float) i);
        };
        addChildComponent (button);
    }

    mixSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    mixSlider.setTextValueSuffix (" %");
    mixSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 40, 15);
    addAndMakeVisible (mixSlider);
    mixLabel.setText ("MIX", juce::dontSendNotification);
    mixLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (mixLabel);
    if (parameters.getParameter (ParamID::mix) != nullptr)
        mixAttachment = std::make_unique<SliderAttachment> (*parameters.getParameter (ParamID::mix), mixSlider);
    mixSlider.textFromValueFunction = [] (double value) { return depthToText ((float) value); };
    mixSlider.updateText();

    setUpKnob (*this, speedSlider, speedLabel, " Hz", "SPEED");
    setUpKnob (*this, depthSlider, depthLabel, " %", "DEPTH");

    // The attachments bring each parameter's range, text and double-click-to-default.
    if (parameters.getParameter (ParamID::speed) != nullptr)
        speedAttachment = std::make_unique<SliderAttachment> (*parameters.getParameter (ParamID::speed), speedSlider);
    if (parameters.getParameter (ParamID::depth) != nullptr)
        depthAttachment = std::make_unique<SliderAttachment> (*parameters.getParameter (ParamID::depth), depthSlider);

    depthSlider.textFromValueFunction = [] (double value) { return depthToText ((float) value); };
    depthSlider.updateText();

    // Double-clicks on the speed knob toggle sync (see mouseDoubleClick).
    speedSlider.addMouseListener (this, true);

    syncShown = isOn (rawSync);
    updateSpeedForSync();

    setUpTyping();
    setUpAccess();

    addAndMakeVisible (screen);

    setOpaque (true);
    setPaintingIsUnclipped (true);

    // The host resizes the window; there is no resize corner of our own.
    setResizable (true, false);
    getConstrainer()->setFixedAspectRatio ((double) (900.0f / 350.0f));
    const int width = processor.getEditorWidth();
    setSize (width, width * 350 / 900);
    setResizeLimits (450, 175, 1800, 700);

    pollClock.start (50);
    timerCallback();
}

SorvantaEditor::~SorvantaEditor()
{
    setLookAndFeel (nullptr);
}

void SorvantaEditor::timerCallback()
{
    // Changes made off the message thread (host automation) reach the controls here.
    for (auto* attachment : { powerAttachment.get(), vintageAttachment.get() })
        if (attachment != nullptr)
            attachment->poll();
    for (auto* attachment : { speedAttachment.get(), depthAttachment.get(), mixAttachment.get() })
        if (attachment != nullptr)
            attachment->poll();

    presetMenu.refresh();
    const int model = modelIndex (rawModel);
    if (isOn (rawSync) != syncShown)
        updateSpeedForSync();

    if (model != shownModel)
    {
        shownModel = model;
        for (int i = 0; i < 4; ++i)
            modelButtons[(size_t) i].setToggleState (i == model, juce::dontSendNotification);
        shownVoice = -1;
        describeVoices (model);
    }
    showVoices (model);

    // A refused text flashes its box's outline. Colours change here, never while the box is
    // still handing over its text: a new colour makes the slider rebuild its box.
    if (refusedBox != nullptr)
    {
        const bool flashing = refusalTicks-- > 0;
        refusedBox->setColour (juce::Slider::textBoxOutlineColourId,
                               flashing ? juce::Colour (0xFFE06A5A) : juce::Colours::transparentBlack);
        if (! flashing)
            refusedBox = nullptr;
    }
}

void SorvantaEditor::showVoices (int model)
{
    const int voice = rawVoice != nullptr ? effectiveVoiceChoice (model, (int) rawVoice->load (std::memory_order_relaxed)) : 0;
    if (voice == shownVoice)
        return;
    shownVoice = voice;

    const int count = voicingCount (model);
    voiceLabel.setVisible (count > 1);
    for (int i = 0; i < numVoiceChoices; ++i)
    {
        auto& button = voiceButtons[(size_t) i];
        button.setVisible (count > 1 && i < count);
        button.setToggleState (i == voice, juce::dontSendNotification);
    }
    focusRing.update();
}

void SorvantaEditor::setUpTyping()
{
    depthSlider.valueFromTextFunction = [this] (const juce::String& text) { return readTyped (depthSlider, typedPercent (text)); };
    mixSlider.valueFromTextFunction = [this] (const juce::String& text) { return readTyped (mixSlider, typedPercent (text)); };
    // Speed's reading follows Sync; it is set again whenever Sync changes (updateSpeedForSync).
}

double SorvantaEditor::readTyped (Knob& knob, std::optional<float> value)
{
    if (value)
        return (double) *value;

    // Refused: the knob keeps its value (so nothing reaches the host), the box shows the value
    // again, and its outline flashes for half a second.
    if (refusedBox != nullptr && refusedBox != &knob)
        refusedBox->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    refusedBox = &knob;
    refusalTicks = 10;
    return knob.getValue();
}

void SorvantaEditor::updateSpeedForSync()
{
    syncShown = isOn (rawSync);

    if (syncShown)
    {
        // 17 detents, one per tempo division; the value itself stays what it was.
        const auto identity = [] (double, double, double v) { return v; };
        const auto detent = [] (double, double, double v) { return speedValueForDivision (syncDivisionIndex (v)); };
        speedSlider.setNormalisableRange ({ 0.0, 1.0, identity, identity, detent });
        speedSlider.textFromValueFunction = [] (double value) { return speedToText ((float) value, true); };
        speedSlider.valueFromTextFunction = [this] (const juce::String& text) { return readTyped (speedSlider, typedSpeed (text, true)); };
        speedSlider.setTextValueSuffix ({});
        speedLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF7DA9D2));
        speedLabel.setText ("SYNC SPEED", juce::dontSendNotification);
    }
    else
    {
        speedSlider.setNormalisableRange ({ 0.0, 1.0 });
        speedSlider.textFromValueFunction = [] (double value) { return speedToText ((float) value, false); };
        speedSlider.valueFromTextFunction = [this] (const juce::String& text) { return readTyped (speedSlider, typedSpeed (text, false)); };
        speedSlider.setTextValueSuffix (" Hz");
        speedLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFD2D3D3));
        speedLabel.setText ("SPEED", juce::dontSendNotification);
    }

    // From the keyboard: one division and four while synchronised, else a hundredth and a
    // tenth of the range. Assistive technology hears the caption's words as the title.
    speedSlider.setKeyboardSteps (syncShown ? divisionSpeedStep : 0.01, syncShown ? 4.0 * divisionSpeedStep : 0.1);
    speedSlider.setTitle (syncShown ? "Sync speed" : "Speed");
    speedSlider.updateText();
    speedSlider.announceChange();
}

void SorvantaEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Only the knob itself: a double-click in the value box is left to the box.
    if (event.eventComponent != &speedSlider)
        return;

    toggleSync();
}

void SorvantaEditor::toggleSync()
{
    auto* sync = processor.parameters.getParameter (ParamID::sync);
    if (sync == nullptr)
        return;

    setAsOneGesture (*sync, isOn (rawSync) ? 0.0f : 1.0f);
    updateSpeedForSync();
}

} // namespace sorvanta
