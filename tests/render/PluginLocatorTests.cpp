// Where an installed renderer finds the plug-in, on a made-up home folder and prefixes.

#include "PluginLocator.h"

#include <gtest/gtest.h>

using namespace sorvanta::render;

namespace
{
// Checks the order in which plug-in folders are searched, which bundle is chosen and when a
// build-tree bundle is used. The search functions take the home folder, prefixes and executable as
// arguments, so the tests pass made-up ones. The order is checked on paths alone, while the choice
// of a bundle needs real folders, made in a temporary place. An empty juce::File stands for
// "nothing found" throughout.
juce::StringArray pathsBelow (const juce::File& base, const juce::Array<juce::File>& files)
{
    juce::StringArray paths;
    // /tmp/locator/opt/lib/vst3 becomes "opt/lib/vst3", while /usr/lib/vst3 lies outside the base
    // and stays absolute.
    for (const auto& f : files)
        paths.add (f.isAChildOf (base) ? f.getRelativePathFrom (base) : f.getFullPathName());
    return paths;
}
} // namespace

TEST (PluginLocator, SearchesUserFoldersThenEachPrefixVst3First)
{
    // This folder is never created here: the list is expected to name folders whether or not they
    // exist.
    const juce::File base ("/tmp/locator");
    const auto folders = installedPluginFolders (base.getChildFile ("home"), { base.getChildFile ("opt"), juce::File ("/usr/local"), juce::File ("/usr") });
    EXPECT_EQ (pathsBelow (base, folders),
               juce::StringArray ({ "home/.vst3", "home/.lv2", "opt/lib/vst3", "opt/lib/lv2", "/usr/local/lib/vst3",
                                    "/usr/local/lib/lv2", "/usr/lib/vst3", "/usr/lib/lv2" }));

    // The tool's own prefix is searched first among the prefixes, unless it is a standard one.
    struct Case
    {
        const char* executable;
        juce::StringArray prefixes;
    };
    // A tool in a bin folder adds that folder's parent, so /home/me/.local/bin gives
    // /home/me/.local. /usr and /usr/local are already listed and keep their places, and a tool
    // outside a bin folder adds nothing.
    const Case cases[] = {
        { "/usr/bin/sorvanta-render", { "/usr/local", "/usr" } },
        { "/usr/local/bin/sorvanta-render", { "/usr/local", "/usr" } },
        { "/home/me/.local/bin/sorvanta-render", { "/home/me/.local", "/usr/local", "/usr" } },
        { "/home/me/tools/sorvanta-render", { "/usr/local", "/usr" } },
    };
    for (const auto& c : cases)
    {
        juce::StringArray prefixes;
        for (const auto& p : standardPrefixes (juce::File (c.executable)))
            prefixes.add (p.getFullPathName());
        EXPECT_EQ (prefixes, c.prefixes) << c.executable;
    }
}

TEST (PluginLocator, FirstFolderHoldingABundleWins)
{
    juce::TemporaryFile folderName;
    const auto base = folderName.getFile();
    ASSERT_TRUE (base.createDirectory());
    const auto home = base.getChildFile ("home");
    const juce::Array<juce::File> prefixes { base.getChildFile ("usr/local"), base.getChildFile ("usr") };
    const auto folders = installedPluginFolders (home, prefixes);

    // With no bundle present, the message must name each searched folder and the option that gets
    // round the search.
    EXPECT_EQ (findInstalledPlugin (folders), juce::File());
    const auto message = noPluginFoundMessage (folders);
    for (const auto& f : folders)
        EXPECT_TRUE (message.contains (f.getFullPathName())) << message;
    EXPECT_TRUE (message.contains ("--plugin"));

    // Bundles appear one by one, each in a folder searched earlier than the last.
    const char* const arrivals[] = { "usr/lib/lv2/Sorvanta.lv2", "usr/lib/vst3/Sorvanta.vst3", "usr/local/lib/lv2/Sorvanta.lv2",
                                     "home/.lv2/Sorvanta.lv2", "home/.vst3/Sorvanta.vst3" };
    for (const auto* bundle : arrivals)
    {
        // An empty folder of the right name is enough to be found. Earlier bundles stay in place,
        // so every pass also shows that the new one takes precedence over them.
        ASSERT_TRUE (base.getChildFile (bundle).createDirectory());
        EXPECT_EQ (findInstalledPlugin (folders), base.getChildFile (bundle)) << bundle;
    }

    // A stray file of the bundle's name is not a bundle.
    base.getChildFile ("home").deleteRecursively();
    ASSERT_TRUE (home.getChildFile (".vst3").createDirectory());
    ASSERT_TRUE (home.getChildFile (".vst3/Sorvanta.vst3").create());
    // The home folder now holds only the stray file and usr/local/lib/vst3 was never created, so
    // the next match is usr/local/lib/lv2.
    EXPECT_EQ (findInstalledPlugin (folders), base.getChildFile ("usr/local/lib/lv2/Sorvanta.lv2"));
    base.deleteRecursively();
}

TEST (PluginLocator, BuildTreeBundleOnlyForTheToolInItsBuildTree)
{
    const juce::File built (SORVANTA_VST3_BUNDLE);
    const auto buildBin = juce::File (SORVANTA_RENDER_EXE).getParentDirectory();
    // Needs the VST3 bundle to be built on disk; the last check shows that a missing bundle gives
    // an empty file even for the right executable.
    EXPECT_EQ (bundleBesideBuildTree (juce::File (SORVANTA_RENDER_EXE), buildBin, built), built);
    EXPECT_EQ (bundleBesideBuildTree (juce::File ("/usr/bin/sorvanta-render"), buildBin, built), juce::File());
    EXPECT_EQ (bundleBesideBuildTree (juce::File (SORVANTA_RENDER_EXE), buildBin, built.getSiblingFile ("Gone.vst3")), juce::File());
}
