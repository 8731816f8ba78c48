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
    const float percent = juce::jlimit (-1.0e6f, 1.0e6f, value * 100.0f);
    return juce::String ((int) std::nearbyint (percent));
}

float textToDepth (const juce::String& text)
{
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
        const auto trimmed = text.trim();
        for (int i = 0; i < numSyncDivisions; ++i)
            if (trimmed.equalsIgnoreCase (syncDivisions[(size_t) i].label))
                return (float) i * 0.0625f;
        return 0.5f;
    }

    return speedValueForHz (text.getDoubleValue());
}

float speedValueForHz (double hz)
{
    const double v = std::log (std::max (hz, 0.0001) * 4.0) / std::log (8.0);
    return (float) juce::jlimit (0.0, 1.0, v);
}

bool isAddedAfterFirstRelease (const juce::String& parameterID) noexcept
{
    return parameterID == ParamID::mix;
}

float defaultSpeedValue() noexcept
{
    return (float) juce::jlimit (0.0, 1.0, std::log (2.8) / std::log (8.0));
}

} // namespace sorvanta
