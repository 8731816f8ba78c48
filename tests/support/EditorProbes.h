#pragma once

#include "editor/Look.h"
#include "editor/SorvantaEditor.h"
#include "editor/SorvantaScreen.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvanta
{
// Access to the editor's private parts for tests and benchmarks.
struct EditorProbe
{
    explicit EditorProbe (juce::AudioProcessorEditor& e) : editor (dynamic_cast<SorvantaEditor&> (e)) {}

    void poll() { editor.timerCallback(); }
    int pollInterval() const { return editor.pollClock.getInterval(); }

    Look& look() { return editor.look; }
    SorvantaScreen& screen() { return editor.screen; }
    juce::Slider& speedSlider() { return editor.speedSlider; }
    juce::Slider& depthSlider() { return editor.depthSlider; }
    juce::Label& speedLabel() { return editor.speedLabel; }
    juce::Label& depthLabel() { return editor.depthLabel; }
    juce::Label& versionLabel() { return editor.versionLabel; }
    PresetMenu& presetMenu() { return editor.presetMenu; }
    PushButton& previousPresetButton() { return editor.previousPresetButton; }
    PushButton& nextPresetButton() { return editor.nextPresetButton; }
    juce::ImageButton& powerButton() { return editor.powerButton; }
    juce::TextButton& vintageButton() { return editor.vintageButton; }
    juce::TextButton& modelButton (int i) { return editor.modelButtons[(size_t) i]; }
    juce::TextButton& voiceButton (int i) { return editor.voiceButtons[(size_t) i]; }
    juce::Label& voiceLabel() { return editor.voiceLabel; }
    juce::Slider& mixSlider() { return editor.mixSlider; }
    juce::Label& mixLabel() { return editor.mixLabel; }
    FocusRing& focusRing() { return editor.focusRing; }
    juce::Rectangle<int> panelArea() const { return editor.panelArea; }
    juce::Rectangle<int> screenArea() const { return editor.screenArea.getBounds(); }
    juce::Rectangle<int> logoBounds() const { return editor.logoBounds; }
    int bezelThickness() const { return editor.bezelThickness; }
    const juce::Image& screenSnapshot() const { return editor.screenSnapshot; }
    const juce::Image& logoImage() const { return editor.logoImage; }
    const juce::Image& panelTexture() const { return editor.panelTexture; }
    const juce::Image& screenBezel() const { return editor.screenBezel; }

    SorvantaEditor& editor;
};

// The value box a slider shows its value in (the framework's label child).
inline juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

struct ScreenProbe
{
    explicit ScreenProbe (SorvantaScreen& s) : screen (s) {}

    // One timer tick; true when it asked for a repaint.
    bool tick() { return screen.advance(); }
    // The whole timer callback (off the desktop it composes and repaints nothing).
    void timerCallback() { screen.timerCallback(); }
    int tickInterval() const { return screen.clock.getInterval(); }

    float activity() const { return screen.activity; }
    void setActivity (float a) { screen.activity = a, screen.frameReady = false; }
    float modelFade() const { return screen.modelFade; }
    int displayedModel() const { return screen.displayedModel; }
    int renderSize() const { return screen.cachedSize; }
    const juce::Image& output() const { return screen.output; }
    const juce::Image& layer (int i) const { return screen.layers[(size_t) i]; }
    const juce::Image& voiceStrip() const { return screen.voiceStrip; }
    juce::Rectangle<int> repaintArea() const { return screen.discArea(); }

    // Animation state as the timer would leave it.
    // Each makes the next paint compose a new frame.
    void setModelFade (float f) { screen.modelFade = f, screen.frameReady = false; }
    void setDepth (float d) { screen.smoothedDepth = d, screen.frameReady = false; }
    void setLfo (float a, float b) { screen.smoothedLfoA = a, screen.smoothedLfoB = b, screen.frameReady = false; }
    void setPhases (float orbit, float pulse) { screen.orbitPhase = orbit, screen.pulsePhase = pulse, screen.frameReady = false; }

    // The timer's frame after a tick (once a paint has set the render size): composed, and
    // the areas it repaints returned.
    juce::RectangleList<int> frame()
    {
        screen.updateStillLayers (screen.cachedSize);
        screen.composeFrame();
        screen.frameReady = true;
        return screen.collectChanges();
    }
    const juce::Image& shown() const { return screen.shown; }

    // The light field.
    void shade() { screen.shadeGrid(); }
    void compose() { screen.composeFrame(); }
    // The planes of a model, as the first frame after switching to it computes them.
    void computePlanes (int model)
    {
        screen.displayedModel = model;
        screen.computePlanes();
    }
    int planesModel() const { return screen.planesModel; }
    std::vector<float>& planes() { return screen.planes; }
    const float* shadingCell (int row, int column) const
    {
        return screen.shadingGrid.data() + (size_t) (row * SorvantaScreen::gridCells + column) * SorvantaScreen::valuesPerCell;
    }

    SorvantaScreen& screen;
};

struct LookProbe
{
    explicit LookProbe (Look& l) : look (l) {}

    std::vector<juce::Image> pictures() const
    {
        return { look.knobBody, look.knobRing, look.pillButtonOff, look.pillButtonOn, look.roundButtonOff,
                 look.roundButtonOn, look.largePillButtonOff, look.largePillButtonOn };
    }

    Look& look;
};

} // namespace sorvanta
