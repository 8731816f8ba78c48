// sorvanta-snapshot, run as a user runs it.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// `exitCode` is -1 when the tool could not be started, which matches neither the 0 nor the 2 that
// the tests expect.
struct Run
{
    int exitCode;
    juce::String output;
};

// Runs the tool to its end and collects what it printed, standard output and errors together,
// since `ChildProcess` captures both by default.
Run runSnapshot (const juce::StringArray& args)
{
    juce::StringArray command { SORVANTA_SNAPSHOT_TOOL };
    command.addArray (args);
    juce::ChildProcess process;
    if (! process.start (command))
        return { -1, {} };
    // Reads before waiting: this drains the pipe until the tool closes it, so a talkative run
    // cannot block on a full pipe while the test waits for its exit.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

// `folder` is initialised before the constructor body creates it, although it is declared last.
// Everything a test writes inside goes with it, also when an ASSERT leaves the test early.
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
    // A width of 300 is raised to 450, and the height follows the window's proportion: 450 x 350 /
    // 900 = 175. The scale multiplies the pixels of the picture, so 900 at scale 2 gives 1800 by
    // 700.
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
    // In turn: no output named, a width that is not a number, and a parameter that does not exist.
    // Each must end with exit code 2.
    for (const auto& args : { juce::StringArray { "--width", "900" },
                              juce::StringArray { "--snapshot", file.getFullPathName(), "--width", "wide" },
                              juce::StringArray { "--snapshot", file.getFullPathName(), "--set", "Colour=red" } })
    {
        const auto run = runSnapshot (args);
        EXPECT_EQ (run.exitCode, 2) << args.joinIntoString (" ");
        EXPECT_FALSE (file.exists()) << args.joinIntoString (" ");
    }
}

namespace
{
// Mean blue over a rectangle: the display's light is blue first.
double meanBlue (const juce::Image& image, juce::Rectangle<int> area)
{
    // The right and bottom edges are exclusive, so a 100 by 100 area sums 10,000 pixels. The area
    // must not be empty, as its size is the divisor.
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getBlue();
    return sum / (double) (area.getWidth() * area.getHeight());
}
} // namespace

TEST (SnapshotTool, ScreenStripShowsEveryModelBrighterAsTheToneGetsLouder)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("strip.png");
    const auto run = runSnapshot ({ "--screen-strip", file.getFullPathName(), "--width", "450" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto strip = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (strip.isValid());

    // Four models side by side, three levels from top to bottom, each a square display.
    const int side = strip.getWidth() / 4;
    ASSERT_GT (side, 50);
    EXPECT_EQ (strip.getWidth(), 4 * side);
    EXPECT_EQ (strip.getHeight(), 3 * side);

    for (int model = 0; model < 4; ++model)
    {
        // The middle half of a cell in each direction, which keeps the corners outside the round
        // display out of the mean. With a side of 100, row 2 of model 1 covers x 125 to 175 and y
        // 225 to 275.
        const auto disc = [&] (int row) { return meanBlue (strip, { model * side + side / 4, row * side + side / 4, side / 2, side / 2 }); };
        // Compares the quietest row with the loudest; the middle one is not checked.
        EXPECT_LT (disc (0), disc (2)) << "model " << model;
    }
}

TEST (SnapshotTool, TestToneLightsTheDisplayInTheWindow)
{
    TempFolder temp;
    const auto quiet = temp.folder.getChildFile ("quiet.png"), loud = temp.folder.getChildFile ("loud.png");
    // Both pictures have the same width, so the tone options are the only difference between the
    // two runs.
    ASSERT_EQ (runSnapshot ({ "--snapshot", quiet.getFullPathName(), "--width", "900" }).exitCode, 0);
    ASSERT_EQ (runSnapshot ({ "--snapshot", loud.getFullPathName(), "--width", "900", "--level", "-3", "--ticks", "20" }).exitCode, 0);
    const auto a = juce::ImageFileFormat::loadFrom (quiet), b = juce::ImageFileFormat::loadFrom (loud);
    ASSERT_EQ (a.getBounds(), b.getBounds());

    // The display sits in the middle of the window; the knobs at the sides are unchanged.
    const juce::Rectangle<int> middle (400, 130, 100, 100), leftKnob (150, 150, 80, 80);
    EXPECT_GT (meanBlue (b, middle), meanBlue (a, middle) + 20.0);
    // Exact equality is intended: identical pixels add up to identical sums, so any light spilling
    // onto the knob would show.
    EXPECT_DOUBLE_EQ (meanBlue (b, leftKnob), meanBlue (a, leftKnob));
}

TEST (SnapshotTool, RefusesConflictingOrOutOfRangeLightingOptions)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("out.png"), other = temp.folder.getChildFile ("other.png");
    // The first two combine options that exclude each other; the others give a level above the
    // range, a level that is not a number, and no ticks at all.
    for (const auto& args : { juce::StringArray { "--screen-strip", file.getFullPathName(), "--level", "-6" },
                              juce::StringArray { "--snapshot", file.getFullPathName(), "--screen-strip", other.getFullPathName() },
                              juce::StringArray { "--snapshot", file.getFullPathName(), "--level", "3" },
                              juce::StringArray { "--snapshot", file.getFullPathName(), "--level", "loud" },
                              juce::StringArray { "--snapshot", file.getFullPathName(), "--ticks", "0" } })
    {
        const auto run = runSnapshot (args);
        EXPECT_EQ (run.exitCode, 2) << args.joinIntoString (" ");
        EXPECT_FALSE (file.exists()) << args.joinIntoString (" ");
        // Checked in every round, but it matters for the case naming two outputs: the tool must
        // write neither, not just drop one of them.
        EXPECT_FALSE (other.exists()) << args.joinIntoString (" ");
    }
}
