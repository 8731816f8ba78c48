// sorvanta-snapshot, run as a user runs it.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct Run
{
    int exitCode;
    juce::String output;
};

Run runSnapshot (const juce::StringArray& args)
{
    juce::StringArray command { SORVANTA_SNAPSHOT_TOOL };
    command.addArray (args);
    juce::ChildProcess process;
    if (! process.start (command))
        return { -1, {} };
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("snapshot");
};
} // namespace

TEST (SnapshotTool, WritesTheWindowAtTheRequestedSizeAndScale)
{
    TempFolder temp;
    struct Case
    {
        const char* width;
        const char* scale;
        int pictureWidth, pictureHeight;
    };
    for (const auto& c : { Case { "900", "1", 900, 350 }, Case { "300", "1", 450, 175 }, Case { "900", "2", 1800, 700 } })
    {
        const auto file = temp.folder.getChildFile (juce::String (c.width) + "x" + c.scale + ".png");
        const auto run = runSnapshot ({ "--snapshot", file.getFullPathName(), "--width", c.width, "--scale", c.scale,
                                        "--set", "Model=DIMD", "--set", "Sync=On" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto image = juce::ImageFileFormat::loadFrom (file);
        EXPECT_EQ (image.getWidth(), c.pictureWidth) << c.width;
        EXPECT_EQ (image.getHeight(), c.pictureHeight) << c.width;
    }
}

TEST (SnapshotTool, RefusesBadArgumentsWithoutWriting)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("out.png");
    for (const auto& args : { juce::StringArray { "--width", "900" },
                              juce::StringArray { "--snapshot", file.getFullPathName(), "--width", "wide" },
                              juce::StringArray { "--snapshot", file.getFullPathName(), "--set", "Colour=red" } })
    {
        const auto run = runSnapshot (args);
        EXPECT_EQ (run.exitCode, 2) << args.joinIntoString (" ");
        EXPECT_FALSE (file.exists()) << args.joinIntoString (" ");
    }
}
