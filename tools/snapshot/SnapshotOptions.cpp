#include "SnapshotOptions.h"

namespace sorvanta::snapshot
{
std::optional<Options> parseOptions (const juce::StringArray& args, juce::String& error)
{
    Options options;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--snapshot" && hasValue)
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (arg == "--width" && hasValue && args[i + 1].containsOnly ("0123456789"))
            options.width = args[++i].getIntValue();
        else if (arg == "--scale" && hasValue)
            options.scale = juce::jlimit (1.0f, 2.0f, args[++i].getFloatValue());
        else if (arg == "--set" && hasValue && args[i + 1].contains ("="))
        {
            const auto& setting = args[++i];
            options.settings.emplace_back (setting.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           setting.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else
        {
            error = "unexpected argument: " + arg;
            return std::nullopt;
        }
    }

    if (options.output == juce::File())
    {
        error = "--snapshot OUT.png is required";
        return std::nullopt;
    }
    return options;
}

} // namespace sorvanta::snapshot
