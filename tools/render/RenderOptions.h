#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace sorvanta::render
{
// The output's sample format: --bits 16, 24 or 32f, or the input's own.
enum class SampleFormat
{
    asInput,
    int16,
    int24,
    float32
};

struct RenderOptions
{
    juce::File plugin;                   // a .vst3 or .lv2 bundle; unset: search the installed ones
    juce::File input;                    // unset with --demo
    juce::File output;
    juce::File saveDemoInput;            // --save-demo-input: the dry demo signal
    bool demo = false;
    bool force = false;
    bool quiet = false;
    bool verbose = false;                // --verbose: say which bundle was loaded
    SampleFormat sampleFormat = SampleFormat::asInput;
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
// when --plugin is not given; File() leaves the plug-in to be searched for.
ParseResult parseCommandLine (const juce::StringArray& args, const juce::File& defaultPlugin);

juce::String usageText();

} // namespace sorvanta::render
