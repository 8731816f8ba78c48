#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace sorvanta::snapshot
{
struct Options
{
    juce::File output;
    int width = 900;
    float scale = 1.0f; // display scale: 2 renders what a high-density screen shows
    std::vector<std::pair<juce::String, juce::String>> settings; // parameter name, value text
};

// Parses the command line; on failure returns nothing and fills error.
std::optional<Options> parseOptions (const juce::StringArray& args, juce::String& error);

inline constexpr const char* usage =
    "usage: sorvanta-snapshot --snapshot OUT.png [--width W] [--scale S] [--set NAME=VALUE]...\n"
    "  Renders the plug-in window of a fresh processor into a PNG.\n"
    "  --width W         window width in pixels (450 to 1800; height follows 900 : 350)\n"
    "  --scale S         display scale factor, 1 to 2 (default 1)\n"
    "  --set NAME=VALUE  sets a parameter by name and value text, e.g. Model=CLONE, Sync=On\n";

} // namespace sorvanta::snapshot
