// The window on a real display, driven through its window peer the way the window system
// drives it: activation, keys and clicks. A control shows the focus ring only after keys.
#include "OnScreen.h"

using namespace sorvanta;
using sorvanta::testing::OnScreen;
using sorvanta::testing::pump;

namespace
{
// Where two pictures of the window differ.
juce::Rectangle<int> differences (const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> area;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    return area;
}

const juce::KeyPress tab (juce::KeyPress::tabKey), shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
    escape (juce::KeyPress::escapeKey), space (juce::KeyPress::spaceKey), returnKey (juce::KeyPress::returnKey),
    right (juce::KeyPress::rightKey);
} // namespace


TEST (WindowFocus, ActivationFocusesTheWindowAndTabShowsOneRingAtATime)
{
    OnScreen window;
    SKIP_WITHOUT_DISPLAY (window);
    auto probe = window.probe();
    const auto plain = window.picture();

    window.activate();
    EXPECT_EQ (window.focused(), window.open.editor.get()) << "the window, not a control";
    EXPECT_FALSE (probe.focusRing().isVisible());
    EXPECT_TRUE (differences (plain, window.picture()).isEmpty());

    auto* depthBox = valueBoxOf (probe.depthSlider());
    auto* speedBox = valueBoxOf (probe.speedSlider());
    auto* mixBox = valueBoxOf (probe.mixSlider());
    const std::vector<juce::Component*> order { &probe.powerButton(), &probe.presetMenu(), &probe.previousPresetButton(), &probe.nextPresetButton(),
                                                &probe.modelButton (0), &probe.modelButton (1), &probe.modelButton (2), &probe.modelButton (3),
                                                &probe.depthSlider(), depthBox, &probe.speedSlider(), speedBox,
                                                &probe.vintageButton(), &probe.mixSlider(), mixBox };
    for (auto* control : order)
    {
        SCOPED_TRACE (control->getTitle().toStdString());
        EXPECT_TRUE (window.key (tab));
        if (auto* box = dynamic_cast<juce::Label*> (control))
        {
            // Tabbing onto a value box opens it for typing; Tab moves on and leaves it unchanged.
            ASSERT_NE (box->getCurrentTextEditor(), nullptr);
            EXPECT_EQ (window.focused(), box->getCurrentTextEditor());
            continue;
        }
        ASSERT_EQ (window.focused(), control);
        auto& ring = probe.focusRing();
        EXPECT_TRUE (ring.isVisible());
        EXPECT_TRUE (ring.getBounds().contains (control->getBounds().getCentre()));
        EXPECT_FALSE (ring.getBounds().intersects (probe.screenArea())) << "never over the display";

        // Only the ring changed the window.
        const auto changed = differences (plain, window.picture());
        EXPECT_FALSE (changed.isEmpty());
        EXPECT_TRUE (ring.getBounds().contains (changed)) << changed.toString();
    }

    EXPECT_TRUE (window.key (tab));
    EXPECT_EQ (window.focused(), order.front()) << "Tab goes round inside the window";
    EXPECT_TRUE (window.key (shiftTab));
    EXPECT_EQ (window.focused(), mixBox->getCurrentTextEditor()) << "back round to the last, the mix box";
    EXPECT_FLOAT_EQ (window.open.raw (ParamID::mix), 1.0f) << "walking through the boxes changes nothing";
    EXPECT_FLOAT_EQ (window.open.raw (ParamID::depth), 0.5f);
}

TEST (WindowFocus, KeysReachTheFocusedControlOnly)
{
    OnScreen window;
    SKIP_WITHOUT_DISPLAY (window);
    auto& open = window.open;
    window.activate();

    // Nothing focused: the keys are the host's.
    EXPECT_FALSE (window.key (space));
    EXPECT_FALSE (window.key (right));
    EXPECT_FLOAT_EQ (open.raw (ParamID::on), 1.0f);

    for (int i = 0; i < 9; ++i) // power, preset menu and its two step buttons, four models, depth
        window.key (tab);
    ASSERT_EQ (window.focused(), &window.probe().depthSlider());
    EXPECT_TRUE (window.key (right));
    EXPECT_EQ (open.param (ParamID::depth).getCurrentValueAsText(), "51");
    window.key (tab); // the depth box
    window.key (tab); // the speed knob
    ASSERT_EQ (window.focused(), &window.probe().speedSlider());
    EXPECT_TRUE (window.key (returnKey));
    EXPECT_FLOAT_EQ (open.raw (ParamID::sync), 1.0f);
}

TEST (WindowFocus, EscapeOrAClickHidesTheRingAndTheKeysGoBackToTheHost)
{
    OnScreen window;
    SKIP_WITHOUT_DISPLAY (window);
    auto probe = window.probe();
    auto& open = window.open;
    window.activate();
    const auto plain = window.picture();

    window.key (tab);
    ASSERT_EQ (window.focused(), &probe.powerButton());
    EXPECT_TRUE (window.key (escape));
    EXPECT_EQ (window.focused(), open.editor.get());
    EXPECT_FALSE (probe.focusRing().isVisible());
    EXPECT_TRUE (differences (plain, window.picture()).isEmpty());
    EXPECT_FALSE (window.key (escape)) << "with nothing focused Escape is the host's";

    for (int i = 0; i < 9; ++i) // power, preset menu and its two step buttons, four models, depth
        window.key (tab);
    ASSERT_EQ (window.focused(), &probe.depthSlider());

    // A click works the clicked control and takes the focus away from the keyboard's one.
    window.click (probe.vintageButton());
    EXPECT_FLOAT_EQ (open.raw (ParamID::vintage), 1.0f);
    EXPECT_EQ (window.focused(), open.editor.get());
    EXPECT_FALSE (probe.focusRing().isVisible());

    EXPECT_FALSE (window.key (space));
    EXPECT_FALSE (window.key (right));
    EXPECT_FLOAT_EQ (open.raw (ParamID::vintage), 1.0f);
    EXPECT_FLOAT_EQ (open.raw (ParamID::depth), 0.5f);
}

TEST (WindowFocus, AClickOnTheBackgroundIsTheWayInWhereTheHostKeepsTheFocus)
{
    OnScreen window;
    SKIP_WITHOUT_DISPLAY (window);
    window.activate();
    juce::Component::unfocusAllComponents(); // as a host window that keeps the focus itself
    pump();

    window.clickAt ({ 3.0f, 3.0f });
    EXPECT_EQ (window.focused(), window.open.editor.get());
    EXPECT_FALSE (window.probe().focusRing().isVisible());
    EXPECT_TRUE (window.key (tab));
    EXPECT_EQ (window.focused(), &window.probe().powerButton());
}

// The preset menu from the keyboard: Return opens it, the arrow keys walk its presets (over the
// model captions) and Return chooses one.
TEST (WindowFocus, ThePresetMenuOpensAndChoosesFromTheKeyboard)
{
    OnScreen window;
    SKIP_WITHOUT_DISPLAY (window);
    auto probe = window.probe();
    window.activate();

    window.key (tab);
    window.key (tab);
    ASSERT_EQ (window.focused(), &probe.presetMenu());
    EXPECT_TRUE (window.key (returnKey));
    pump (200);

    // The menu is a window of its own: the keys go to it there.
    juce::ComponentPeer* menuPeer = nullptr;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer != window.peer)
            menuPeer = peer;
    ASSERT_NE (menuPeer, nullptr) << "no menu opened";
    for (const auto& key : { juce::KeyPress (juce::KeyPress::downKey), juce::KeyPress (juce::KeyPress::downKey), returnKey })
    {
        menuPeer->handleKeyPress (key);
        pump();
    }
    pump (200);

    EXPECT_EQ (window.open.processor.getCurrentProgram(), 1);
    EXPECT_EQ (probe.presetMenu().getButtonText(), "Tight Bass");
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "the menu closed with the choice";
}
