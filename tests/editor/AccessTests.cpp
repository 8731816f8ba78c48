// The window without a mouse: what assistive technology reads, the keyboard's focus order,
// and keys changing parameters as a host sees them.
#include "EditorTestSupport.h"

#include <set>

using namespace sorvanta;
using sorvanta::testing::OpenEditor;

namespace
{
// Delivers a key the way the window system does: to the focused component first, then to
// each parent until one uses it.
bool press (juce::Component& focused, const juce::KeyPress& key)
{
    // Nothing here needs real keyboard focus or a window on screen: the test names the component
    // that counts as focused, and the walk ends at the first keyPressed that returns true.
    for (auto* target = &focused; target != nullptr; target = target->getParentComponent())
        if (target->keyPressed (key))
            return true;
    // False means that no component up to the topmost parent used the key, which the tests read as
    // the key being left to the host.
    return false;
}

// These live at namespace scope because the case tables below hold references and pointers to
// them, not copies.
const juce::KeyPress returnKey (juce::KeyPress::returnKey), spaceKey (juce::KeyPress::spaceKey),
    rightKey (juce::KeyPress::rightKey), leftKey (juce::KeyPress::leftKey), upKey (juce::KeyPress::upKey),
    downKey (juce::KeyPress::downKey), pageUpKey (juce::KeyPress::pageUpKey), pageDownKey (juce::KeyPress::pageDownKey),
    homeKey (juce::KeyPress::homeKey), endKey (juce::KeyPress::endKey);

// What the host is told: every change and every gesture, per parameter index.
struct HostRecord final : juce::AudioProcessorListener
{
    // Recording starts here, so a test makes its starting changes through hostSets first and
    // creates the record afterwards. The processor must outlive the record.
    explicit HostRecord (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    // Several tests create a new record for each key on the same processor, so an old one must
    // unregister before it goes.
    ~HostRecord() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // A change that arrives with no open gesture for its own index gets a different text, so a
        // comparison with oneGesture fails even when the number of events is right.
        events.push_back ((inGesture.count (index) != 0 ? "change " : "change-outside-gesture ") + juce::String (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        // Open gestures are kept per index: a begin for one parameter does not cover a change of
        // another.
        inGesture.insert (index);
        events.push_back ("begin " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        inGesture.erase (index);
        events.push_back ("end " + juce::String (index));
    }

    // One complete gesture around one change of the parameter, and nothing else.
    std::vector<juce::String> oneGesture (juce::RangedAudioParameter& p) const
    {
        const auto i = juce::String (p.getParameterIndex());
        // Tests compare this with the whole of events, so a wrong order, a second change or an
        // event of another parameter fails as well.
        return { "begin " + i, "change " + i, "end " + i };
    }

    juce::AudioProcessor& processor;
    // Indices whose begin has arrived and whose end has not.
    std::set<int> inGesture;
    // In order of arrival and never cleared; a test that wants to judge one key alone makes a new
    // record for it.
    std::vector<juce::String> events;
};

// A fresh handler, as the framework makes one for a window on screen.
std::unique_ptr<juce::AccessibilityHandler> accessOf (juce::Component& control)
{
    // Component::getAccessibilityHandler gives null without a native window, so the handler is
    // made directly. The caller owns it, and the control must outlive it.
    return control.createAccessibilityHandler();
}

juce::String valueTextOf (juce::AccessibilityHandler& handler)
{
    // Plain and radio buttons have no value interface here. The marker text tells that apart from
    // an interface whose value is an empty string.
    auto* value = handler.getValueInterface();
    return value != nullptr ? value->getCurrentValueAsString() : juce::String ("<none>");
}
} // namespace

TEST (Accessibility, EveryControlHasTitleRoleAndTheHostsValueText)
{
    OpenEditor open;
    auto probe = open.probe();
    // Moving the model away from its default makes the expectations below differ from a freshly
    // opened window: CLONE is checked instead of CEX, and the preset name carries its star. The
    // model buttons follow only at the poll.
    open.hostSets (ParamID::model, 2.0f);
    probe.poll();

    using Role = juce::AccessibilityRole;
    struct Case
    {
        juce::Component& control;
        const char* title;
        Role role;
        juce::String value;
        bool checked;
    };
    // Reads the parameter's text at the moment of the call, so the table keeps the texts from
    // before the host changes further down.
    const auto hostText = [&] (const char* id) { return open.param (id).getCurrentValueAsText(); };
    const Case cases[] = {
        { probe.powerButton(), "Power", Role::toggleButton, hostText (ParamID::on), true },
        { probe.presetMenu(), "Preset", Role::comboBox, "Glass Shimmer *", false }, // the model moved
        { probe.previousPresetButton(), "Previous preset", Role::button, "<none>", false },
        { probe.nextPresetButton(), "Next preset", Role::button, "<none>", false },
        { probe.modelButton (0), "Model J60", Role::radioButton, "<none>", false },
        { probe.modelButton (1), "Model CEX", Role::radioButton, "<none>", false },
        { probe.modelButton (2), "Model CLONE", Role::radioButton, "<none>", true },
        { probe.modelButton (3), "Model DIMD", Role::radioButton, "<none>", false },
        { probe.depthSlider(), "Depth", Role::slider, hostText (ParamID::depth) + " %", false },
        { probe.speedSlider(), "Speed", Role::slider, hostText (ParamID::speed) + " Hz", false },
        { probe.vintageButton(), "Vintage", Role::toggleButton, hostText (ParamID::vintage), false },
        { probe.screen(), "Display", Role::image, "<none>", false },
        { probe.mixSlider(), "Mix", Role::slider, hostText (ParamID::mix) + " %", false },
        { probe.voiceButton (0), "Voice 1", Role::radioButton, "<none>", true },
        { probe.voiceButton (3), "Voice 4", Role::radioButton, "<none>", false },
    };
    // The table takes these values from the parameters themselves, so a wrong parameter text would
    // agree with itself; the literals pin three of them. The indices are rows of the table: 0 is
    // Power, 8 is Depth and 9 is Speed, so a row added above them shifts them.
    EXPECT_EQ (cases[0].value, "On");
    EXPECT_EQ (cases[8].value, "50 %");
    EXPECT_EQ (cases[9].value, "0.70 Hz");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto handler = accessOf (c.control);
        EXPECT_EQ (handler->getTitle(), c.title);
        EXPECT_TRUE (handler->getDescription().isNotEmpty());
        EXPECT_EQ (handler->getRole(), c.role);
        EXPECT_EQ (valueTextOf (*handler), c.value);
        EXPECT_EQ (handler->getCurrentState().isChecked(), c.checked);
        // Only switches and radio buttons may claim to be checkable; a knob or menu that did would
        // be announced with an on or off state it does not have.
        EXPECT_EQ (handler->getCurrentState().isCheckable(), c.role == Role::toggleButton || c.role == Role::radioButton);
    }

    // Values follow the host.
    open.hostSets (ParamID::on, 0.0f);
    open.hostSets (ParamID::vintage, 1.0f);
    open.hostSets (ParamID::depth, 0.73f);
    // No poll comes between the host's changes and these reads, so the switches and the depth knob
    // have to take the new values without one.
    EXPECT_EQ (valueTextOf (*accessOf (probe.powerButton())), "Off");
    EXPECT_FALSE (accessOf (probe.powerButton())->getCurrentState().isChecked());
    EXPECT_EQ (valueTextOf (*accessOf (probe.vintageButton())), "On");
    EXPECT_EQ (valueTextOf (*accessOf (probe.depthSlider())), "73 %");

    // Synchronised, the speed knob is titled as its caption reads and tells the division.
    open.hostSets (ParamID::sync, 1.0f);
    // Unlike the values above, the knob's change to its synchronised form is made by the poll.
    probe.poll();
    const auto speed = accessOf (probe.speedSlider());
    EXPECT_EQ (speed->getTitle(), "Sync speed");
    // The speed value is still its default, about 0.495. Times 16 that is about 7.9, nearest to
    // detent 8 of 0 to 16, which is 1/4.
    EXPECT_EQ (valueTextOf (*speed), "1/4");
    EXPECT_EQ (valueTextOf (*speed), hostText (ParamID::speed));
    // Seventeen divisions over the range 0 to 1 leave sixteen steps between them.
    EXPECT_DOUBLE_EQ (speed->getValueInterface()->getRange().getInterval(), 1.0 / 16.0);
}

TEST (Accessibility, CaptionsAndValueBoxesAreNotReadTwice)
{
    OpenEditor open;
    auto probe = open.probe();
    // The caption's words are already the knob's title, so an accessible label would have them
    // read a second time.
    EXPECT_FALSE (probe.speedLabel().isAccessible());
    EXPECT_FALSE (probe.depthLabel().isAccessible());
    for (auto* knob : { &probe.speedSlider(), &probe.depthSlider(), &probe.mixSlider() })
        for (auto* child : knob->getChildren())
            EXPECT_FALSE (child->isAccessible()) << "value box of " << knob->getTitle();

    // Hovering rebuilds the value box (Look::drawRotarySlider): the new one is hidden too.
    probe.depthSlider().setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xFF123456));
    // The children are fetched again, since the rebuild replaced the label seen in the loop above.
    for (auto* child : probe.depthSlider().getChildren())
        EXPECT_FALSE (child->isAccessible());
}

TEST (KeyboardFocus, TabWalksTheControlsAndTheirValueBoxesAndStaysInTheWindow)
{
    OpenEditor open;
    auto probe = open.probe();
    auto& editor = *open.editor;
    // The box pointers are compared by identity throughout the test, so nothing in it may make a
    // knob rebuild its value box.
    auto* depthBox = valueBoxOf (probe.depthSlider());
    auto* speedBox = valueBoxOf (probe.speedSlider());
    auto* mixBox = valueBoxOf (probe.mixSlider());
    // CEX, the default model, has one voicing: no voice buttons.
    const std::vector<juce::Component*> expected { &probe.powerButton(), &probe.presetMenu(), &probe.previousPresetButton(), &probe.nextPresetButton(),
                                                   &probe.modelButton (0), &probe.modelButton (1), &probe.modelButton (2), &probe.modelButton (3),
                                                   &probe.depthSlider(), depthBox, &probe.speedSlider(), speedBox,
                                                   &probe.vintageButton(), &probe.mixSlider(), mixBox };
    const std::vector<juce::Component*> boxes { depthBox, speedBox, mixBox };
    const auto isBox = [&] (juce::Component* c) { return std::find (boxes.begin(), boxes.end(), c) != boxes.end(); };

    EXPECT_TRUE (editor.isKeyboardFocusContainer());
    EXPECT_TRUE (editor.getWantsKeyboardFocus()) << "the window, not a control, takes the focus when activated";
    const auto traverser = editor.createKeyboardFocusTraverser();
    EXPECT_EQ (traverser->getAllComponents (&editor), expected);
    // Stops one short of the end, because the last control has no successor in the list to compare
    // with.
    for (size_t i = 0; i + 1 < expected.size(); ++i)
        EXPECT_EQ (traverser->getNextComponent (expected[i]), expected[i + 1]) << i;

    // A value box takes the keys when clicked, to be typed into; the controls leave them to the host.
    for (auto* control : expected)
        EXPECT_EQ (control->getMouseClickGrabsKeyboardFocus(), isBox (control)) << control->getTitle();

    // With DIMD, its four voice buttons come between speed and vintage.
    open.hostSets (ParamID::model, 3.0f);
    // The poll brings the voice buttons in; until then the traverser would still give the shorter
    // list.
    probe.poll();
    auto withVoices = expected;
    // Twelve entries precede vintage: power, three for the presets, four models, and depth and
    // speed with a box each. A control added before vintage changes this offset.
    withVoices.insert (withVoices.begin() + 12, { &probe.voiceButton (0), &probe.voiceButton (1), &probe.voiceButton (2),
                                                 &probe.voiceButton (3) });
    EXPECT_EQ (traverser->getAllComponents (&editor), withVoices);

    // Screen readers walk the same controls but the boxes (the knob reads and takes the value),
    // then the display.
    std::vector<juce::Component*> readableExpected;
    for (auto* c : withVoices)
        if (! isBox (c))
            readableExpected.push_back (c);
    std::vector<juce::Component*> readable;
    // This traverser also visits components that are hidden from assistive technology, so they are
    // filtered out before the order is compared.
    for (auto* c : editor.createFocusTraverser()->getAllComponents (&editor))
        if (c->isAccessible())
            readable.push_back (c);
    // Guards the iterator range and the index below. With DIMD there are 19 stops less 3 boxes, so
    // 16 controls are expected, and the display must be entry 16. Further entries after it are
    // allowed.
    ASSERT_GE (readable.size(), readableExpected.size() + 1);
    EXPECT_EQ (std::vector<juce::Component*> (readable.begin(), readable.begin() + (long) readableExpected.size()), readableExpected);
    EXPECT_EQ (readable[readableExpected.size()], &probe.screen());
}

TEST (KeyboardKnobs, ArrowAndPageKeysMoveTheParameterInOneGestureEach)
{
    struct Case
    {
        const juce::KeyPress& key;
        // An arrow moves by 1, a page key by 10, and home and end go to the limits.
        const char* depthText; // what the host shows after the key, from 50
    };
    const Case cases[] = { { rightKey, "51" }, { upKey, "51" },      { leftKey, "49" }, { downKey, "49" },
                           { pageUpKey, "60" }, { pageDownKey, "40" }, { homeKey, "0" },  { endKey, "100" } };
    for (const auto& c : cases)
    {
        // A new editor for each row, so that every key starts from the default of 50.
        OpenEditor open;
        auto& depth = open.param (ParamID::depth);
        HostRecord host (open.processor);

        EXPECT_TRUE (press (open.probe().depthSlider(), c.key)) << c.key.getTextDescription();
        EXPECT_EQ (depth.getCurrentValueAsText(), c.depthText) << c.key.getTextDescription();
        EXPECT_EQ (host.events, host.oneGesture (depth)) << c.key.getTextDescription();
    }

    // At an end a key that would go further changes nothing and tells the host nothing.
    OpenEditor open;
    // Set before the record exists, or the host's own change would count as an event of the key.
    open.hostSets (ParamID::depth, 1.0f);
    HostRecord host (open.processor);
    // The knob still reports the key as used although nothing moves, so a page key at the limit
    // does not fall through to the host.
    EXPECT_TRUE (press (open.probe().depthSlider(), pageUpKey));
    EXPECT_TRUE (host.events.empty());

    // Keys with modifiers are the host's (shortcuts), and so are keys a knob has no use for.
    EXPECT_FALSE (press (open.probe().depthSlider(), juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (press (open.probe().depthSlider(), returnKey));
    EXPECT_FALSE (press (open.probe().depthSlider(), juce::KeyPress ('a')));
    // The record has been listening since before the page key, so this also shows that the refused
    // keys touched no parameter on their way up.
    EXPECT_TRUE (host.events.empty());
}

TEST (KeyboardKnobs, SpeedStepsByHundredthsFreeAndByDivisionsSynced)
{
    OpenEditor open;
    auto probe = open.probe();
    auto& speed = open.param (ParamID::speed);
    auto& knob = probe.speedSlider();

    press (knob, rightKey);
    EXPECT_EQ (speed.getCurrentValueAsText(), "0.71");
    press (knob, pageDownKey);
    // Steps are taken in the knob's value from 0 to 1, not in Hz. From about 0.495 an arrow gives
    // 0.505, which on the logarithmic scale from 0.25 to 2 Hz reads 0.71; the page key then takes
    // off 0.1. The check uses the raw value because the text is rounded.
    EXPECT_NEAR (open.raw (ParamID::speed), defaultSpeedValue() + 0.01f - 0.1f, 1e-6);

    // Exactly on detent 8, 1/4, before synchronising, so the steps below count from a known place.
    open.hostSets (ParamID::speed, 0.5f);
    open.hostSets (ParamID::sync, 1.0f);
    probe.poll();
    struct Step
    {
        const juce::KeyPress& key;
        const char* division;
    };
    // The steps build on each other. As detents from 8: right 9, right 10, left 9, page up 13,
    // page up 16 (four more would be 17, so it stops at the end), down 15, home 0, page down 0.
    for (const auto& step : { Step { rightKey, "1/8D" }, Step { rightKey, "1/4T" }, Step { leftKey, "1/8D" },
                              Step { pageUpKey, "1/8T" }, Step { pageUpKey, "1/32" }, Step { downKey, "1/16T" },
                              Step { homeKey, "8/1" }, Step { pageDownKey, "8/1" } })
    {
        HostRecord host (open.processor);
        EXPECT_TRUE (press (knob, step.key));
        EXPECT_EQ (speed.getCurrentValueAsText(), step.division) << step.key.getTextDescription();
        // Sixteenths are exact in binary floating point, so a value on a detent gives a whole
        // number and can be compared without a tolerance.
        EXPECT_EQ (open.raw (ParamID::speed) * 16.0f, std::round (open.raw (ParamID::speed) * 16.0f)) << "on a detent";
        // An upper bound and not oneGesture, because the last step starts at the lowest detent and
        // has nothing to change.
        EXPECT_LE (host.events.size(), 3u);
    }
}

TEST (KeyboardKnobs, ReturnOrSpaceOnTheSpeedKnobTogglesSyncAndKeepsSpeed)
{
    OpenEditor open;
    auto probe = open.probe();
    auto& knob = probe.speedSlider();
    // Chosen between two detents: 0.9 times 16 is 14.4, so a snap to detent 14 would show as
    // 0.875.
    open.hostSets (ParamID::speed, 0.9f);

    // Return switches sync on and space switches it off again, so both directions are covered and
    // sync is off for the action below.
    for (const auto* key : { &returnKey, &spaceKey })
    {
        HostRecord host (open.processor);
        const bool wasOn = open.raw (ParamID::sync) > 0.5f;
        EXPECT_TRUE (press (knob, *key));
        EXPECT_EQ (open.raw (ParamID::sync) > 0.5f, ! wasOn) << key->getTextDescription();
        EXPECT_FLOAT_EQ (open.raw (ParamID::speed), 0.9f) << "unlike the double-click, the value stays";
        EXPECT_EQ (host.events, host.oneGesture (open.param (ParamID::sync)));
        EXPECT_EQ (knob.getTitle(), wasOn ? "Speed" : "Sync speed") << "shown at once, not at the next poll";
        EXPECT_EQ (probe.speedLabel().getText(), wasOn ? "SPEED" : "SYNC SPEED");
    }

    // Assistive technology: the knob's press action is the same switch.
    const auto handler = accessOf (knob);
    // Asserted first, since invoking an action that is not there would leave only an unclear
    // failure on the parameter.
    ASSERT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::press));
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_FLOAT_EQ (open.raw (ParamID::sync), 1.0f);
    EXPECT_FALSE (accessOf (probe.depthSlider())->getActions().contains (juce::AccessibilityActionType::press))
        << "depth has nothing to switch";
}

TEST (KeyboardKnobs, AssistiveTechnologySetsValuesInOneGesture)
{
    OpenEditor open;
    auto& depth = open.param (ParamID::depth);
    HostRecord host (open.processor);
    const auto handler = accessOf (open.probe().depthSlider());

    // Given as a person would say it, in percent and without the unit; the knob's own range runs
    // from 0 to 1.
    handler->getValueInterface()->setValueAsString ("30");
    EXPECT_EQ (depth.getCurrentValueAsText(), "30");
    EXPECT_EQ (host.events, host.oneGesture (depth));
    // One percent in the knob's range, the same size as an arrow key's step.
    EXPECT_DOUBLE_EQ (handler->getValueInterface()->getRange().getInterval(), 0.01);
}

TEST (KeyboardButtons, ReturnAndSpacePressSwitchesAndModelsAsAClickWould)
{
    OpenEditor open;
    auto probe = open.probe();

    struct SwitchCase
    {
        juce::Button& button;
        const char* id;
    };
    for (const auto& c : { SwitchCase { probe.powerButton(), ParamID::on }, SwitchCase { probe.vintageButton(), ParamID::vintage } })
    {
        // The second key undoes the first, so each switch is pressed both on and off and ends as
        // it began.
        for (const auto* key : { &returnKey, &spaceKey })
        {
            HostRecord host (open.processor);
            const bool wasOn = open.raw (c.id) > 0.5f;
            EXPECT_TRUE (press (c.button, *key));
            EXPECT_EQ (open.raw (c.id) > 0.5f, ! wasOn) << c.id << " " << key->getTextDescription();
            // Read without a poll: a switch shows its new state at once, while the model buttons
            // below need one.
            EXPECT_EQ (c.button.getToggleState(), ! wasOn);
            EXPECT_EQ (host.events, host.oneGesture (open.param (c.id)));
        }
    }

    // The default model is 1, so each of these presses is a real change, and the last leaves model
    // 2 for the check after the loop.
    for (int i : { 0, 3, 2 })
    {
        HostRecord host (open.processor);
        EXPECT_TRUE (press (probe.modelButton (i), i == 3 ? spaceKey : returnKey));
        EXPECT_EQ ((int) open.raw (ParamID::model), i);
        EXPECT_EQ (host.events, host.oneGesture (open.param (ParamID::model)));
        probe.poll();
        EXPECT_TRUE (probe.modelButton (i).getToggleState());
    }

    // Pressing the chosen model again changes nothing.
    HostRecord host (open.processor);
    // The key is still used although the model stays, and no empty gesture may reach the host.
    EXPECT_TRUE (press (probe.modelButton (2), returnKey));
    EXPECT_TRUE (host.events.empty());

    // Keys with modifiers go on to the host.
    EXPECT_FALSE (press (probe.powerButton(), juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
}

TEST (KeyboardButtons, AccessibilityActionsPressLikeKeys)
{
    OpenEditor open;
    auto probe = open.probe();

    // A screen reader's toggle on the lit model must not unlight it while the model stays.
    const auto lit = accessOf (probe.modelButton (1));
    // Model 1 is lit in a fresh editor, so no setup is needed.
    lit->getActions().invoke (juce::AccessibilityActionType::toggle);
    EXPECT_TRUE (probe.modelButton (1).getToggleState());
    EXPECT_EQ ((int) open.raw (ParamID::model), 1);

    accessOf (probe.modelButton (3))->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ ((int) open.raw (ParamID::model), 3);

    // Vintage starts off and power on, so the two actions are checked in opposite directions.
    accessOf (probe.vintageButton())->getActions().invoke (juce::AccessibilityActionType::toggle);
    EXPECT_FLOAT_EQ (open.raw (ParamID::vintage), 1.0f);
    accessOf (probe.powerButton())->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_FLOAT_EQ (open.raw (ParamID::on), 0.0f);
}
