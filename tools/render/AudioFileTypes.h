#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace sorvanta::render
{
// The audio file types the renderer reads: WAV, AIFF, FLAC and Ogg Vorbis by their contents;
// MP3 only by its extension, since its frame scan would take many other files for MP3 data.
std::unique_ptr<juce::AudioFormatReader> createAudioReader (const juce::File& file);

// The type written for an output file, chosen by its extension, or nullptr.
std::unique_ptr<juce::AudioFormat> outputFormatFor (const juce::File& file);

// The writer's bit depth for the requested sample format. input is the file the audio comes
// from (nullptr for the demo). Fills error and returns 0 when the type cannot hold the format.
int outputBitDepth (juce::AudioFormat& output, SampleFormat requested,
                    const juce::AudioFormatReader* input, juce::String& error);

// A writer that owns its file stream, or nullptr.
std::unique_ptr<juce::AudioFormatWriter> createAudioWriter (juce::AudioFormat& format, const juce::File& file,
                                                            double sampleRate, int channels, int bitDepth);

} // namespace sorvanta::render
