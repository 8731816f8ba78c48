#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace sorvanta::render
{
// Opens an audio file the renderer is to play: the checks for damaged and cut-off files, then
// the reader, then what the renderer can play (sample rate, mono or stereo, some audio at all).
// Returns an error line, empty on success with `reader` set. Files come from anywhere: nothing
// in them may do more than make this return an error.
juce::String openInputFile (const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader);

} // namespace sorvanta::render
