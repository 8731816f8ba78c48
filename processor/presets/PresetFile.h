#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <optional>

namespace sorvanta
{
// A preset's settings: plain parameter values (a choice's index, 0 or 1 for a switch) by
// parameter ID. A parameter a preset does not name takes its default when the preset loads.
using PresetValues = std::map<juce::String, float>;

// User presets: files holding the parameters in the saved state's XML form (parameters only,
// never the window size), kept in the user's data folder.
namespace PresetFile
{
    inline constexpr const char* extension = ".sorvantapreset";

    // Files larger than this are not presets of ours.
    inline constexpr juce::int64 maxFileSize = 64 * 1024;

    // <user application data>/Sorvanta/Presets
    juce::File defaultFolder();

    // The parameters' current values as a preset file's text.
    juce::String createText (juce::AudioProcessorValueTreeState& parameters);

    // Writes the text to the file, creating its folder; the reason if it fails.
    juce::Result write (const juce::File& file, juce::AudioProcessorValueTreeState& parameters);

    struct Reading
    {
        std::optional<PresetValues> values; // the settings, or nothing and a problem
        juce::String problem;               // a sentence for the user
    };

    // The settings a preset file's text holds. Refused, with the reason: text that is not
    // well-formed UTF-8 or not the parameter document, an entry without an ID or a numeric
    // value, a parameter named twice or outside its range, and a document naming none of our
    // parameters. Entries for parameters we do not have are passed over.
    Reading parse (const juce::MemoryBlock& text, const juce::AudioProcessorValueTreeState& parameters);

    Reading read (const juce::File& file, const juce::AudioProcessorValueTreeState& parameters);
}

} // namespace sorvanta
