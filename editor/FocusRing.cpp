/*
 * Keeps one ring component on whichever registered control has the keyboard focus. Focus changes,
 * reported by the desktop, and explicit calls both lead to update(), which looks the focused
 * component up in the list, works out the outline and moves the ring there or hides it. paint()
 * then draws from the stored shape, outline and thickness, so those must be set before the
 * repaint.
 */
#include "editor/FocusRing.h"

namespace sorvanta
{
FocusRing::FocusRing()
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    setVisible (false);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusRing::~FocusRing()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void FocusRing::follow (juce::Component& control, Shape controlShape)
{
    followed.push_back ({ &control, controlShape });
}

void FocusRing::globalFocusChanged (juce::Component*)
{
    update();
}

void FocusRing::update()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const auto found = std::find_if (followed.begin(), followed.end(), [focused] (const Followed& f) { return f.control == focused; });
    // Control bounds are relative to the parent, so the ring can only use them for a sibling.
    if (found == followed.end() || getParentComponent() == nullptr || found->control->getParentComponent() != getParentComponent())
    {
        target = nullptr;
        setVisible (false);
        return;
    }

    target = found->control;
    shape = found->shape;
    const auto bounds = target->getBounds().toFloat();

    // Line and gap grow with the window (the control sizes are proportional to its width).
    const float scale = (float) getParentWidth() / 900.0f;
    thickness = std::max (1.5f, 2.0f * scale);
    const float gap = std::max (2.0f, 3.0f * scale);

    if (shape == Shape::knob)
    {
        // The knob's face is a square as wide as the knob, standing a tenth of its width
        // above it (see Look::drawRotarySlider); its body fills about 0.62 of that square.
        const float w = bounds.getWidth();
        const auto centre = juce::Point<float> (bounds.getCentreX(), bounds.getY() + 0.4f * w);
        const float radius = 0.31f * w + gap;
        outline = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    }
    else
    {
        outline = bounds.expanded (gap);
    }

    // The stroke is centred on the outline and needs room outside it. The area is whole pixels,
    // while the outline keeps its fractions when moved into the ring's own coordinates.
    const auto area = outline.expanded (thickness).getSmallestIntegerContainer();
    setBounds (area);
    outline = outline.translated ((float) -area.getX(), (float) -area.getY());
    setVisible (true);
    repaint();
}

void FocusRing::mouseDown (const juce::MouseEvent&)
{
    auto* window = getParentComponent();
    if (target == nullptr || window == nullptr)
        return;

    if (window->getWantsKeyboardFocus())
        window->grabKeyboardFocus();
    else
        juce::Component::unfocusAllComponents();
    // Hides the ring at once, without waiting for the desktop's focus callback.
    update();
}

void FocusRing::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF96CDFF));
    // Half the width makes a circle of a square outline; a pill is rounded by its height.
    const float corner = shape == Shape::pill ? 0.5f * outline.getHeight() : 0.5f * outline.getWidth();
    g.drawRoundedRectangle (outline, corner, thickness);
}

} // namespace sorvanta
