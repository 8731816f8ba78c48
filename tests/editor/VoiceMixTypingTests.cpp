// The voice buttons, the mix slider and typing into the value boxes.
#include "EditorTestSupport.h"

#include "editor/TypedValues.h"

#include <cmath>

using namespace sorvanta;
using sorvanta::testing::OpenEditor;

namespace
{
// Counts the change gestures a host is told of.
struct GestureCount final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }
    int begun = 0, ended = 0;
};

// Types a text into a slider's value box and presses Return, as a musician would.
void typeInto (juce::Slider& slider, const juce::String& text)
{
    auto* box = sorvanta::valueBoxOf (slider);
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (box->isEditable());
    box->showEditor();
    auto* editor = box->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    box->hideEditor (false);
}

} // namespace

// What may be typed: the units the window shows, limited to the range; the rest is refused.
TEST (TypedValues, AcceptedLimitedAndRefused)
{
    struct Case
    {
        const char* text;
        std::optional<float> percent;
    };
    const Case percents[] = {
        { "62", 0.62f }, { "62 %", 0.62f }, { "62%", 0.62f }, { " 7.5 ", 0.075f }, { "0,5", 0.005f },
        { "150", 1.0f }, { "-3", 0.0f }, { "100 %", 1.0f },
        { "", std::nullopt }, { "abc", std::nullopt }, { "62 Hz", std::nullopt }, { "6 2", std::nullopt },
        { "1.2.3", std::nullopt }, { "%", std::nullopt }, { "-", std::nullopt }, { "1e3", std::nullopt },
    };
    for (const auto& c : percents)
    {
        const auto value = typedPercent (c.text);
        EXPECT_EQ (value.has_value(), c.percent.has_value()) << '"' << c.text << '"';
        if (value && c.percent)
            EXPECT_FLOAT_EQ (*value, *c.percent) << '"' << c.text << '"';
    }

    // Speed's values as hosts store them: 0.25 Hz * 8^value free-running (0.9 Hz is 0.61600,
    // 1 Hz two thirds), row / 16 of the division list synchronised.
    struct SpeedCase
    {
        const char* text;
        bool synced;
        std::optional<float> value;
    };
    const SpeedCase speeds[] = {
        { "0.9", false, 0.61600f },        { "0.9 Hz", false, 0.61600f },       { "0,9hz", false, 0.61600f },
        { "1 HZ", false, 0.66667f },       { "0.1", false, 0.0f },              { "9", false, 1.0f },
        { "fast", false, std::nullopt },   { "1/4", false, std::nullopt },      { "", false, std::nullopt },
        { "1/8D", true, 0.5625f },         { " 1/8d ", true, 0.5625f },         { "1 / 4", true, 0.5f },
        { "1/32", true, 1.0f },            { "1/3", true, std::nullopt },       { "0.9 Hz", true, std::nullopt },
    };
    for (const auto& c : speeds)
    {
        const auto value = typedSpeed (c.text, c.synced);
        EXPECT_EQ (value.has_value(), c.value.has_value()) << '"' << c.text << "\" synced " << c.synced;
        if (value && c.value)
            EXPECT_NEAR (*value, *c.value, 1.0e-5f) << '"' << c.text << '"';
    }
}

// Typing into a value box: Return sets the value as one gesture; a refused text changes
// nothing, tells the host nothing, and flashes the box's outline at the next poll.
TEST (ValueBoxes, TypingSetsTheValueInOneGestureOrIsRefused)
{
    OpenEditor open;
    auto probe = open.probe();
    GestureCount host;
    open.processor.addListener (&host);

    typeInto (probe.depthSlider(), "62 %");
    EXPECT_FLOAT_EQ (open.raw (ParamID::depth), 0.62f);
    typeInto (probe.mixSlider(), "40");
    EXPECT_FLOAT_EQ (open.raw (ParamID::mix), 0.4f);
    typeInto (probe.speedSlider(), "0.9 Hz");
    EXPECT_NEAR (open.raw (ParamID::speed), 0.61600f, 1.0e-5);
    EXPECT_EQ (host.begun, 3);
    EXPECT_EQ (host.ended, 3);
    EXPECT_EQ (sorvanta::valueBoxOf (probe.speedSlider())->getText(), "0.90 Hz");

    typeInto (probe.depthSlider(), "lots");
    EXPECT_FLOAT_EQ (open.raw (ParamID::depth), 0.62f);
    EXPECT_EQ (host.begun, 3);
    EXPECT_EQ (sorvanta::valueBoxOf (probe.depthSlider())->getText(), "62 %") << "the box shows the value again";
    probe.poll();
    EXPECT_NE (probe.depthSlider().findColour (juce::Slider::textBoxOutlineColourId), juce::Colours::transparentBlack);
    for (int i = 0; i < 12; ++i)
        probe.poll();
    EXPECT_EQ (probe.depthSlider().findColour (juce::Slider::textBoxOutlineColourId), juce::Colours::transparentBlack);

    // Synced, the speed box takes a division's name.
    open.hostSets (ParamID::sync, 1.0f);
    probe.poll();
    typeInto (probe.speedSlider(), "1/8d");
    EXPECT_FLOAT_EQ (open.raw (ParamID::speed), 0.5625f);
    EXPECT_EQ (sorvanta::valueBoxOf (probe.speedSlider())->getText(), "1/8D");

    open.processor.removeListener (&host);
}

// As many voice buttons as the model has voicings (none for a model with one); a click sets
// VOICE in one gesture, and the lit button follows the host at the poll, a choice past the
// model's last voicing lighting the last.
TEST (VoiceButtons, ShowTheModelsVoicingsAndSetVoice)
{
    OpenEditor open;
    auto probe = open.probe();
    const int shown[] = { 2, 0, 0, 4 };
    for (int model = 0; model < 4; ++model)
    {
        open.hostSets (ParamID::model, (float) model);
        probe.poll();
        int visible = 0;
        for (int i = 0; i < 4; ++i)
            visible += probe.voiceButton (i).isVisible() ? 1 : 0;
        EXPECT_EQ (visible, shown[model]) << "model " << model;
        EXPECT_EQ (probe.voiceLabel().isVisible(), shown[model] > 0);
    }

    // DIMD: a click on voice 3.
    GestureCount host;
    open.processor.addListener (&host);
    probe.voiceButton (2).onClick();
    EXPECT_EQ ((int) open.raw (ParamID::voice), 2);
    EXPECT_EQ (host.begun, 1);
    probe.voiceButton (2).onClick();
    EXPECT_EQ (host.begun, 1) << "clicking the lit voice changes nothing";
    probe.poll();
    EXPECT_TRUE (probe.voiceButton (2).getToggleState());
    open.processor.removeListener (&host);

    // J60 with voice 4 requested plays (and lights) its second voicing.
    open.hostSets (ParamID::voice, 3.0f);
    open.hostSets (ParamID::model, 0.0f);
    probe.poll();
    EXPECT_TRUE (probe.voiceButton (1).getToggleState());
    EXPECT_FALSE (probe.voiceButton (3).isVisible());
    EXPECT_TRUE (probe.voiceButton (0).getDescription().contains ("deep"));
}

// The mix slider follows MIX both ways and reads as a percentage.
TEST (MixSlider, FollowsMixAndReadsAsPercent)
{
    OpenEditor open;
    auto probe = open.probe();
    EXPECT_EQ (sorvanta::valueBoxOf (probe.mixSlider())->getText(), "100 %");
    open.hostSets (ParamID::mix, 0.3f);
    EXPECT_NEAR (probe.mixSlider().getValue(), 0.3, 1.0e-6);
    EXPECT_EQ (sorvanta::valueBoxOf (probe.mixSlider())->getText(), "30 %");
    probe.mixSlider().setValue (0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (open.raw (ParamID::mix), 0.75f);
}
