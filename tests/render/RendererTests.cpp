/*
 * Exercises the offline renderer end to end: each test writes small input files, runs a render and
 * checks the error text, the file properties or the samples that come back. Most tests call
 * render() in-process, where an empty string means success and anything else is the error line;
 * the exit code test starts the built program as a child process instead. Tests that share one
 * output name between successful renders pass --force, because an existing output is otherwise
 * refused. The LV2 cases are compiled in only when the build defines that bundle.
 */
#include "RenderTestSupport.h"

using namespace sorvanta::render;
using sorvanta::testing::Renderer;


TEST_F (Renderer, OutputHasTheInputsLengthRateAndChannels)
{
    struct Case
    {
        double rate;
        int channels;
        int samples;
        const char* plugin;
    };
    // Lengths such as 30001, 777 and 12345 are odd on purpose: a renderer that rounds up to whole
    // blocks, drops the last partial block or leaves the plug-in's tail in the file would miss the
    // exact length checked below.
    const Case cases[] = {
        { 48000.0, 2, 48000, SORVANTA_VST3_BUNDLE },
        { 44100.0, 1, 30001, SORVANTA_VST3_BUNDLE },
        { 96000.0, 2, 777, SORVANTA_VST3_BUNDLE },
#ifdef SORVANTA_LV2_BUNDLE
        { 48000.0, 2, 12345, SORVANTA_LV2_BUNDLE },
        { 44100.0, 1, 4410, SORVANTA_LV2_BUNDLE },
#endif
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.channels) + " ch, " + c.plugin);
        auto in = writeTone ("in.wav", c.rate, c.channels, c.samples);
        // The cases all write this one file, so without --force the second case would be refused.
        auto out = file ("out.aiff");
        // LV2 carries no value texts for continuous parameters: they take plain values there.
        const bool lv2 = juce::String (c.plugin).endsWith (".lv2");
        EXPECT_EQ (render ({ "--force", "--plugin", c.plugin, "--set", "Model=DIMD", "--set", lv2 ? "Depth=0.7" : "Depth=70",
                             in.getFullPathName(), out.getFullPathName() }), "");
        const auto info = infoOf (out);
        EXPECT_EQ (info.rate, c.rate);
        EXPECT_EQ (info.channels, c.channels);
        EXPECT_EQ (info.length, c.samples);
    }
}

TEST_F (Renderer, RefusesWithOneClearErrorAndWritesNothing)
{
    // This file, existing.wav and notes.wav are the only ones the test creates. The loop below
    // counts on that number.
    auto in = writeTone ("in.wav", 48000.0, 2, 4800);
    auto existing = file ("existing.wav");
    existing.replaceWithText ("keep me");
    auto notAudio = file ("notes.wav");
    notAudio.replaceWithText ("this is not audio");
    // Only the path is made here, not the file, so whatever appears under it came from a render
    // that should have been refused.
    const auto out = file ("out.wav").getFullPathName();

    struct Case
    {
        juce::StringArray args;
        const char* expected; // part of the error line
        // The output this case names. It differs for the mp3 case, which has to be refused for its
        // extension.
        juce::File mustNotExist;
    };
    // Each case has one thing wrong and is otherwise a valid command. Speed=1/5 comes with Sync=on
    // because Speed is then read as a tempo division, and 1/5 is not one the plug-in offers.
    const Case cases[] = {
        { { file ("missing.wav").getFullPathName(), out }, "not found", file ("out.wav") },
        { { notAudio.getFullPathName(), out }, "cannot read", file ("out.wav") },
        { { "--set", "Colour=red", in.getFullPathName(), out }, "unknown parameter 'Colour'", file ("out.wav") },
        { { "--set", "Model=XYZ", in.getFullPathName(), out }, "does not accept 'XYZ'", file ("out.wav") },
        { { "--set", "Depth=150", in.getFullPathName(), out }, "does not accept '150'", file ("out.wav") },
        { { "--set", "Sync=maybe", in.getFullPathName(), out }, "does not accept 'maybe'", file ("out.wav") },
        { { "--set", "Sync=on", "--set", "Speed=1/5", in.getFullPathName(), out }, "does not accept '1/5'", file ("out.wav") },
        { { in.getFullPathName(), file ("out.mp3").getFullPathName() }, "unknown output type", file ("out.mp3") },
        { { "--plugin", file ("nothing.vst3").getFullPathName(), in.getFullPathName(), out }, "not found", file ("out.wav") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto error = render (c.args);
        EXPECT_TRUE (error.contains (c.expected)) << error;
        EXPECT_FALSE (error.containsChar ('\n'));
        EXPECT_FALSE (c.mustNotExist.exists());
        // Three files are the inputs made above. A fourth would be an output or a temporary file
        // under a name that mustNotExist does not cover. Adding another input to this test means
        // raising the number.
        EXPECT_EQ (dir.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 3)
            << "a temporary or partial file was left behind";
    }

    // An existing output is kept without --force, and the input is never overwritten.
    EXPECT_TRUE (render ({ in.getFullPathName(), existing.getFullPathName() }).contains ("--force"));
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    const auto before = in.getSize();
    // With --force given, the refusal can only come from input and output being the same file, not
    // from the check for an existing output.
    EXPECT_TRUE (render ({ "--force", in.getFullPathName(), in.getFullPathName() }).contains ("input"));
    EXPECT_EQ (in.getSize(), before);
}

// Each input is broken in its own way, and the expected word shows that the renderer found that
// particular fault instead of failing later for another reason.
TEST_F (Renderer, DamagedFilesGiveOneErrorLineAndNoOutput)
{
    // A PCM WAV built by hand: the header's data size and the bytes that follow may disagree.
    auto rawWav = [this] (const juce::String& name, int channels, juce::uint32 dataSizeField, int dataBytes)
    {
        juce::MemoryOutputStream out;
        // Bytes per frame: 2 channels give 2 * 16 / 8 = 4, and 1000 channels give 2000.
        const int bits = 16, rate = 48000, blockAlign = channels * bits / 8;
        out.write ("RIFF", 4);
        // The RIFF size counts the 36 header bytes after it plus the data. The sum is made in 64
        // bits and capped, since 0xFFFFFFF0 + 36 would wrap to 20 in 32 bits and the header would
        // claim a tiny file.
        out.writeInt ((int) (juce::uint32) std::min<juce::uint64> (36u + (juce::uint64) dataSizeField, 0xFFFFFFFFu));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt (rate);
        out.writeInt (rate * blockAlign);
        out.writeShort ((short) blockAlign);
        out.writeShort ((short) bits);
        out.write ("data", 4);
        out.writeInt ((int) dataSizeField);
        // The byte count is independent of the size written just above, which is how a case gets a
        // header that promises more than the file holds.
        out.writeRepeatedByte (0x11, (size_t) dataBytes);
        auto f = file (name);
        f.replaceWithData (out.getData(), out.getDataSize());
        return f;
    };

    // A real recording cut off half way, as after a full disk or an aborted copy.
    auto cut = writeTone ("cut.wav", 48000.0, 2, 48000);
    {
        // The inner scope closes the stream before any render opens the file. truncate() cuts at
        // the current position, so the header written earlier still announces the full second.
        juce::FileOutputStream stream (cut);
        stream.setPosition (cut.getSize() / 2);
        ASSERT_TRUE (stream.truncate().wasOk());
    }
    auto garbage = file ("garbage.aif");
    {
        juce::MemoryBlock bytes (3000);
        // The fixed seed gives the same 3000 bytes on every run, so a failure can be repeated.
        juce::Random (7).fillBitsRandomly (bytes.getData(), bytes.getSize());
        garbage.replaceWithData (bytes.getData(), bytes.getSize());
    }
    file ("empty.wav").create();

    struct Case
    {
        juce::File input;
        const char* expected;
    };
    // The header-only file claims 192000 bytes, one second of 48000 frames of 4 bytes, and holds
    // none. The many-channels file is consistent, 20000 bytes making 10 frames of 2000, so only
    // its channel count can be the reason for refusal.
    const Case cases[] = {
        { file ("empty.wav"), "empty" },
        { cut, "truncated" },
        { rawWav ("header-only.wav", 2, 192000, 0), "truncated" },
        { rawWav ("huge-header.wav", 2, 0xFFFFFFF0u, 1000), "truncated" },
        { rawWav ("many-channels.wav", 1000, 20000, 20000), "channels" },
        { garbage, "cannot read" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input.getFileName());
        // No case may create this file, so the name can be reused without --force, and one left by
        // an earlier case would make the later ones fail too.
        const auto out = file ("out.wav");
        const auto error = render ({ c.input.getFullPathName(), out.getFullPathName() });
        EXPECT_TRUE (error.contains (c.expected)) << error;
        EXPECT_FALSE (error.containsChar ('\n'));
        EXPECT_FALSE (out.exists());
    }
}

// The mixed spellings, dimd in lower case and VINTAGE in capitals, check that values and parameter
// names match whatever their case.
TEST_F (Renderer, SettingsUseThePluginsOwnTexts)
{
    auto in = writeTone ("in.wav", 48000.0, 2, 4800);
    // Speed given before Sync still reads as a tempo division: switches are applied first.
    EXPECT_EQ (render ({ "--set", "Model=dimd", "--set", "Depth=70", "--set", "Speed=1/4", "--set", "Sync=on",
                         "--set", "VINTAGE=off", in.getFullPathName(), file ("a.wav").getFullPathName() }), "");
    // Without Sync among the settings, Speed takes a plain number here, and Depth a value with a
    // fraction.
    EXPECT_EQ (render ({ "--set", "Speed=0.7", "--set", "Depth=33.4", in.getFullPathName(), file ("b.wav").getFullPathName() }), "");
}

TEST_F (Renderer, DemoRendersChords)
{
    auto out = file ("demo.wav");
    auto dry = file ("dry.wav");
    // No input path is given: the demo makes its own, so the single path left after the options is
    // the output.
    EXPECT_EQ (render ({ "--demo", "--save-demo-input", dry.getFullPathName(), out.getFullPathName() }), "");
    const auto info = infoOf (out);
    EXPECT_EQ (info.rate, 48000.0);
    EXPECT_EQ (info.channels, 2);
    // More than three seconds at 48 kHz, that is over 144000 samples.
    EXPECT_GT (info.length, 48000 * 3);
    EXPECT_EQ (infoOf (dry).length, info.length);
}

// The codes separate a bad command line (2: an unknown option, or a missing output path) from a
// well-formed command whose render fails (1: an unknown parameter).
TEST_F (Renderer, CommandLineExitCodes)
{
    auto in = writeTone ("in.wav", 48000.0, 1, 480);
    const juce::String exe = SORVANTA_RENDER_EXE;

    struct Case
    {
        juce::StringArray args;
        int exitCode;
    };
    const Case cases[] = {
        { { "--help" }, 0 },
        { { "--bogus" }, 2 },
        { { in.getFullPathName() }, 2 },
        { { "--quiet", "--set", "Nope=1", in.getFullPathName(), file ("x.wav").getFullPathName() }, 1 },
        { { "--quiet", in.getFullPathName(), file ("ok.wav").getFullPathName() }, 0 },
    };
    for (const auto& c : cases)
    {
        juce::ChildProcess process;
        juce::StringArray command { exe };
        command.addArray (c.args);
        // Only the error stream is captured, so the text checked below cannot be mixed with normal
        // output.
        ASSERT_TRUE (process.start (command, juce::ChildProcess::wantStdErr));
        // Reading comes before waiting: it drains the pipe until the program closes it, so a long
        // message cannot fill the pipe and block the program. The 60 second limit covers only the
        // wait that follows.
        const auto output = process.readAllProcessOutput();
        EXPECT_TRUE (process.waitForProcessToFinish (60000));
        EXPECT_EQ ((int) process.getExitCode(), c.exitCode) << command.joinIntoString (" ") << "\n" << output;
        if (c.exitCode != 0)
        {
            EXPECT_TRUE (output.startsWith ("sorvanta-render: error: ")) << output;
        }
    }
    EXPECT_FALSE (file ("x.wav").exists());
    EXPECT_TRUE (file ("ok.wav").exists());
}

// MIX reaches the renderer in both formats: at 0 the file comes out exactly as it went in.
TEST_F (Renderer, MixAtZeroRendersTheInputUntouched)
{
    const char* plugins[] = {
        SORVANTA_VST3_BUNDLE,
#ifdef SORVANTA_LV2_BUNDLE
        SORVANTA_LV2_BUNDLE,
#endif
    };
    const auto in = writeTone ("in.wav", 48000.0, 2, 9000);
    for (const auto* plugin : plugins)
    {
        SCOPED_TRACE (plugin);
        const auto out = file ("out.wav");
        // 32-bit float output matters for the exact comparison below, since a coarser format could
        // round the samples.
        ASSERT_EQ (render ({ "--force", "--bits", "32f", "--plugin", plugin, "--set", "Model=DIMD", "--set", "Voice=3",
                             "--set", "Mix=0", in.getFullPathName(), out.getFullPathName() }), "");
        EXPECT_TRUE (identical (readAll (out), readAll (in)));
    }
}
