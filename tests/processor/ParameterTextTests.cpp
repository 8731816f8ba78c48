/*
 * Checks how Depth and Speed values become text and how typed text becomes a value again. Depth
 * reads as a percentage. Speed has two readings chosen by the Sync parameter at the moment of the
 * call, hertz when it is off and note divisions when it is on, so the Speed tests set Sync before
 * converting anything.
 */
#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

using namespace sorvanta;

namespace
{
// The test framework builds a new fixture for each test, so a Sync setting never leaks into the
// next one.
struct ProcessorFixture : ::testing::Test
{
    SorvantaProcessor processor;

    // The lookup is dereferenced unchecked, so the ID has to exist.
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }

    void setSync (bool on) { param (ParamID::sync).setValueNotifyingHost (on ? 1.0f : 0.0f); }

    // Formats a given normalised value without storing it in the parameter.
    juce::String text (const char* id, float value) { return param (id).getText (value, 1024); }

    // What the framework stores after the host types a text: converted and limited to 0..1.
    float valueForText (const char* id, const juce::String& t) { return param (id).getValueForText (t); }
};

struct TextCase
{
    float value;
    const char* text;
};

struct ParseCase
{
    const char* text;
    float value;
};
} // namespace

using DepthText = ProcessorFixture;
using SpeedText = ProcessorFixture;

TEST_F (DepthText, ShowsRoundedPercent)
{
    const TextCase cases[] = {
        { 0.5f, "50" }, { 0.0f, "0" }, { 1.0f, "100" }, { 0.7f, "70" },
        { 0.125f, "12" },  // 12.5 rounds to the even neighbour
        { 0.375f, "38" },  // 37.5 likewise
        { 0.994f, "99" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (ParamID::depth, c.value), c.text) << c.value;
}

TEST_F (DepthText, ReadsLeadingNumberAndFrameworkLimits)
{
    // The number is divided by 100 and then limited: "150" gives 1.5 and ends at 1. Text without a
    // leading number counts as 0.
    const ParseCase cases[] = {
        { "50", 0.5f }, { "70", 0.7f }, { "  42", 0.42f }, { "33.3%", 0.333f },
        { "150", 1.0f }, { "-3", 0.0f }, { "abc", 0.0f }, { "", 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (valueForText (ParamID::depth, c.text), c.value) << '"' << c.text << '"';
}

TEST_F (DepthText, RoundTripsEveryPercent)
{
    for (int percent = 0; percent <= 100; ++percent)
    {
        const auto t = juce::String (percent);
        EXPECT_EQ (text (ParamID::depth, valueForText (ParamID::depth, t)), t);
    }
}

TEST_F (SpeedText, FreeRunningShowsHertz)
{
    setSync (false);
    // The hertz figures follow 0.25 x 8^value: 1/3 gives 0.25 x 2 = 0.50, and 0.5 gives 0.7071,
    // shown as 0.71.
    const TextCase cases[] = {
        { 0.0f, "0.25" }, { 0.49514228f, "0.70" }, { 1.0f, "2.00" }, { 0.5f, "0.71" },
        { 1.0f / 3.0f, "0.50" }, { 2.0f / 3.0f, "1.00" },
        { -0.5f, "0.25" }, { 1.5f, "2.00" }, // out-of-range values are limited first
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (ParamID::speed, c.value), c.text) << c.value;
}

TEST_F (SpeedText, FreeRunningReadsHertz)
{
    setSync (false);
    // The inverse is a logarithm, so 0 and negative input need the lower limit; they land on 0.0,
    // the 0.25 Hz end.
    const ParseCase cases[] = {
        { "0.7", 0.49514228f }, { "0.25", 0.0f }, { "2", 1.0f }, { "1", 2.0f / 3.0f },
        { "0", 0.0f }, { "-4", 0.0f }, { "3", 1.0f }, { "x", 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (valueForText (ParamID::speed, c.text), c.value, 1e-6f) << '"' << c.text << '"';
}

TEST_F (SpeedText, SyncedShowsDivisions)
{
    setSync (true);
    // The row is the value times 16, rounded: 0.49514228 gives 7.92, hence row 8, "1/4".
    const TextCase cases[] = {
        { 0.0f, "8/1" }, { 0.5f, "1/4" }, { 1.0f, "1/32" }, { 0.49514228f, "1/4" },
        { 0.03125f, "8/1" },  // 0.5 of a row rounds to the even row 0
        { 0.09375f, "2/1" },  // 1.5 rows round to row 2
        { 0.8125f, "1/8T" }, { 0.4375f, "1/2T" }, { 0.0625f, "4/1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (ParamID::speed, c.value), c.text) << c.value;
}

TEST_F (SpeedText, SyncedReadsDivisionLabels)
{
    setSync (true);
    // Outer spaces and letter case do not matter. Text that matches no label, a plain number
    // included, gives 0.5, the "1/4" row.
    const ParseCase cases[] = {
        { "1/4", 0.5f }, { "  1/4 ", 0.5f }, { " 1/8T", 0.8125f }, { "1/8t", 0.8125f },
        { "8/1", 0.0f }, { "1/32", 1.0f }, { "1/16d", 0.75f },
        { "", 0.5f }, { "1/5", 0.5f }, { "0.7", 0.5f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (valueForText (ParamID::speed, c.text), c.value) << '"' << c.text << '"';

    for (int row = 0; row < numSyncDivisions; ++row)
    {
        const juce::String label = syncDivisions[(size_t) row].label;
        EXPECT_EQ (text (ParamID::speed, valueForText (ParamID::speed, label)), label);
    }
}

TEST_F (SpeedText, SwitchingSyncChangesOnlyTheReading)
{
    // Speed stores one normalised value for both readings: 0.5 is "1/4" when synced and 0.71 Hz
    // when free.
    auto& speed = param (ParamID::speed);
    setSync (true);
    speed.setValueNotifyingHost (speed.getValueForText ("1/4"));
    EXPECT_EQ (speed.getCurrentValueAsText(), "1/4");

    setSync (false);
    EXPECT_FLOAT_EQ (speed.getValue(), 0.5f);
    EXPECT_EQ (speed.getCurrentValueAsText(), "0.71");
}
