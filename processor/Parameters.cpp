/*
 * Turns Depth and Speed values into display text and back, and picks each parameter's version
 * hint. Both Speed conversions branch on synced: a synced value stands for a row of the division
 * table, a free-running one for a rate in hertz. The number-based converters are shared by the
 * text readers and the default speed.
 */
#include "processor/Parameters.h"

#include <cmath>

namespace sorvanta
{
const juce::StringArray modelLabels { "J60", "CEX", "CLONE", "DIMD" };

juce::String depthToText (float value)
{
    // A host may ask for the text of any number; one that is not a number has none.
    if (! std::isfinite (value))
        return {};
    // Limited before the cast, since converting a float beyond int's range is undefined. A value
    // of 0.62 gives 62, without the unit.
    const float percent = juce::jlimit (-1.0e6f, 1.0e6f, value * 100.0f);
    return juce::String ((int) std::nearbyint (percent));
}

float textToDepth (const juce::String& text)
{
    // Text without a leading number reads as 0, and nothing is limited here: "150" gives 1.5.
    return depthValueForPercent (text.getDoubleValue());
}

float depthValueForPercent (double percent)
{
    return (float) percent * 0.01f;
}

juce::String speedToText (float value, bool synced)
{
    if (! std::isfinite (value))
        return {};
    if (synced)
        return syncDivisions[(size_t) syncDivisionIndex ((double) value)].label;

    const double hz = freeRunningRateHz ((double) value);
    const int decimals = hz < 0.1 ? 3 : (hz < 10.0 ? 2 : 1);
    return juce::String (hz, decimals);
}

float textToSpeed (const juce::String& text, bool synced)
{
    if (synced)
    {
        const int row = syncDivisionForLabel (text.trim().toRawUTF8());
        // An unknown label falls back to the middle of the range.
        return row >= 0 ? (float) speedValueForDivision (row) : 0.5f;
    }

    return speedValueForHz (text.getDoubleValue());
}

float speedValueForHz (double hz)
{
    return (float) speedValueForRateHz (hz);
}

bool isAddedAfterFirstRelease (const juce::String& parameterID) noexcept
{
    for (const char* added : parametersAddedAfterFirstRelease)
        if (parameterID == added)
            return true;
    return false;
}

int versionHintFor (const juce::String& parameterID) noexcept
{
    return isAddedAfterFirstRelease (parameterID) ? addedParameterVersionHint : parameterVersionHint;
}

float defaultSpeedValue() noexcept
{
    return (float) speedValueForRateHz (0.7);
}

} // namespace sorvanta
