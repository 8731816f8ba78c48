/*
 * Turns the argument list into Options in one left-to-right pass, then checks rules that span
 * several options. Each branch accepts an option only if its value passes the test, so an unknown
 * name, a missing value and a malformed one all end in the same error. A repeated option
 * overwrites the earlier value, while --set entries accumulate in order.
 */
#include "SnapshotOptions.h"

namespace sorvanta::snapshot
{
namespace
{
    // Demanding a digit rejects "-" or ".", which getFloatValue would otherwise read as 0.
    bool isNumber (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789.-+") && text.containsAnyOf ("0123456789");
    }
}

std::optional<Options> parseOptions (const juce::StringArray& args, juce::String& error)
{
    Options options;
    const auto here = juce::File::getCurrentWorkingDirectory();
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // Conditions peek at args[i + 1] and only the chosen branch advances i, so a rejected
        // value leaves arg naming the option. --level negates its value for the range test: -18
        // gives 18 and passes, 3 gives -3 and fails. --scale clamps instead, so 3 becomes 2.
        if (arg == "--snapshot" && hasValue)
            options.output = here.getChildFile (args[++i]);
        else if (arg == "--screen-strip" && hasValue)
            options.stripOutput = here.getChildFile (args[++i]);
        else if (arg == "--width" && hasValue && args[i + 1].containsOnly ("0123456789"))
            options.width = args[++i].getIntValue();
        else if (arg == "--scale" && hasValue)
            options.scale = juce::jlimit (1.0f, 2.0f, args[++i].getFloatValue());
        else if (arg == "--level" && hasValue && isNumber (args[i + 1])
                 && juce::isPositiveAndNotGreaterThan (-args[i + 1].getFloatValue(), 100.0f))
            options.levelDb = args[++i].getFloatValue();
        else if (arg == "--ticks" && hasValue && args[i + 1].containsOnly ("0123456789")
                 && juce::isPositiveAndNotGreaterThan (args[i + 1].getIntValue(), 1000) && args[i + 1].getIntValue() > 0)
            options.ticks = args[++i].getIntValue();
        else if (arg == "--set" && hasValue && args[i + 1].contains ("="))
        {
            const auto& setting = args[++i];
            // Splits at the first "=" only, so "A=B=C" gives name "A" and value "B=C".
            options.settings.emplace_back (setting.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           setting.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else
        {
            error = "unexpected argument: " + arg;
            return std::nullopt;
        }
    }

    const bool window = options.output != juce::File(), strip = options.stripOutput != juce::File();
    // Equal flags mean both outputs or neither were given.
    if (window == strip)
    {
        error = "exactly one of --snapshot OUT.png and --screen-strip OUT.png is required";
        return std::nullopt;
    }
    if (strip && options.levelDb)
    {
        error = "--level does not apply to --screen-strip, which plays its own three levels";
        return std::nullopt;
    }
    return options;
}

} // namespace sorvanta::snapshot
