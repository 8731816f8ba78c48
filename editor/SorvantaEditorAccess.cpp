// The editor without a mouse: focus order, keys, and what assistive technology reads.
#include "editor/SorvantaEditor.h"

#include "dsp/driver/Voicings.h"
#include "editor/VoicingTexts.h"
#include "processor/SorvantaProcessor.h"

namespace sorvanta
{
namespace
{
    // The value a switch reports is its parameter's text, as the host shows it.
    std::function<juce::String()> textOf (juce::AudioProcessorValueTreeState& parameters, const char* id)
    {
        if (auto* parameter = parameters.getParameter (id))
            return [parameter] { return parameter->getCurrentValueAsText(); };
        return {};
    }

    void describe (juce::Component& control, const juce::String& title, const juce::String& description)
    {
        control.setTitle (title);
        control.setDescription (description);
    }
}

void SorvantaEditor::setUpAccess()
{
    auto& parameters = processor.parameters;

    describe (powerButton, "Power", "Switches the chorus on, or off to pass the sound through unchanged.");
    powerButton.valueText = textOf (parameters, ParamID::on);

    for (int i = 0; i < 4; ++i)
        describe (modelButtons[(size_t) i], juce::String ("Model ") + modelLabels[i],
                  juce::String ("Selects the ") + modelLabels[i] + " chorus model.");

    describe (depthSlider, "Depth",
              "How far the delay sweeps, 0 to 100 %. Arrow keys move it by 1 %, Page Up and Page Down by 10 %.");
    depthSlider.setKeyboardSteps (0.01, 0.1);

    // Speed's title follows its caption (see updateSpeedForSync).
    speedSlider.setDescription ("Rate of the sweep, 0.25 to 2 Hz, or a note division when synced to the host tempo. "
                                "Return or Space switches tempo sync.");
    speedSlider.setActivation ([this] { toggleSync(); });

    describe (vintageButton, "Vintage", "Switches the circuits between their standard and their vintage voicing.");
    vintageButton.valueText = textOf (parameters, ParamID::vintage);

    // The voice buttons' descriptions follow the model (see describeVoices).
    for (int i = 0; i < numVoiceChoices; ++i)
        voiceButtons[(size_t) i].setTitle ("Voice " + juce::String (i + 1));
    describeVoices (modelIndexShown());
    voiceLabel.setAccessible (false);

    describe (mixSlider, "Mix",
              "How much of the chorus is heard against the untouched input, 0 to 100 %. "
              "Arrow keys move it by 1 %, Page Up and Page Down by 10 %.");
    mixSlider.setKeyboardSteps (0.01, 0.1);
    mixLabel.setAccessible (false);

    describe (screen, "Display", "Lights for the selected model's voices, moving with the sweep and the input level.");

    // The captions repeat the knobs' titles.
    speedLabel.setAccessible (false);
    depthLabel.setAccessible (false);
    versionLabel.setDescription ("Version");
    setTitle ("Sorvanta");

    // Tab stays inside the window and walks the controls in reading order. The window itself
    // takes the focus when the host activates it or when its background is clicked (where
    // the host's own window keeps the focus, as the Standalone app's does, that click is the
    // way in), so no control shows a ring until Tab.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
    int order = 0;
    std::vector<std::pair<juce::Component*, FocusRing::Shape>> controls { { &powerButton, FocusRing::Shape::round },
                                                                          { &presetMenu, FocusRing::Shape::pill },
                                                                          { &previousPresetButton, FocusRing::Shape::pill },
                                                                          { &nextPresetButton, FocusRing::Shape::pill } };
    for (auto& button : modelButtons)
        controls.emplace_back (&button, FocusRing::Shape::pill);
    controls.emplace_back (&depthSlider, FocusRing::Shape::knob);
    controls.emplace_back (&speedSlider, FocusRing::Shape::knob);
    for (auto& button : voiceButtons)
        controls.emplace_back (&button, FocusRing::Shape::round);
    controls.emplace_back (&vintageButton, FocusRing::Shape::pill);
    controls.emplace_back (&mixSlider, FocusRing::Shape::pill);
    for (auto& [control, shape] : controls)
    {
        control->setExplicitFocusOrder (++order);
        focusRing.follow (*control, shape);
    }
    screen.setExplicitFocusOrder (++order);

    addChildComponent (focusRing);
    addMouseListener (&focusRing, true);
}

void SorvantaEditor::describeVoices (int model)
{
    for (int i = 0; i < numVoiceChoices; ++i)
    {
        const auto text = voicingDescription (model, i);
        voiceButtons[(size_t) i].setDescription (text);
        voiceButtons[(size_t) i].setTooltip (text);
    }
}

bool SorvantaEditor::keyPressed (const juce::KeyPress& key)
{
    const bool windowItself = hasKeyboardFocus (false);

    // Into the controls: Tab from the window goes to the first, Shift-Tab to the last. Between
    // controls the framework moves the focus once no control used the key.
    if (windowItself && key.getKeyCode() == juce::KeyPress::tabKey
        && ! (key.getModifiers().isCommandDown() || key.getModifiers().isAltDown()))
    {
        const auto controls = createKeyboardFocusTraverser()->getAllComponents (this);
        if (controls.empty())
            return false;
        (key.getModifiers().isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();
        return true;
    }

    // Escape hands the focus back to the window, and the ring goes.
    if (! windowItself && hasKeyboardFocus (true) && key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        grabKeyboardFocus();
        return true;
    }

    return false;
}

} // namespace sorvanta
