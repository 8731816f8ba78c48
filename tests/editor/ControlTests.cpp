// The controls: what they show, how they follow the host and what clicking them does.
#include "EditorTestSupport.h"

using namespace sorvanta;
using sorvanta::testing::OpenEditor;

namespace
{
// Builds the event by hand, as no real mouse is involved. The press position equals the current
// one, so it is no drag, and the click count is 2.
juce::MouseEvent doubleClickOn (juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, {},
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, centre, now, 2, false };
}

// Delivers a double-click the way the framework does: to the component first, then to its
// mouse listeners (the editor listens to the speed knob and the knob's children).
void doubleClick (juce::Component& target, juce::Component& listener)
{
    // Both calls get the same event, whose component is the target; that lets the listener tell
    // the knob from its value box. The target goes first because the knob resets its value before
    // the editor switches sync.
    const auto event = doubleClickOn (target);
    target.mouseDoubleClick (event);
    listener.mouseDoubleClick (event);
}

// Counts what the host is told, as a host's parameter listener would see it.
struct HostView final : juce::AudioProcessorListener
{
    // Counts changes of all parameters together, with no regard to the index.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    int changes = 0, gestures = 0;
};
} // namespace

TEST (SpeedKnob, RelabelsForTempoSyncWithinOnePoll)
{
    OpenEditor open;
    auto probe = open.probe();
    EXPECT_EQ (probe.pollInterval(), 50);
    EXPECT_EQ (probe.speedLabel().getText(), "SPEED");
    EXPECT_EQ (probe.speedLabel().findColour (juce::Label::textColourId), juce::Colour (0xFFD2D3D3));
    EXPECT_EQ (probe.speedSlider().getTextFromValue (probe.speedSlider().getValue()), "0.70 Hz");
    // Kept as the raw value, so that the comparisons below can be exact.
    const float speed = open.raw (ParamID::speed);

    open.hostSets (ParamID::sync, 1.0f);
    probe.poll();
    EXPECT_EQ (probe.speedLabel().getText(), "SYNC SPEED");
    EXPECT_EQ (probe.speedLabel().findColour (juce::Label::textColourId), juce::Colour (0xFF7DA9D2));
    // About 0.495 is nearest to detent 8 of 16, so the text reads 1/4 although the value is not on
    // the detent.
    EXPECT_EQ (probe.speedSlider().getTextFromValue (open.raw (ParamID::speed)), "1/4");
    EXPECT_EQ (probe.speedSlider().getTextValueSuffix(), "");
    // A knob that wrote its snapped position back would turn the parameter into 0.5, and the free
    // speed would be lost when sync goes off.
    EXPECT_EQ (open.raw (ParamID::speed), speed) << "the presentation changes, not the value";

    open.hostSets (ParamID::sync, 0.0f);
    probe.poll();
    EXPECT_EQ (probe.speedLabel().getText(), "SPEED");
    EXPECT_EQ (probe.speedSlider().getTextFromValue (open.raw (ParamID::speed)), "0.70 Hz");
    EXPECT_EQ (open.raw (ParamID::speed), speed);
}

TEST (SpeedKnob, SyncedKnobHasSeventeenDivisionDetents)
{
    OpenEditor open;
    auto probe = open.probe();
    open.hostSets (ParamID::sync, 1.0f);
    probe.poll();
    auto& knob = probe.speedSlider();

    const char* expected[] = { "8/1", "4/1", "2/1", "1/1", "1/2D", "1/2", "1/4D", "1/2T", "1/4",
                               "1/8D", "1/4T", "1/8", "1/16D", "1/8T", "1/16", "1/16T", "1/32" };
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ (knob.getTextFromValue (i / 16.0), expected[i]);

    const auto range = knob.getNormalisableRange();
    // Times 16, 0.49 is 7.84 and 0.52 is 8.32, both nearest to detent 8; 0.99 is 15.84 and goes to
    // 16, the end of the range.
    EXPECT_DOUBLE_EQ (range.snapToLegalValue (0.49), 0.5);
    EXPECT_DOUBLE_EQ (range.snapToLegalValue (0.52), 0.5);
    EXPECT_DOUBLE_EQ (range.snapToLegalValue (0.99), 1.0);
    EXPECT_DOUBLE_EQ (range.convertTo0to1 (0.3), 0.3) << "one detent per sixteenth, evenly spread";

    // Back to free-running: a plain range without detents.
    open.hostSets (ParamID::sync, 0.0f);
    probe.poll();
    // The same input that went to 0.5 above now has to stay as it is.
    EXPECT_DOUBLE_EQ (knob.getNormalisableRange().snapToLegalValue (0.49), 0.49);
}

TEST (ValueBoxes, ReadAndParseTextThroughTheKnobs)
{
    OpenEditor open;
    auto probe = open.probe();
    auto& speed = probe.speedSlider();
    auto& depth = probe.depthSlider();

    // 0.125 is exact in binary, so this is a true tie at 12.5 and not a rounding error on one side
    // of it.
    EXPECT_EQ (depth.getTextFromValue (0.125), "12 %") << "12.5 rounds to the even neighbour";
    EXPECT_EQ (depth.getTextFromValue (0.5), "50 %");
    EXPECT_DOUBLE_EQ (depth.getValueFromText ("50"), 0.5);
    EXPECT_NEAR (depth.getValueFromText ("73 %"), 0.73, 1e-6);
    // Text that cannot be read gives back the current value, here the default of 0.5.
    EXPECT_DOUBLE_EQ (depth.getValueFromText ("abc"), 0.5) << "refused: the knob keeps its value";

    struct FreeCase
    {
        const char* text;
        double value;
    };
    // The scale is logarithmic from 0.25 to 2 Hz: 1 Hz is four times the low end out of a span of
    // eight, so log 4 / log 8, about 0.667. 5 and 0.1 lie outside and are held at the ends.
    for (const auto& c : { FreeCase { "1", std::log (4.0) / std::log (8.0) }, FreeCase { "5", 1.0 },
                           FreeCase { "0.1", 0.0 }, FreeCase { "2 Hz", 1.0 }, FreeCase { "nothing", speed.getValue() } })
        EXPECT_NEAR (speed.getValueFromText (c.text), c.value, 1e-6) << c.text;
    EXPECT_EQ (speed.getTextFromValue (0.0), "0.25 Hz");
    EXPECT_EQ (speed.getTextFromValue (1.0), "2.00 Hz");

    open.hostSets (ParamID::sync, 1.0f);
    probe.poll();
    // Case and surrounding spaces do not matter: 1/4D is detent 6, so 6 / 16 = 0.375, and 1/32 is
    // detent 16, so 1.
    EXPECT_DOUBLE_EQ (speed.getValueFromText ("1/4d"), 0.375);
    EXPECT_DOUBLE_EQ (speed.getValueFromText ("  1/32 "), 1.0);
    EXPECT_DOUBLE_EQ (speed.getValueFromText ("1/3"), speed.getValue()) << "no such division: refused";
}

TEST (ModelButtons, ClickSetsTheModelAndTheLitButtonFollowsAtThePoll)
{
    OpenEditor open;
    auto probe = open.probe();
    const int initial = (int) open.raw (ParamID::model);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (probe.modelButton (i).getButtonText(), modelLabels[i]);
        EXPECT_EQ (probe.modelButton (i).getToggleState(), i == initial) << i;
    }

    HostView host;
    open.processor.addListener (&host);

    // Calls the handler directly, so the button does not change its own toggle state as a real
    // click might.
    probe.modelButton (initial).onClick();
    EXPECT_EQ (host.changes, 0) << "clicking the lit button changes nothing";
    EXPECT_EQ (host.gestures, 0);

    probe.modelButton (3).onClick();
    EXPECT_EQ ((int) open.raw (ParamID::model), 3);
    // Only gesture begins are counted, so this is one gesture, whatever the number of changes
    // inside it.
    EXPECT_EQ (host.gestures, 1);
    EXPECT_TRUE (probe.modelButton (initial).getToggleState()) << "the buttons only follow the poll";

    probe.poll();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (probe.modelButton (i).getToggleState(), i == 3) << i;

    // Host automation shows the same way.
    open.param (ParamID::model).setValueNotifyingHost (0.0f);
    probe.poll();
    EXPECT_TRUE (probe.modelButton (0).getToggleState());
    EXPECT_FALSE (probe.modelButton (3).getToggleState());

    // HostView does not unregister itself, and it is destroyed before the processor.
    open.processor.removeListener (&host);
}

TEST (SpeedKnob, DoubleClickOnTheKnobTogglesSyncButNotOnItsValueBox)
{
    OpenEditor open;
    auto probe = open.probe();
    auto& knob = probe.speedSlider();
    open.hostSets (ParamID::speed, 0.9f);

    // The value box is the knob's label child.
    juce::Component* valueBox = nullptr;
    for (auto* child : knob.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            valueBox = child;
    // Ends the test if no label was found, since the pointer is dereferenced next.
    ASSERT_NE (valueBox, nullptr);

    doubleClick (*valueBox, *open.editor);
    EXPECT_FLOAT_EQ (open.raw (ParamID::sync), 0.0f);
    EXPECT_FLOAT_EQ (open.raw (ParamID::speed), 0.9f);

    // The knob's own double-click returns Speed to its default first.
    doubleClick (knob, *open.editor);
    EXPECT_FLOAT_EQ (open.raw (ParamID::sync), 1.0f);
    // The exact default and not detent 8: the reset happens while the knob still runs free, and
    // sync comes on afterwards.
    EXPECT_NEAR (open.raw (ParamID::speed), defaultSpeedValue(), 1e-6);
    EXPECT_EQ (probe.speedLabel().getText(), "SYNC SPEED") << "relabelled at once, not at the next poll";

    // While synchronised the default snaps to the nearest detent.
    open.hostSets (ParamID::speed, 0.9f);
    // Now the order works the other way: the reset meets a knob with detents, so about 0.495
    // becomes 8 / 16 = 0.5, and switching sync off leaves it there.
    doubleClick (knob, *open.editor);
    EXPECT_FLOAT_EQ (open.raw (ParamID::sync), 0.0f);
    EXPECT_FLOAT_EQ (open.raw (ParamID::speed), 0.5f);
    EXPECT_EQ (probe.speedLabel().getText(), "SPEED");
}

TEST (Switches, FollowTheirParametersBothWays)
{
    OpenEditor open;
    auto probe = open.probe();
    EXPECT_TRUE (probe.powerButton().getToggleState());
    EXPECT_FALSE (probe.vintageButton().getToggleState());
    EXPECT_EQ (probe.vintageButton().getButtonText(), "VINTAGE");

    open.hostSets (ParamID::on, 0.0f);
    open.hostSets (ParamID::vintage, 1.0f);
    open.hostSets (ParamID::depth, 0.25f);
    // No poll is made here, so switches and knobs have to follow their parameters without one.
    EXPECT_FALSE (probe.powerButton().getToggleState());
    EXPECT_TRUE (probe.vintageButton().getToggleState());
    EXPECT_DOUBLE_EQ (probe.depthSlider().getValue(), 0.25);

    // The synchronous notification runs the listeners before the call returns, so the parameters
    // can be read straight afterwards. Each switch is set opposite to its present state, because
    // setting the same state would notify nobody.
    probe.powerButton().setToggleState (true, juce::sendNotificationSync);
    probe.vintageButton().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (open.raw (ParamID::on), 1.0f);
    EXPECT_FLOAT_EQ (open.raw (ParamID::vintage), 0.0f);
}
