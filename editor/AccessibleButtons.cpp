/*
 * Gives JUCE buttons their accessibility handlers and a common way of being pressed. Screen reader
 * actions on switches and choice buttons, and the keys a PushButton accepts, all end in
 * pressButton, so they have the same effect. Menu buttons differ: their actions call the supplied
 * openMenu directly. Handlers read the button's state and text when asked and store no copy.
 */
#include "editor/AccessibleButtons.h"

namespace sorvanta
{
namespace
{
    bool isSwitch (const juce::Button& button) { return button.getClickingTogglesState(); }

    class ButtonAccessibility final : public juce::AccessibilityHandler
    {
    public:
        // Role and value interface are chosen once, here, so setClickingTogglesState must be
        // called before the handler is created. The helpers are static and take b because the base
        // class is built before the button member is set.
        ButtonAccessibility (juce::Button& b, std::function<juce::String()> valueText)
            : juce::AccessibilityHandler (b, isSwitch (b) ? juce::AccessibilityRole::toggleButton : juce::AccessibilityRole::radioButton,
                                          actionsFor (b), interfacesFor (b, std::move (valueText))),
              button (b)
        {
        }

        juce::AccessibleState getCurrentState() const override
        {
            // Checkable is added even when the button is off, so that an unchecked state can be
            // told from a button that has none.
            auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
            return button.getToggleState() ? state.withChecked() : state;
        }

        juce::String getHelp() const override { return button.getTooltip(); }

    private:
        static juce::AccessibilityActions actionsFor (juce::Button& button)
        {
            // Both actions do the same, whichever one the platform sends. The lambdas hold the
            // button by reference, so it must outlive the handler.
            return juce::AccessibilityActions()
                .addAction (juce::AccessibilityActionType::press, [&button] { pressButton (button); })
                .addAction (juce::AccessibilityActionType::toggle, [&button] { pressButton (button); });
        }

        class SwitchValue final : public juce::AccessibilityTextValueInterface
        {
        public:
            SwitchValue (juce::Button& b, std::function<juce::String()> text) : button (b), valueText (std::move (text)) {}

            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override
            {
                // An empty valueText falls back to On or Off; otherwise it is called at every
                // query, so whatever it captures must live as long as the handler.
                return valueText != nullptr ? valueText() : juce::String (button.getToggleState() ? "On" : "Off");
            }
            // Does nothing, in keeping with isReadOnly; a switch is changed through the press and
            // toggle actions.
            void setValueAsString (const juce::String&) override {}

        private:
            juce::Button& button;
            std::function<juce::String()> valueText;
        };

        // A choice button's state is whether it is checked; only a switch has a value.
        static Interfaces interfacesFor (juce::Button& button, std::function<juce::String()> valueText)
        {
            if (! isSwitch (button))
                return {};
            return Interfaces { std::make_unique<SwitchValue> (button, std::move (valueText)) };
        }

        juce::Button& button;
    };

    class MenuButtonAccessibility final : public juce::AccessibilityHandler
    {
    public:
        MenuButtonAccessibility (juce::Button& button, std::function<void()> openMenu)
            : juce::AccessibilityHandler (button, juce::AccessibilityRole::comboBox,
                                          juce::AccessibilityActions()
                                              .addAction (juce::AccessibilityActionType::press, openMenu)
                                              .addAction (juce::AccessibilityActionType::showMenu, openMenu),
                                          Interfaces { std::make_unique<ShownText> (button) })
        {
        }

    private:
        class ShownText final : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit ShownText (juce::Button& b) : button (b) {}
            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return button.getButtonText(); }
            void setValueAsString (const juce::String&) override {}

        private:
            juce::Button& button;
        };
    };
}

bool isPressKey (const juce::KeyPress& key)
{
    // With a modifier held, Return and Space do not count as a press and stay free for shortcuts.
    return ! key.getModifiers().isAnyModifierKeyDown()
        && (key.getKeyCode() == juce::KeyPress::returnKey || key.getKeyCode() == juce::KeyPress::spaceKey);
}

void pressButton (juce::Button& button)
{
    // Needed here as well as in keyPressed, since accessibility actions arrive without passing
    // through that check.
    if (! button.isEnabled())
        return;

    // Toggling with a click notification is what a click on a switch does, and what its
    // parameter attachment answers with one complete gesture.
    if (isSwitch (button))
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    else if (button.onClick != nullptr)
        button.onClick();
}

std::unique_ptr<juce::AccessibilityHandler> createButtonAccessibility (juce::Button& button,
                                                                       std::function<juce::String()> valueText)
{
    return std::make_unique<ButtonAccessibility> (button, std::move (valueText));
}

std::unique_ptr<juce::AccessibilityHandler> createMenuButtonAccessibility (juce::Button& button, std::function<void()> openMenu)
{
    return std::make_unique<MenuButtonAccessibility> (button, std::move (openMenu));
}

bool PushButton::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key unconsumed, so JUCE offers it to the parent components; this
    // includes Return and Space on a disabled button.
    if (! isEnabled() || ! isPressKey (key))
        return false;

    pressButton (*this);
    return true;
}

} // namespace sorvanta
