// FLAC and Ogg Vorbis through the renderer, and the sample format of what it writes.

#include "PluginLoader.h"
#include "RenderTestSupport.h"

using namespace sorvanta::render;
using sorvanta::testing::Renderer;

// Writes short tone files in several formats, passes them through the renderer and reads the
// results back to check rate, channels, length, sample format and, where the path is lossless,
// every sample. All the work happens in the fixture's own folder, and an empty string from render
// means success. One test drives the plug-in by hand to get a reference for the renderer's output.
// The MP3 and damaged-file tests run only when the build defines their macros.
TEST_F (Renderer, CompressedFilesKeepLengthRateAndChannelsBothWays)
{
    struct Case
    {
        const char* input;
        const char* output;
        double rate;
        int channels;
        int samples;
    };
    // The odd lengths (30001, 7777, 12345) are multiples of no power-of-two block size, so a codec
    // or render loop that rounded up to whole blocks would show in info.length.
    const Case cases[] = {
        { "in.wav", "out.flac", 48000.0, 2, 48000 },
        { "in.wav", "out.ogg", 44100.0, 2, 30001 },
        { "in.wav", "out.oga", 22050.0, 1, 7777 },
        { "in.flac", "out.wav", 44100.0, 1, 12345 },
        { "in.ogg", "out.flac", 48000.0, 2, 20000 },
        { "in.ogg", "out.ogg", 96000.0, 2, 9600 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.input) + " -> " + c.output + ", " + juce::String (c.rate) + " Hz, "
                      + juce::String (c.channels) + " ch");
        const auto in = writeTone (c.input, c.rate, c.channels, c.samples);
        const auto out = file (c.output);
        // out.flac and out.ogg are each written by two rows, so a later render meets the file of
        // an earlier one; hence --force.
        EXPECT_EQ (render ({ "--force", "--set", "Model=CEX", in.getFullPathName(), out.getFullPathName() }), "");
        const auto info = infoOf (out);
        EXPECT_EQ (info.rate, c.rate);
        EXPECT_EQ (info.channels, c.channels);
        EXPECT_EQ (info.length, c.samples);
        // Compares the format found in the file with the one its name promises, which would catch
        // WAV data written under a .flac name.
        EXPECT_EQ (info.format, formatForName (c.output)->getFormatName());
    }
}

TEST_F (Renderer, FlacAt24BitsHoldsExactlyWhatWavDoes)
{
    // The same tone as a 24-bit WAV and a 24-bit FLAC input, each rendered to both types.
    const auto wavIn = writeTone ("in.wav", 48000.0, 2, 24000);
    const auto flacIn = writeTone ("in.flac", 48000.0, 2, 24000);
    // Both inputs must decode to the same floats first; otherwise a difference between the outputs
    // could come from the inputs instead of the writers.
    ASSERT_TRUE (identical (readAll (wavIn), readAll (flacIn)));

    // Each output is named after its input's type: in.flac rendered to .wav becomes
    // "in-flac-out.wav", with substring (1) dropping the dot. The names below rely on this
    // pattern.
    for (const auto& in : { wavIn, flacIn })
        for (const juce::String ext : { ".wav", ".flac" })
            EXPECT_EQ (render ({ "--bits", "24", "--set", "Model=DIMD", in.getFullPathName(),
                                 file (in.getFileNameWithoutExtension() + "-" + in.getFileExtension().substring (1) + "-out" + ext)
                                     .getFullPathName() }),
                       "");

    const auto reference = readAll (file ("in-wav-out.wav"));
    // readAll gives an empty buffer for an unreadable file, and two empty buffers count as
    // identical, so the reference must hold samples before it is compared.
    ASSERT_GT (reference.getNumSamples(), 0);
    for (const auto* name : { "in-wav-out.flac", "in-flac-out.wav", "in-flac-out.flac" })
    {
        SCOPED_TRACE (name);
        // The comparison below sees only decoded floats, so the stored bit depth needs its own
        // check.
        EXPECT_EQ (infoOf (file (name)).bits, 24);
        EXPECT_TRUE (identical (readAll (file (name)), reference));
    }
}

// A 32-bit float file stores the plug-in's samples without rounding, so the render can be compared
// bit for bit with a second instance fed the same sequence: silent preroll, reset, then the tone
// in equal blocks. A change to that sequence in the renderer has to be repeated here.
TEST_F (Renderer, Float32OutputIsExactlyThePluginsOutput)
{
    constexpr double rate = 44100.0;
    // 10000 is no multiple of 512: 19 full blocks are followed by one of 272, so a short last
    // block is covered too.
    constexpr int samples = 10000, block = 512;
    const auto in = writeTone ("in.wav", rate, 2, samples);
    const auto out = file ("out.wav");
    ASSERT_EQ (render ({ "--bits", "32f", "--block", juce::String (block), in.getFullPathName(), out.getFullPathName() }), "");
    const auto info = infoOf (out);
    EXPECT_TRUE (info.floatingPoint);
    EXPECT_EQ (info.bits, 32);

    // The hosted plug-in driven by hand, the way the renderer drives it.
    juce::String error;
    auto plugin = loadPlugin (juce::File (SORVANTA_VST3_BUNDLE), rate, block, error);
    ASSERT_TRUE (plugin) << error;
    plugin->setRateAndBufferSizeDetails (rate, block);
    plugin->prepareToPlay (rate, block);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, block);
    // Feeds exactly preroll samples, with the last view cut to what remains; rounding up to a full
    // block would leave the plug-in in a different state from the renderer's.
    for (int done = 0, preroll = (int) (prerollSeconds * rate); done < preroll; done += block)
    {
        // processBlock writes its output over its input, so the silence must be renewed before
        // each block.
        buffer.clear();
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, std::min (block, preroll - done));
        plugin->processBlock (view, midi);
    }
    plugin->reset();

    const auto dry = readAll (in);
    juce::AudioBuffer<float> expected (2, samples);
    for (int pos = 0; pos < samples; pos += block)
    {
        const int n = std::min (block, samples - pos);
        // The view borrows the buffer's memory, so a short last block needs no allocation and the
        // plug-in sees just n samples.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        for (int c = 0; c < 2; ++c)
            view.copyFrom (c, 0, dry, c, pos, n);
        plugin->processBlock (view, midi);
        for (int c = 0; c < 2; ++c)
            expected.copyFrom (c, pos, view, c, 0, n);
    }
    plugin->releaseResources();

    EXPECT_TRUE (identical (readAll (out), expected));
}

TEST_F (Renderer, SampleFormatFollowsTheInputOrBits)
{
    // One input per sample format, written once and shared by the rows below.
    writeTone ("wav16.wav", 48000.0, 2, 4800, 16);
    writeTone ("wav24.wav", 48000.0, 2, 4800, 24);
    writeTone ("wav32f.wav", 48000.0, 2, 4800, 32);
    writeTone ("aiff16.aiff", 48000.0, 2, 4800, 16);
    writeTone ("flac16.flac", 48000.0, 2, 4800, 16);
    writeTone ("vorbis.ogg", 48000.0, 2, 4800);

    struct Case
    {
        const char* input;
        const char* bits; // nullptr: no --bits
        const char* output;
        int expectedBits;   // 0: refused
        bool expectedFloat;
        // Looked for as part of the message, and only in rows whose expectedBits is 0.
        const char* error;
    };
    // Without --bits the input's integer depth carries over (16 stays 16), but float input to FLAC
    // and Vorbis input to WAV both come out at 24. The last four rows are refusals.
    const Case cases[] = {
        { "wav16.wav", nullptr, "o.wav", 16, false, "" },
        { "wav32f.wav", nullptr, "o.wav", 32, true, "" },
        { "wav32f.wav", nullptr, "o.flac", 24, false, "" },
        { "aiff16.aiff", nullptr, "o.flac", 16, false, "" },
        { "flac16.flac", nullptr, "o.aiff", 16, false, "" },
        { "vorbis.ogg", nullptr, "o.wav", 24, false, "" },
        { "wav24.wav", "16", "o.flac", 16, false, "" },
        { "wav16.wav", "24", "o.aiff", 24, false, "" },
        { "wav16.wav", "32f", "o.wav", 32, true, "" },
        { "wav24.wav", "32f", "o.aiff", 0, false, "cannot hold 32-bit float" },
        { "wav24.wav", "32f", "o.flac", 0, false, "cannot hold 32-bit float" },
        { "wav24.wav", "24", "o.ogg", 0, false, "does not apply to Ogg Vorbis" },
        { "wav24.wav", "20", "o.wav", 0, false, "--bits needs 16, 24 or 32f" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.input) + " --bits " + (c.bits != nullptr ? c.bits : "(none)") + " -> " + c.output);
        juce::StringArray args { "--force" };
        if (c.bits != nullptr)
            args.addArray ({ "--bits", c.bits });
        args.addArray ({ file (c.input).getFullPathName(), file (c.output).getFullPathName() });
        // Rows share output names, so a file left by an earlier row would make the check that a
        // refused render writes nothing fail.
        file (c.output).deleteFile();
        const auto error = render (args);
        if (c.expectedBits == 0)
        {
            EXPECT_TRUE (error.contains (c.error)) << error;
            EXPECT_FALSE (file (c.output).exists());
            // A refused row has no file to inspect.
            continue;
        }
        EXPECT_EQ (error, "");
        const auto info = infoOf (file (c.output));
        EXPECT_EQ (info.bits, c.expectedBits);
        EXPECT_EQ (info.floatingPoint, c.expectedFloat);
    }

    // Ogg Vorbis from the demo needs no sample format either.
    EXPECT_EQ (render ({ "--demo", file ("demo.ogg").getFullPathName() }), "");
    EXPECT_EQ (infoOf (file ("demo.ogg")).channels, 2);
}

TEST_F (Renderer, Mp3InputRendersAt24Bits)
{
#ifndef SORVANTA_SAMPLE_MP3
    GTEST_SKIP() << "no MP3 file in the framework tree";
#else
    const juce::File mp3 (SORVANTA_SAMPLE_MP3);
    const auto out = file ("from-mp3.flac");
    ASSERT_EQ (render ({ mp3.getFullPathName(), out.getFullPathName() }), "");
    const auto info = infoOf (out);
    EXPECT_EQ (info.rate, 44100.0);
    EXPECT_EQ (info.channels, 1);
    EXPECT_EQ (info.bits, 24);
    // 22050 frames are half a second at 44.1 kHz: a lower bound, not the exact length.
    EXPECT_GT (info.length, 22050); // the sample lasts about 0.7 s
    // Shows that real sound was decoded, since a silent file of the right length would pass the
    // checks above.
    EXPECT_GT (readAll (out).getMagnitude (0, 0, (int) info.length), 0.01f);
#endif
}

// GTEST_SKIP returns from the test, so the rest is compiled but not run. An undefined macro counts
// as 0 in #if and therefore skips as well.
TEST_F (Renderer, DamagedCompressedFilesGiveOneErrorLineAndNoOutput)
{
#if ! SORVANTA_CHECK_COMPRESSED_FILES
    GTEST_SKIP() << "built without the codec libraries' own integrity check";
#endif
    const auto flac = writeTone ("good.flac", 44100.0, 2, 44100);
    const auto ogg = writeTone ("good.ogg", 44100.0, 2, 44100);
    // The undamaged files must render first, so that the errors further down can be put down to
    // the damage.
    ASSERT_EQ (render ({ flac.getFullPathName(), file ("flac-ok.wav").getFullPathName() }), "");
    ASSERT_EQ (render ({ ogg.getFullPathName(), file ("ogg-ok.wav").getFullPathName() }), "");

    juce::MemoryBlock flacBytes, oggBytes;
    ASSERT_TRUE (flac.loadFileAsData (flacBytes));
    ASSERT_TRUE (ogg.loadFileAsData (oggBytes));

    // Copies of the good files with bytes cut off or overwritten, as after an aborted copy or a
    // failing disk.
    auto damagedCopy = [this] (const juce::String& name, const juce::MemoryBlock& bytes, size_t keep, size_t flipAt)
    {
        // Keeps the first keep bytes, at most the whole file, then changes up to 16 bytes from
        // flipAt. XOR with a non-zero value alters every byte it touches.
        juce::MemoryBlock copy (bytes.getData(), std::min (keep, bytes.getSize()));
        if (flipAt < copy.getSize())
            for (size_t i = flipAt; i < std::min (flipAt + 16, copy.getSize()); ++i)
                copy[i] = (char) (copy[i] ^ 0x5a);
        auto f = file (name);
        f.replaceWithData (copy.getData(), copy.getSize());
        return f;
    };
    // As flipAt this lies beyond any copy, so nothing is flipped. The size test in damagedCopy has
    // to come first, because adding 16 to this value would wrap round to 15.
    const auto never = std::numeric_limits<size_t>::max();
    const auto flacSize = flacBytes.getSize(), oggSize = oggBytes.getSize();

    struct Case
    {
        juce::File input;
        const char* expected;
    };
    // The damaged files are written while this table is being built, before the first render. The
    // last one is 4000 zero bytes with the first 16 changed.
    const Case cases[] = {
        { damagedCopy ("cut.flac", flacBytes, flacSize / 2, never), "damaged" },
        { damagedCopy ("flipped.flac", flacBytes, flacSize, flacSize / 2), "damaged" },
        { damagedCopy ("tail.flac", flacBytes, flacSize - 3, never), "damaged" },
        { damagedCopy ("header-only.flac", flacBytes, 60, never), "" },
        { damagedCopy ("cut.ogg", oggBytes, oggSize / 2, never), "damaged" },
        { damagedCopy ("flipped.ogg", oggBytes, oggSize, oggSize / 2), "damaged" },
        { damagedCopy ("tail.ogg", oggBytes, oggSize - 3, never), "damaged" },
        { damagedCopy ("header-only.ogg", oggBytes, 200, never), "" },
        { damagedCopy ("noise.mp3", juce::MemoryBlock (4000, true), 4000, 0), "cannot read" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input.getFileName());
        // No row may leave this file behind, so it is not deleted between rows; one leftover would
        // fail the later rows too.
        const auto out = file ("out.wav");
        const auto error = render ({ c.input.getFullPathName(), out.getFullPathName() });
        EXPECT_TRUE (error.isNotEmpty());
        EXPECT_TRUE (error.contains (c.expected)) << error;
        EXPECT_FALSE (error.containsChar ('\n'));
        EXPECT_FALSE (out.exists());
    }
}
