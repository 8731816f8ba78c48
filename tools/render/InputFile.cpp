#include "InputFile.h"

#include "AudioFileTypes.h"
#include "CompressedFileCheck.h"

namespace sorvanta::render
{
namespace
{
    // WAV and AIFF store every sample at full size, so their header's length can be checked
    // against the file: a damaged or cut-off file would otherwise render as a long stretch of
    // silence (a header claiming 4 GB of audio in a small file wrote gigabytes of it).
    juce::String checkAnnouncedLength (const juce::File& input, const juce::AudioFormatReader& reader)
    {
        const auto format = reader.getFormatName();
        if (format != juce::WavAudioFormat().getFormatName() && format != juce::AiffAudioFormat().getFormatName())
            return {};
        const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) ((reader.bitsPerSample + 7) / 8);
        if (bytesPerFrame <= 0)
            return {};
        const auto framesInFile = input.getSize() / bytesPerFrame; // an upper bound: the header uses some bytes
        if (reader.lengthInSamples > framesInFile)
            return "input file is truncated or damaged: its header announces " + juce::String (reader.lengthInSamples)
                   + " samples, the file holds at most " + juce::String (framesInFile) + ": " + input.getFullPathName();
        return {};
    }
}

juce::String openInputFile (const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader)
{
    reader.reset();
    if (! file.existsAsFile())
        return "input file not found: " + file.getFullPathName();
    if (file.getSize() == 0)
        return "input file is empty: " + file.getFullPathName();

    if (auto error = checkCompressedFile (file); error.isNotEmpty())
        return error;
    auto opened = createAudioReader (file);
    if (opened == nullptr)
        return "cannot read " + file.getFullPathName() + " as audio (WAV, AIFF, FLAC, Ogg Vorbis or MP3 expected)";

    const auto sampleRate = opened->sampleRate;
    const auto channels = (int) opened->numChannels;
    if (! (sampleRate >= 8000.0 && sampleRate <= 768000.0))
        return "unsupported sample rate " + juce::String (sampleRate) + " Hz in " + file.getFileName();
    if (channels < 1 || channels > 2)
        return "only mono and stereo files are supported; " + file.getFileName() + " has " + juce::String (channels)
               + " channels";
    if (opened->lengthInSamples <= 0)
        return "input file has no audio: " + file.getFullPathName();
    if (auto error = checkAnnouncedLength (file, *opened); error.isNotEmpty())
        return error;

    reader = std::move (opened);
    return {};
}

} // namespace sorvanta::render
