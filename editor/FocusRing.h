#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace sorvanta
{
// The outline around the control that has the keyboard focus.
//
// The controls take the focus only from the keyboard (Tab) or from assistive technology,
// never from a click, and a click anywhere in the window (the ring listens to the window's
// mouse) hands the focus back to the window: so the ring shows exactly while someone works
// the window without the mouse. It is a child of the controls' parent, drawn above them,
// hidden otherwise, out of the accessibility tree, and it never takes mouse clicks itself.
class FocusRing final : public juce::Component, private juce::FocusChangeListener
{
public:
    enum class Shape
    {
        round, // a round button: a circle just outside it
        pill,  // a wide button: a pill just outside it
        knob   // a knob: a circle around its face
    };

    FocusRing();
    ~FocusRing() override;

    void follow (juce::Component& control, Shape shape);

    // Places the ring on the focused control (after a layout, or a change of focus).
    void update();

    juce::Component* getTarget() const noexcept { return target; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    void globalFocusChanged (juce::Component* focused) override;

    struct Followed
    {
        juce::Component* control;
        Shape shape;
    };
    std::vector<Followed> followed;
    juce::Component* target = nullptr;
    Shape shape = Shape::round;
    juce::Rectangle<float> outline;
    float thickness = 2.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusRing)
};

} // namespace sorvanta
