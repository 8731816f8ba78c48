#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvanta
{
// Buttons as the keyboard and assistive technology use them.
//
// A switch (its clicks toggle it) reports the toggle-button role, whether it is on, and a
// value text; a choice button (one of a group, lit by its owner) reports the radio-button
// role and whether it is the chosen one. Both are pressed with Return or Space once the
// keyboard has focused them, and through the accessibility press and toggle actions; a
// press does exactly what a click does, at once, so a bound parameter gets one complete
// change gesture.
//
// Clicks do not take the keyboard focus: a mouse user's keys stay with the host.
template <typename ButtonType>
class AccessibleButton final : public ButtonType
{
public:
    AccessibleButton()
    {
        this->setWantsKeyboardFocus (true);
        this->setMouseClickGrabsKeyboardFocus (false);
    }

    // Where the value text comes from (a switch's parameter, as the host writes it); without
    // one a switch reads "On" or "Off".
    std::function<juce::String()> valueText;

    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

// A push button (neither a switch nor a choice): the framework's button role and press action,
// and pressed with Return or Space once the keyboard has focused it, at once, as a click.
class PushButton final : public juce::TextButton
{
public:
    PushButton()
    {
        setWantsKeyboardFocus (true);
        setMouseClickGrabsKeyboardFocus (false);
    }

    bool keyPressed (const juce::KeyPress& key) override;
};

// What a press from the keyboard or assistive technology does to any button: toggle a
// switch, or run the click handler of any other button.
void pressButton (juce::Button& button);

bool isPressKey (const juce::KeyPress& key);

std::unique_ptr<juce::AccessibilityHandler> createButtonAccessibility (juce::Button& button,
                                                                       std::function<juce::String()> valueText);

// A button that opens a list of choices and shows the chosen one: a combo box to assistive
// technology, whose value is the button's text; pressing it, or asking for its menu, opens it.
std::unique_ptr<juce::AccessibilityHandler> createMenuButtonAccessibility (juce::Button& button, std::function<void()> openMenu);

template <typename ButtonType>
bool AccessibleButton<ButtonType>::keyPressed (const juce::KeyPress& key)
{
    if (! this->isEnabled() || ! isPressKey (key))
        return false;

    pressButton (*this);
    return true;
}

template <typename ButtonType>
std::unique_ptr<juce::AccessibilityHandler> AccessibleButton<ButtonType>::createAccessibilityHandler()
{
    return createButtonAccessibility (*this, valueText);
}

} // namespace sorvanta
