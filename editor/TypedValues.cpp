#include "editor/TypedValues.h"

#include "processor/Parameters.h"

namespace sorvanta
{
namespace
{
    // The text without surrounding white space and without the unit, when it ends with it
    // (letter case ignored; white space before the unit allowed).
    juce::String withoutUnit (const juce::String& text, const juce::String& unit)
    {
        auto trimmed = text.trim();
        if (trimmed.endsWithIgnoreCase (unit))
            trimmed = trimmed.dropLastCharacters (unit.length()).trimEnd();
        return trimmed;
    }

    // A plain decimal number and nothing else: an optional sign, digits with at most one
    // decimal point (or comma, as many keyboards type it), at least one digit.
    std::optional<double> plainNumber (juce::String text)
    {
        text = text.replaceCharacter (',', '.');
        auto rest = text;
        if (rest.startsWithChar ('-') || rest.startsWithChar ('+'))
            rest = rest.substring (1);
        if (rest.isEmpty() || ! rest.containsOnly ("0123456789.") || rest.indexOfChar ('.') != rest.lastIndexOfChar ('.')
            || ! rest.containsAnyOf ("0123456789"))
            return std::nullopt;
        return text.getDoubleValue();
    }
}

std::optional<float> typedPercent (const juce::String& text)
{
    const auto number = plainNumber (withoutUnit (text, "%"));
    if (! number)
        return std::nullopt;
    return juce::jlimit (0.0f, 1.0f, depthValueForPercent (juce::jlimit (0.0, 100.0, *number)));
}

std::optional<float> typedSpeed (const juce::String& text, bool synced)
{
    if (synced)
    {
        const auto trimmed = text.trim().removeCharacters (" ");
        for (const auto& division : syncDivisions)
            if (trimmed.equalsIgnoreCase (division.label))
                return textToSpeed (division.label, true);
        return std::nullopt;
    }

    const auto number = plainNumber (withoutUnit (text, "Hz"));
    if (! number)
        return std::nullopt;
    return speedValueForHz (juce::jlimit (0.25, 2.0, *number));
}

} // namespace sorvanta
