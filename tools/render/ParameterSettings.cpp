/*
 * Turns name and text pairs into normalised parameter values and sets them on a plug-in.
 * applySettings looks up every name with findParameter, then makes two passes over the results,
 * switches and choices before continuous parameters. valueFor does the conversion in a different
 * way for each kind and answers with a negative number for a refusal, which applySettings turns
 * into an error line with a hint.
 */
#include "ParameterSettings.h"

#include <cmath>

namespace sorvanta::render
{
namespace
{
    // A rough filter by characters, not a parser: "-3.5" passes, while "1/4" fails on its slash
    // and "-" fails for want of a digit.
    bool isNumber (const juce::String& text)
    {
        const auto t = text.trim();
        return t.isNotEmpty() && t.containsOnly ("+-0123456789.eE")
               && t.containsAnyOf ("0123456789");
    }

    // Counts the characters after the point: "0.25" gives 2, "70" gives 0.
    int decimalsOf (const juce::String& text)
    {
        const int dot = text.indexOfChar ('.');
        return dot < 0 ? 0 : text.length() - dot - 1;
    }

    // Empty means the text is no known switch word; valueFor turns that into a refusal.
    juce::String switchText (const juce::String& text)
    {
        const auto t = text.trim().toLowerCase();
        if (t == "on" || t == "true" || t == "yes" || t == "1")
            return "on";
        if (t == "off" || t == "false" || t == "no" || t == "0")
            return "off";
        return {};
    }

    // The texts of a stepped parameter, step by step (hosted formats do not list them).
    juce::StringArray choiceTexts (juce::AudioProcessorParameter& p)
    {
        juce::StringArray texts;
        // At least two steps, so the division by steps - 1 below cannot be by zero.
        const int steps = std::max (2, p.getNumSteps());
        for (int i = 0; i < steps; ++i)
            texts.add (p.getText ((float) i / (float) (steps - 1), 64).trim());
        return texts;
    }

    // Normalised value for a text, or a negative number when the parameter does not accept it.
    float valueFor (juce::AudioProcessorParameter& p, const juce::String& text)
    {
        if (p.isBoolean())
        {
            const auto word = switchText (text);
            return word.isEmpty() ? -1.0f : (word == "on" ? 1.0f : 0.0f);
        }

        if (p.isDiscrete())
        {
            // A choice's index becomes its place between 0 and 1: the third of five choices gives
            // 2/4 = 0.5. If two steps show the same text, the first one wins.
            const auto choices = choiceTexts (p);
            for (int i = 0; i < choices.size(); ++i)
                if (choices[i].equalsIgnoreCase (text.trim()))
                    return choices.size() > 1 ? (float) i / (float) (choices.size() - 1) : 0.0f;
            return -1.0f;
        }

        // Continuous: the plug-in's own conversion, then a check that its text for the result
        // says what was asked, so out-of-range or unreadable texts are refused, not clamped.
        const float value = p.getValueForText (text.trim());
        const auto shown = p.getText (value, 64).trim();
        if (shown.equalsIgnoreCase (text.trim()))
            return value;
        if (isNumber (text) && isNumber (shown))
        {
            // Half a unit of the last decimal shown, plus a little for floating-point error. If
            // the plug-in shows "0.25", the tolerance is 0.005, so a request for 0.254 is accepted
            // as rounding and 0.26 is refused.
            const double tolerance = 0.5 * std::pow (10.0, -decimalsOf (shown)) + 1e-9;
            if (std::abs (text.getDoubleValue() - shown.getDoubleValue()) <= tolerance)
                return value;
        }
        return -1.0f;
    }
}

// With several parameters of the same name, the first in the plug-in's order is returned. Spaces
// around either name are ignored.
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (256).trim().equalsIgnoreCase (name.trim()))
            return p;
    return nullptr;
}

juce::String applySettings (juce::AudioProcessor& plugin,
                            const std::vector<std::pair<juce::String, juce::String>>& settings)
{
    // All names are resolved before any value is set, so an unknown name leaves the plug-in
    // untouched.
    std::vector<std::pair<juce::AudioProcessorParameter*, juce::String>> resolved;
    for (const auto& [name, text] : settings)
    {
        auto* p = findParameter (plugin, name);
        if (p == nullptr)
        {
            juce::StringArray names;
            for (auto* q : plugin.getParameters())
                names.add (q->getName (256));
            return "unknown parameter '" + name + "' (the plug-in has: " + names.joinIntoString (", ") + ")";
        }
        resolved.emplace_back (p, text);
    }

    // Within a pass the settings keep their given order, so when a parameter is named twice the
    // later value stands.
    for (const bool continuousPass : { false, true })
        for (const auto& [p, text] : resolved)
        {
            const bool continuous = ! p->isBoolean() && ! p->isDiscrete();
            if (continuous != continuousPass)
                continue;

            // The text is converted only now, not while names are resolved, because its meaning
            // may depend on switches set in the first pass.
            const float value = valueFor (*p, text);
            if (! (value >= 0.0f && value <= 1.0f)) // also refuses NaN
            {
                juce::String hint;
                if (p->isBoolean())
                    hint = "on or off";
                else if (p->isDiscrete())
                    hint = "one of " + choiceTexts (*p).joinIntoString (", ");
                else
                    hint = "from " + p->getText (0.0f, 64) + " to " + p->getText (1.0f, 64);
                return "parameter " + p->getName (256) + " does not accept '" + text + "' (expected " + hint + ")";
            }
            p->setValue (value);
        }

    return {};
}

} // namespace sorvanta::render
