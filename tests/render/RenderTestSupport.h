/*
 * Gives each test a fresh folder and the steps to write a tone, render it and inspect the result.
 * SetUp creates the folder, writeTone and render fill it, infoOf and readAll read files back
 * through the renderer's own reader, and TearDown deletes everything. Failures reach the caller as
 * plain values: an error string, a default Info or an empty buffer.
 */
#pragma once

// A folder of its own for each renderer test, tone files as a user would bring, and the
// renderer run through its own command-line parser.

#include "AudioFileTypes.h"
#include "RenderOptions.h"
#include "Renderer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>

#include <gtest/gtest.h>

#include <memory>

namespace sorvanta::testing
{
class Renderer : public ::testing::Test
{
protected:
    // Supplies a unique path only; SetUp makes a folder there.
    juce::TemporaryFile folderName;
    juce::File dir;

    void SetUp() override
    {
        dir = folderName.getFile();
        ASSERT_TRUE (dir.createDirectory());
    }

    // Runs after a failed assertion in the test body as well, so the folder goes either way.
    void TearDown() override { dir.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return dir.getChildFile (name); }

    static std::unique_ptr<juce::AudioFormat> formatForName (const juce::String& name)
    {
        // Names that match nothing get WAV. That includes ".aif": only ".aiff" gives AIFF.
        if (name.endsWithIgnoreCase (".flac"))
            return std::make_unique<juce::FlacAudioFormat>();
        if (name.endsWithIgnoreCase (".ogg") || name.endsWithIgnoreCase (".oga"))
            return std::make_unique<juce::OggVorbisAudioFormat>();
        if (name.endsWithIgnoreCase (".aiff"))
            return std::make_unique<juce::AiffAudioFormat>();
        return std::make_unique<juce::WavAudioFormat>();
    }

    // A sine tone file, as a user would bring; the type follows the name's extension.
    juce::File writeTone (const juce::String& name, double rate, int channels, int samples, int bits = 24)
    {
        auto f = file (name);
        juce::AudioBuffer<float> audio (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                audio.setSample (c, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));

        // createOutputStream appends to an existing file, so an old tone of the same name has to
        // go first.
        f.deleteFile();
        auto format = formatForName (name);
        // Released because the writer takes over the stream, but only if it can be created; on
        // failure the stream is still ours to delete below.
        auto* stream = f.createOutputStream().release();
        const int quality = name.endsWithIgnoreCase (".ogg") ? 8 : 0;
        const int writerBits = name.endsWithIgnoreCase (".ogg") ? 32 : bits; // Vorbis takes floats
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream, rate, (unsigned) channels, writerBits, {}, quality));
        // An ASSERT cannot be used in a function that returns a value, so the null case is handled
        // by hand.
        EXPECT_NE (writer, nullptr);
        if (writer == nullptr)
            delete stream;
        else
            writer->writeFromAudioSampleBuffer (audio, 0, samples);
        // Returning destroys the writer, which completes the file before the caller reads it.
        return f;
    }

    juce::String render (const juce::StringArray& args)
    {
        auto parsed = sorvanta::render::parseCommandLine (args, juce::File (SORVANTA_VST3_BUNDLE));
        // Parser errors carry a prefix, so tests should search the message for their text instead
        // of comparing it whole. Success is the empty string.
        if (! parsed.options)
            return "usage: " + parsed.error;
        auto options = *parsed.options;
        options.quiet = true;
        return sorvanta::render::runRender (options);
    }

    struct Info
    {
        double rate = 0;
        int channels = 0;
        juce::int64 length = 0;
        int bits = 0;
        bool floatingPoint = false;
        juce::String format;
    };

    static std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& f)
    {
        return sorvanta::render::createAudioReader (f);
    }

    static Info infoOf (const juce::File& f)
    {
        auto r = readerFor (f);
        // The default Info has rate, length and bits of 0, so an unreadable file fails the
        // caller's comparisons without a crash.
        if (r == nullptr)
            return {};
        // Filled by position: this order must match the fields of Info.
        return { r->sampleRate, (int) r->numChannels, r->lengthInSamples, (int) r->bitsPerSample,
                 r->usesFloatingPointData, r->getFormatName() };
    }

    static juce::AudioBuffer<float> readAll (const juce::File& f)
    {
        auto r = readerFor (f);
        // Two unreadable files would compare as identical, so check for samples before relying on
        // a match.
        if (r == nullptr)
            return {};
        juce::AudioBuffer<float> b ((int) r->numChannels, (int) r->lengthInSamples);
        r->read (&b, 0, b.getNumSamples(), 0, true, true);
        return b;
    }

    // The same channels, length and sample bits.
    static bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;
        // Compares bits, not values: 0.0 and -0.0 differ, while NaNs with equal bits match.
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;
        return true;
    }
};
} // namespace sorvanta::testing
