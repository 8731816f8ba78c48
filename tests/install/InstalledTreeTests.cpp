// `cmake --install` into a prefix of its own (the install.tree fixture): the tree holds what a
// user runs and nothing else, its plug-ins load from there, and its renderer finds them.

#include "InstallTestSupport.h"

#include <unistd.h>

using namespace sorvanta::testing;

namespace
{
// Shared by every test below and only read by them: a file written here would show up as
// unexpected in the comparison with the expected tree.
const juce::File prefix (SORVANTA_TEST_PREFIX);

// Names only the entries found on one side: {a, b} against {b, c} gives "unexpected: a" and
// "missing: c". Order and repeats don't count here, so lists that differ only in those give an
// empty text.
juce::String listDifference (const juce::StringArray& actual, const juce::StringArray& expected)
{
    juce::String text;
    for (const auto& f : actual)
        if (! expected.contains (f))
            text << "\n  unexpected: " << f;
    for (const auto& f : expected)
        if (! actual.contains (f))
            text << "\n  missing: " << f;
    return text;
}
} // namespace

TEST (InstalledTree, HoldsEveryFileAUserRunsAndNothingElse)
{
    const auto actual = filesBelow (prefix);
    const auto expected = expectedInstallTree();
    // The comparison goes position by position, which works because both lists come sorted the
    // same way.
    EXPECT_EQ (actual, expected) << listDifference (actual, expected);

    // The lists compare names alone, so a program installed without its execute permission would
    // pass them; access() returns 0 only if this user may run it.
    for (const auto* program : { "bin/sorvanta", "bin/sorvanta-render", "bin/sorvanta-snapshot" })
        EXPECT_EQ (access (prefix.getChildFile (program).getFullPathName().toRawUTF8(), X_OK), 0) << program;
}

TEST (InstalledTree, PluginsLoadFromTheInstalledFolders)
{
    expectLoadsAndPlays (prefix.getChildFile ("lib/vst3/Sorvanta.vst3"));
    expectLoadsAndPlays (prefix.getChildFile ("lib/lv2/Sorvanta.lv2"));
}

TEST (InstalledTree, InstalledRendererFindsTheInstalledPlugin)
{
    // Supplies an unused path only; creating home below it makes the folder itself.
    juce::TemporaryFile folderName;
    const auto work = folderName.getFile();
    const auto home = work.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    const auto renderer = prefix.getChildFile ("bin/sorvanta-render");
    const auto out = work.getChildFile ("demo.wav").getFullPathName();

    // Nothing in the home folder: the bundle under the tool's own prefix.
    auto result = runRenderer (renderer, home, { "--verbose", "--quiet", "--force", "--demo", out });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("Plug-in: " + prefix.getChildFile ("lib/vst3/Sorvanta.vst3").getFullPathName()))
        << result.output;

    // A bundle in the user's own folder comes first.
    const auto userBundle = home.getChildFile (".lv2/Sorvanta.lv2");
    ASSERT_TRUE (userBundle.getParentDirectory().createDirectory());
    // An LV2 copy, where the run above took the VST3, so the reported path shows which folder won.
    ASSERT_TRUE (prefix.getChildFile ("lib/lv2/Sorvanta.lv2").copyDirectoryTo (userBundle));
    result = runRenderer (renderer, home, { "--verbose", "--quiet", "--force", "--demo", out });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("Plug-in: " + userBundle.getFullPathName())) << result.output;

    // --plugin still wins.
    result = runRenderer (renderer, home, { "--verbose", "--quiet", "--force", "--plugin", SORVANTA_VST3_BUNDLE, "--demo", out });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains (juce::String ("Plug-in: ") + SORVANTA_VST3_BUNDLE)) << result.output;
    // The folder isn't empty, so TemporaryFile's own clean-up can't remove it.
    work.deleteRecursively();
}

TEST (InstalledTree, ManualPagesReadWithoutWarnings)
{
    for (const auto* page : { "sorvanta", "sorvanta-render", "sorvanta-snapshot" })
    {
        const auto file = prefix.getChildFile ("share/man/man1").getChildFile (juce::String (page) + ".1.gz");
        // The order of the redirections matters: stderr takes over the captured pipe before stdout
        // goes to /dev/null, so the output holds the warnings without the page. The fixed width
        // keeps line-breaking warnings independent of the terminal.
        const auto result = run ({ "/bin/sh", "-c", "MANWIDTH=80 man --warnings -l -Tutf8 '" + file.getFullPathName() + "' 2>&1 >/dev/null" });
        EXPECT_EQ (result.exitCode, 0) << page;
        EXPECT_EQ (result.output, "") << page;
    }
}
