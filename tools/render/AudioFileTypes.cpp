/*
 * Picks the reader, the output type, the bit depth and the writer for audio files. The output type
 * comes from the file extension; the bit depth is then settled from that type, the requested
 * sample format and, if there is one, the input's reader. The writer is created last, from the
 * results of those two steps. Failures come back as nullptr, or as depth 0 with an error text, and
 * not as exceptions.
 */
#include "AudioFileTypes.h"

namespace sorvanta::render
{
namespace
{
    // Vorbis quality 0.8: about 256 kbit/s for stereo at 44.1 kHz, beyond audible loss for
    // the material a chorus is used on.
    constexpr int vorbisQualityIndex = 8;

    template <typename Format>
    bool isFormat (const juce::String& formatName)
    {
        // The name is taken from a temporary format object, so the comparison follows the
        // framework's own spelling.
        return formatName == Format().getFormatName();
    }

    // Types that store the samples exactly, so their own sample format is worth keeping.
    bool isLossless (const juce::AudioFormatReader& reader)
    {
        const auto name = reader.getFormatName();
        return isFormat<juce::WavAudioFormat> (name) || isFormat<juce::AiffAudioFormat> (name)
               || isFormat<juce::FlacAudioFormat> (name);
    }

    juce::String describe (int bits)
    {
        return bits == 32 ? "32-bit float" : juce::String (bits) + "-bit";
    }

    // Of the framework's writers only WAV stores 32-bit samples as float.
    bool canHold (juce::AudioFormat& output, int bits)
    {
        if (bits == 32 && ! isFormat<juce::WavAudioFormat> (output.getFormatName()))
            return false;
        return output.getPossibleBitDepths().contains (bits);
    }
}

std::unique_ptr<juce::AudioFormatReader> createAudioReader (const juce::File& file)
{
    if (file.hasFileExtension ("mp3"))
    {
        juce::MP3AudioFormat mp3;
        // The reader takes over the released stream; the true flag has the stream deleted if no
        // reader can be made.
        return std::unique_ptr<juce::AudioFormatReader> (mp3.createReaderFor (file.createInputStream().release(), true));
    }

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
    formats.registerFormat (new juce::OggVorbisAudioFormat(), false);
    // By the extension first, then by the contents whatever the name (.oga, no extension).
    if (auto* reader = formats.createReaderFor (file))
        return std::unique_ptr<juce::AudioFormatReader> (reader);
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file.createInputStream()));
}

std::unique_ptr<juce::AudioFormat> outputFormatFor (const juce::File& file)
{
    // Lower case first, so that "TAKE.WAV" is matched as well.
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (ext == ".aif" || ext == ".aiff")
        return std::make_unique<juce::AiffAudioFormat>();
    if (ext == ".flac")
        return std::make_unique<juce::FlacAudioFormat>();
    if (ext == ".ogg" || ext == ".oga")
        return std::make_unique<juce::OggVorbisAudioFormat>();
    return nullptr;
}

int outputBitDepth (juce::AudioFormat& output, SampleFormat requested,
                    const juce::AudioFormatReader* input, juce::String& error)
{
    // Vorbis has no sample format of its own: the encoder takes floats.
    if (isFormat<juce::OggVorbisAudioFormat> (output.getFormatName()))
    {
        if (requested != SampleFormat::asInput)
        {
            error = "--bits does not apply to Ogg Vorbis output, which is lossy and has no sample format";
            return 0;
        }
        return 32;
    }

    // Keeps the input's own depth where the output can hold it: 16-bit FLAC to WAV stays at 16. A
    // float WAV written to FLAC falls back to 24, as do lossy inputs and the demo, which has no
    // reader.
    if (requested == SampleFormat::asInput)
    {
        if (input != nullptr && isLossless (*input))
        {
            // Float data is reported as 32, the value that stands for float throughout this
            // function.
            const int own = input->usesFloatingPointData ? 32 : (int) input->bitsPerSample;
            if (canHold (output, own))
                return own;
        }
        return 24;
    }

    // Any request other than the two integer formats means 32-bit float here. Unlike the as-input
    // case, an explicit request is refused and not replaced by another depth.
    const int bits = requested == SampleFormat::int16 ? 16 : requested == SampleFormat::int24 ? 24 : 32;
    if (! canHold (output, bits))
    {
        error = output.getFormatName() + " output cannot hold " + describe (bits) + " samples"
                + (bits == 32 ? " (use .wav)" : "");
        return 0;
    }
    return bits;
}

// Returns nullptr both when the file cannot be opened and when the format rejects the rate,
// channel count or depth.
std::unique_ptr<juce::AudioFormatWriter> createAudioWriter (juce::AudioFormat& format, const juce::File& file,
                                                            double sampleRate, int channels, int bitDepth)
{
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    if (stream == nullptr)
        return nullptr;
    const int quality = isFormat<juce::OggVorbisAudioFormat> (format.getFormatName()) ? vorbisQualityIndex : 0;
    // The stream is only lent at this point. If no writer is made, the local pointer still owns it
    // and closes the file on return.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bitDepth, {}, quality));
    if (writer != nullptr)
        stream.release(); // the writer owns it now
    return writer;
}

} // namespace sorvanta::render
