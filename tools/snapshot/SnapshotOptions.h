#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace sorvanta::snapshot
{
struct Options
{
    juce::File output;       // the window (--snapshot)
    juce::File stripOutput;  // the display of every model at three input levels (--screen-strip)
    int width = 900;
    float scale = 1.0f; // display scale: 2 renders what a high-density screen shows
    std::optional<float> levelDb; // plays a test tone at this peak level before the snapshot
    int ticks = 45;               // display ticks (33 ms each) of test tone before painting
    std::vector<std::pair<juce::String, juce::String>> settings; // parameter name, value text
};

// Parses the command line; on failure returns nothing and fills error.
std::optional<Options> parseOptions (const juce::StringArray& args, juce::String& error);

inline constexpr const char* usage =
    "usage: sorvanta-snapshot --snapshot OUT.png [--width W] [--scale S] [--level DB] [--ticks T] [--set NAME=VALUE]...\n"
    "       sorvanta-snapshot --screen-strip OUT.png [--width W] [--scale S] [--ticks T] [--set NAME=VALUE]...\n"
    "  Renders the plug-in window of a fresh processor into a PNG, or with --screen-strip the\n"
    "  round display of each model (columns) lit by a test tone at -27, -18 and -3 dBFS (rows).\n"
    "  --width W         window width in pixels (450 to 1800; height follows 900 : 350)\n"
    "  --scale S         display scale factor, 1 to 2 (default 1)\n"
    "  --level DB        plays a test tone peaking at DB dBFS (-100 to 0) through the processor first\n"
    "  --ticks T         how many 33 ms display ticks the tone plays (1 to 1000, default 45)\n"
    "  --set NAME=VALUE  sets a parameter by name and value text, e.g. Model=CLONE, Sync=On;\n"
    "                    Program=NAME chooses a factory preset first, e.g. \"Program=Soft Space\"\n";

} // namespace sorvanta::snapshot
