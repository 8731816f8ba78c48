/*
 * Adds keyboard control and an accessibility handler to a slider. Key presses become a step or a
 * jump to an end, and both finish in moveTo(), which wraps one synchronous value change in a drag
 * notification; values set by assistive technology are wrapped the same way. The activation
 * callback is shared by Return, Space and the accessibility press action.
 */
#include "editor/Knob.h"

namespace sorvanta
{
namespace
{
    class KnobAccessibility final : public juce::AccessibilityHandler
    {
    public:
        explicit KnobAccessibility (Knob& k)
            : juce::AccessibilityHandler (k, juce::AccessibilityRole::slider, actionsFor (k),
                                          Interfaces { std::make_unique<Value> (k) })
        {
        }

    private:
        static juce::AccessibilityActions actionsFor (Knob& knob)
        {
            juce::AccessibilityActions actions;
            // The list of actions is fixed when the handler is built, so a knob without an
            // activation offers no press at all.
            if (knob.hasActivation())
                actions.addAction (juce::AccessibilityActionType::press, [&knob] { knob.activate(); });
            return actions;
        }

        class Value final : public juce::AccessibilityValueInterface
        {
        public:
            explicit Value (Knob& k) : knob (k) {}

            bool isReadOnly() const override { return false; }
            double getCurrentValue() const override { return knob.getValue(); }
            juce::String getCurrentValueAsString() const override { return knob.getTextFromValue (knob.getValue()); }

            void setValue (double newValue) override
            {
                // The gesture ends when this object leaves scope, and the synchronous notification
                // makes sure the change is delivered before that.
                const juce::Slider::ScopedDragNotification gesture (knob);
                knob.setValue (newValue, juce::sendNotificationSync);
            }

            void setValueAsString (const juce::String& text) override { setValue (knob.getValueFromText (text)); }

            AccessibleValueRange getRange() const override
            {
                return { { knob.getMinimum(), knob.getMaximum() }, knob.getSmallStep() };
            }

        private:
            Knob& knob;
        };
    };
}

Knob::Knob()
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

// Both steps should be positive: keyPressed() negates them for the downward keys, and stepBy()
// finds the next legal value by adding the step repeatedly, which a zero step would never achieve.
void Knob::setKeyboardSteps (double small, double large)
{
    smallStep = small;
    largeStep = large;
}

void Knob::setActivation (std::function<void()> action)
{
    activation = std::move (action);
    invalidateAccessibilityHandler(); // its actions follow
}

void Knob::activate()
{
    if (activation != nullptr)
        activation();
}

void Knob::announceChange()
{
    if (auto* handler = getAccessibilityHandler())
    {
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }
}

bool Knob::keyPressed (const juce::KeyPress& key)
{
    // Keys held with a modifier are left unused, so shortcuts pass on to the parent or host.
    if (! isEnabled() || key.getModifiers().isAnyModifierKeyDown())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        stepBy (smallStep);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        stepBy (-smallStep);
    else if (code == juce::KeyPress::pageUpKey)
        stepBy (largeStep);
    else if (code == juce::KeyPress::pageDownKey)
        stepBy (-largeStep);
    else if (code == juce::KeyPress::homeKey)
        moveTo (getMinimum());
    else if (code == juce::KeyPress::endKey)
        moveTo (getMaximum());
    else if ((code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey) && hasActivation())
        activate();
    else
        return false;

    // A recognised key counts as used even when the knob already stands at that end and nothing
    // changes.
    return true;
}

void Knob::stepBy (double delta)
{
    // The range may snap (tempo divisions): a step that snaps back to where the knob stands
    // goes on to the next legal value in its direction.
    const auto range = getNormalisableRange();
    const double current = getValue();
    double target = range.snapToLegalValue (juce::jlimit (getMinimum(), getMaximum(), current + delta));
    // With an interval of 1 and a step of 0.3 from 4, 4.3 snaps back to 4, then 4.6 snaps to 5 and
    // the loop stops. At an end of the range the target stays put, and the loop stops once the
    // reach spans the whole range.
    for (double reach = delta; juce::approximatelyEqual (target, current) && std::abs (reach) < getMaximum() - getMinimum();)
    {
        reach += delta;
        target = range.snapToLegalValue (juce::jlimit (getMinimum(), getMaximum(), current + reach));
    }
    moveTo (target);
}

void Knob::moveTo (double newValue)
{
    // No change means no gesture, so the host does not see an empty one.
    if (juce::approximatelyEqual (newValue, getValue()))
        return;

    // The attachment turns the drag notifications into the host's change gesture.
    const ScopedDragNotification gesture (*this);
    setValue (newValue, juce::sendNotificationSync);
}

void Knob::lookAndFeelChanged()
{
    // The base class rebuilds the value box here, so it must run first; otherwise the new label
    // would stay visible to assistive technology.
    juce::Slider::lookAndFeelChanged();

    // The value box shows what the knob reports as its value: assistive technology reads
    // the knob, not the box a second time.
    for (auto* child : getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            child->setAccessible (false);
}

std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    return std::make_unique<KnobAccessibility> (*this);
}

} // namespace sorvanta
