// Audio files are outside input: sorvanta-render opens whatever file it is given, downloaded
// from anywhere, through the damaged-file checks and the readers of openInputFile. Any bytes,
// under any of the names that choose a reader, must end in an error line or in audio that
// reads to the end, never in a crash or a read out of bounds (the fuzzing build runs with
// AddressSanitizer and UndefinedBehaviorSanitizer).
//
// The first byte of an input picks the file's extension (the MP3 reader is only chosen by it,
// and a .flac name sends a file through the FLAC check whatever it holds); the rest is the file.
// Built as a libFuzzer target with clang (scripts/fuzz.sh audio) and, with any compiler, as a
// replay program that every test run runs over the committed corpus.

#include "InputFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr std::array<const char*, 6> extensions { ".wav", ".aif", ".flac", ".ogg", ".mp3", "" };

// Enough to pass every reader's first blocks and buffers; a file that announces more is
// read this far only, so one input never takes long.
constexpr juce::int64 maxFramesRead = 1 << 18;
constexpr int blockSize = 4096;

// The folder the inputs are written to, one per process, removed at exit. Never destroyed
// itself: the exit handler still needs it after the static objects are gone.
juce::File* scratch = nullptr;

const juce::File& scratchFolder()
{
    if (scratch == nullptr)
    {
        scratch = new juce::File (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("sorvanta-audio-fuzz", {}, false));
        scratch->createDirectory();
        std::atexit (+[] { scratch->deleteRecursively(); });
    }
    return *scratch;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    return 0; // the readers need no framework set-up
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    const auto file = scratchFolder().getChildFile (juce::String ("input") + extensions[data[0] % extensions.size()]);
    if (! file.replaceWithData (data + 1, size - 1))
    {
        std::fprintf (stderr, "audio fuzz: cannot write %s\n", file.getFullPathName().toRawUTF8());
        std::abort();
    }

    std::unique_ptr<juce::AudioFormatReader> reader;
    const auto error = sorvanta::render::openInputFile (file, reader);
    if (error.isEmpty())
    {
        // As the renderer reads: whole blocks from the start, stereo or mono into two channels.
        const auto channels = (int) reader->numChannels;
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto frames = std::min (reader->lengthInSamples, maxFramesRead);
        for (juce::int64 pos = 0; pos < frames; pos += blockSize)
        {
            const auto n = (int) std::min ((juce::int64) blockSize, frames - pos);
            reader->read (&buffer, 0, n, pos, true, channels > 1);
        }
    }
    else if (reader != nullptr)
    {
        std::fprintf (stderr, "audio fuzz: a reader was returned with the error: %s\n", error.toRawUTF8());
        std::abort();
    }
    reader.reset();
    file.deleteFile();
    return 0;
}
