#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace sorvanta::render
{
struct RenderOptions
{
    juce::File plugin;                   // a .vst3 or .lv2 bundle
    juce::File input;                    // unset with --demo
    juce::File output;
    juce::File saveDemoInput;            // --save-demo-input: the dry demo signal
    bool demo = false;
    bool force = false;
    bool quiet = false;
    int blockSize = 512;
    std::vector<std::pair<juce::String, juce::String>> settings; // --set NAME=VALUE, in order
};

struct ParseResult
{
    std::optional<RenderOptions> options; // empty on an error or when help was asked for
    juce::String error;                   // one line; empty when help was asked for
    bool helpRequested = false;
};

// Reads the command line (without the program name). defaultPlugin is the bundle used
// when --plugin is not given.
ParseResult parseCommandLine (const juce::StringArray& args, const juce::File& defaultPlugin);

juce::String usageText();

} // namespace sorvanta::render
