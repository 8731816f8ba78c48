#pragma once

// The editor in a window on a real X display (Xvfb when run by ctest), driven through its
// window peer the way the window system drives it. Without a display, peer stays null and the
// tests skip (SKIP_WITHOUT_DISPLAY).

#include "EditorTestSupport.h"
#include "support/MessagePump.h"


namespace sorvanta::testing
{
// Handles what is queued (focus notifications, repaints) and what the display sends within
// the next moments (mapping, input focus).
inline void pump (int milliseconds = 60)
{
    pumpMessages (milliseconds);
}

// The editor in a top-level window of its own, as a host's plug-in window holds it.
struct OnScreen
{
    OnScreen()
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            return;
        hostWindow.setBounds (open.editor->getLocalBounds());
        hostWindow.addAndMakeVisible (*open.editor);
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
        peer = hostWindow.getPeer();
        pump (200);
    }

    ~OnScreen()
    {
        if (peer != nullptr)
            hostWindow.removeFromDesktop();
        hostWindow.removeChildComponent (open.editor.get());
    }

    // As a host or window manager activating the window: the display gives it the input focus.
    void activate()
    {
        peer->grabFocus();
        pump (200);
        if (! open.editor->hasKeyboardFocus (true))
            peer->handleFocusGain();
        pump();
    }

    bool key (const juce::KeyPress& key)
    {
        const bool used = peer->handleKeyPress (key);
        pump();
        return used;
    }

    void click (juce::Component& control) { clickAt (hostWindow.getLocalPoint (&control, control.getLocalBounds().getCentre()).toFloat()); }

    void clickAt (juce::Point<float> at)
    {
        const auto now = juce::Time::currentTimeMillis();
        const std::pair<int, juce::int64> downThenUp[] = { { juce::ModifierKeys::leftButtonModifier, now }, { 0, now + 20 } };
        for (const auto& [buttons, time] : downThenUp)
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (buttons),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        pump();
    }

    juce::Component* focused() const { return juce::Component::getCurrentlyFocusedComponent(); }

    // The window as it looks, less the animated display.
    juce::Image picture()
    {
        auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds());
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.fillRect (probe().screenArea().expanded (probe().bezelThickness()));
        return image;
    }

    EditorProbe probe() { return open.probe(); }

    OpenEditor open;
    juce::Component hostWindow;
    juce::ComponentPeer* peer = nullptr;
};
} // namespace sorvanta::testing

#define SKIP_WITHOUT_DISPLAY(window) \
    if ((window).peer == nullptr)    \
    GTEST_SKIP() << "no display"
