#pragma once

#include "editor/AccessibleButtons.h"
#include "editor/FocusRing.h"
#include "editor/Knob.h"
#include "editor/Look.h"
#include "editor/MessageClock.h"
#include "editor/PolledAttachments.h"
#include "editor/PresetMenu.h"
#include "editor/SorvantaScreen.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>

namespace sorvanta
{
class SorvantaProcessor;

// The plug-in window: logo and version, the preset menu, power switch, a framed panel with the
// four model buttons on its top edge, the depth knob, the round screen and the speed knob, and
// below the panel the voice buttons (as many as the model has voicings, none for a model with
// one), the VINTAGE switch and the MIX slider.
//
// It keeps a fixed 900 : 350 aspect ratio between 450 x 175 and 1800 x 700, lays everything
// out in proportion to its width, and stores its size in the processor so that the project
// reopens it at the same size. Knobs and switches are bound to their parameters; the model
// buttons and the speed knob's tempo-division reading follow a 50 ms poll, so host automation
// shows within one tick.
//
// The value boxes of depth, speed and mix take typed values (see TypedValues.h): a click, or
// Tab onto the box, opens it for typing; Return sets the value, as one change gesture.
//
// Without a mouse: Tab walks power, the preset menu, the four models, depth and its box, speed
// and its box, the voices, vintage, mix and its box; Return or Space presses a button, opens the
// preset menu or, on the speed knob, switches tempo sync; arrow and page keys turn a knob or move
// the slider. Every control has an accessible title, description and value (see
// SorvantaEditorAccess.cpp).
class SorvantaEditor final : public juce::AudioProcessorEditor
{
public:
    explicit SorvantaEditor (SorvantaProcessor& processorToEdit);
    ~SorvantaEditor() override;

    // A double-click on the speed knob (not its value box) toggles tempo sync.
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    friend struct EditorProbe;

    // The poll, every 50 ms (and once at the end of construction).
    void timerCallback();

    // Sets the speed knob up for tempo divisions or for hertz, following Sync.
    void updateSpeedForSync();

    // Titles, descriptions, value texts and focus order for keyboards and assistive technology.
    void setUpAccess();
    // Switches Sync as one gesture and shows the result at once.
    void toggleSync();
    // Lights the voice buttons and shows as many as the model has voicings.
    void showVoices (int model);
    void describeVoices (int model);
    int modelIndexShown() const noexcept { return shownModel < 0 ? 0 : shownModel; }
    // The value boxes read typed text; text they cannot read is refused and flashes the box.
    void setUpTyping();
    double readTyped (Knob& knob, std::optional<float> value);

    using ButtonAttachment = PolledButtonAttachment;
    using SliderAttachment = PolledSliderAttachment;

    SorvantaProcessor& processor;
    Look look;
    juce::Image logoImage;
    juce::Image panelTexture;
    juce::Image screenBezel;
    juce::Rectangle<int> logoBounds;
    juce::ColourGradient backgroundGradient;
    juce::ColourGradient panelGradient;
    int bezelThickness = 9;
    juce::Rectangle<int> panelArea;
    juce::Label versionLabel;
    PresetMenu presetMenu;
    PushButton previousPresetButton, nextPresetButton;
    AccessibleButton<juce::ImageButton> powerButton;
    std::unique_ptr<ButtonAttachment> powerAttachment;
    std::array<AccessibleButton<juce::TextButton>, 4> modelButtons;
    AccessibleButton<juce::TextButton> vintageButton;
    std::unique_ptr<ButtonAttachment> vintageAttachment;
    bool syncShown = false;
    juce::Image screenSnapshot;
    Knob speedSlider;
    Knob depthSlider;
    juce::Label speedLabel;
    juce::Label depthLabel;
    std::unique_ptr<SliderAttachment> speedAttachment;
    std::unique_ptr<SliderAttachment> depthAttachment;
    juce::Label voiceLabel;
    std::array<AccessibleButton<juce::TextButton>, 4> voiceButtons;
    Knob mixSlider;
    juce::Label mixLabel;
    std::unique_ptr<SliderAttachment> mixAttachment;
    Knob* refusedBox = nullptr; // the value box that last refused a text, while it flashes
    int refusalTicks = 0;
    juce::Component screenArea; // never shown: its bounds are where the screen goes
    FocusRing focusRing;
    SorvantaScreen screen;
    int shownModel = -1;
    int shownVoice = -1;

    std::atomic<float>* rawModel = nullptr;
    std::atomic<float>* rawSync = nullptr;
    std::atomic<float>* rawVoice = nullptr;

    // Last, so that it stops before anything its poll reads goes.
    MessageClock pollClock { [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvantaEditor)
};

} // namespace sorvanta
