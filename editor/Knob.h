#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvanta
{
// A rotary knob that the keyboard and assistive technology can drive as well as the mouse.
//
// Arrow keys move it by a small step, Page Up / Page Down by a large one, Home / End to its
// ends; each key press is one complete change gesture, so a host bound through a slider
// attachment records it like a short drag. Return and Space run the activation when one is
// set (the keyboard's counterpart of the knob's double-click), and so does the accessibility
// "press" action. Assistive technology reads the value as the value box shows it.
class Knob final : public juce::Slider
{
public:
    Knob();

    // Steps in the knob's own value range; a step smaller than the snapping interval still
    // moves the knob to the next legal value.
    void setKeyboardSteps (double small, double large);
    double getSmallStep() const noexcept { return smallStep; }

    // Tells assistive technology that the value text or title changed without a new value.
    void announceChange();

    void setActivation (std::function<void()> action);
    bool hasActivation() const noexcept { return activation != nullptr; }
    void activate();

    bool keyPressed (const juce::KeyPress& key) override;
    void lookAndFeelChanged() override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Each is one gesture.
    void stepBy (double delta);
    void moveTo (double newValue);

    std::function<void()> activation;

    double smallStep = 0.01;
    double largeStep = 0.1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace sorvanta
