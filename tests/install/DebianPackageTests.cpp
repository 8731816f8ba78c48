// The Debian package made from this build (the package.build fixture): its control fields,
// its contents against the install tree, lintian's verdict, and the unpacked plug-ins and
// renderer at work.

#include "InstallTestSupport.h"

using namespace sorvanta::testing;

namespace
{
const juce::File packageDir (SORVANTA_TEST_PACKAGE);
const juce::File unpacked = packageDir.getChildFile ("root");

juce::File packageFile()
{
    const auto debs = packageDir.getChildFile ("out").findChildFiles (juce::File::findFiles, false, "*.deb");
    return debs.size() == 1 ? debs[0] : juce::File();
}

juce::String field (const juce::String& name)
{
    return run ({ "dpkg-deb", "-f", packageFile().getFullPathName(), name }).output.trim();
}
} // namespace

TEST (DebianPackage, ControlFieldsNameVersionArchitectureAndComputedDependencies)
{
    const auto deb = packageFile();
    ASSERT_TRUE (deb.existsAsFile());
    const auto arch = run ({ "dpkg", "--print-architecture" }).output.trim();
    EXPECT_EQ (deb.getFileName(), juce::String ("sorvanta_") + SORVANTA_PACKAGE_VERSION + "_" + arch + ".deb");

    EXPECT_EQ (field ("Package"), "sorvanta");
    EXPECT_EQ (field ("Version"), SORVANTA_PACKAGE_VERSION);
    EXPECT_EQ (field ("Architecture"), arch);
    EXPECT_EQ (field ("Maintainer"), SORVANTA_MAINTAINER);
    EXPECT_EQ (field ("Section"), "sound");
    EXPECT_EQ (field ("Priority"), "optional");
    EXPECT_TRUE (field ("Description").startsWith ("stereo analog-modelled chorus"));
    EXPECT_GT (field ("Installed-Size").getIntValue(), 1000);

    // Computed from the binaries: the C library, the windowing and font libraries the plug-in
    // draws with, and the codec libraries the renderer reads and writes with. The X libraries
    // the framework opens at run time: those without which no window opens are required, those
    // it only uses when present are recommended, so the package installs where they are missing.
    const auto names = [] (const juce::String& fieldName)
    {
        juce::StringArray result;
        for (const auto& d : juce::StringArray::fromTokens (field (fieldName), ",", ""))
            result.add (d.trim().upToFirstOccurrenceOf (" ", false, false));
        return result;
    };
    const auto depends = names ("Depends"), recommends = names ("Recommends");
    for (const auto* library : { "libc6", "libstdc++6", "libfreetype6", "libx11-6", "libxext6", "libflac12",
                                 "libvorbisenc2", "libvorbisfile3" })
        EXPECT_TRUE (depends.contains (library)) << library << " missing from Depends: " << field ("Depends");
    for (const auto* library : { "libxcursor1", "libxinerama1", "libxrandr2", "libxss1" })
    {
        EXPECT_TRUE (recommends.contains (library)) << library << " missing from Recommends: " << field ("Recommends");
        EXPECT_FALSE (depends.contains (library)) << library << " in Depends: " << field ("Depends");
    }
}

TEST (DebianPackage, HoldsTheInstallTreeUnderUsrOwnedByRoot)
{
    const auto listing = run ({ "dpkg-deb", "-c", packageFile().getFullPathName() });
    ASSERT_EQ (listing.exitCode, 0) << listing.output;

    juce::StringArray files;
    for (const auto& line : juce::StringArray::fromLines (listing.output))
    {
        if (line.isEmpty())
            continue;
        const auto columns = juce::StringArray::fromTokens (line, " ", "");
        EXPECT_EQ (columns[1], "root/root") << line;
        if (! line.startsWith ("d"))
            files.add (line.fromFirstOccurrenceOf ("./", false, false));
    }
    files.sort (false);

    juce::StringArray expected;
    for (const auto& f : expectedInstallTree())
        expected.add ("usr/" + f);
    expected.addArray ({ "usr/share/doc/sorvanta/changelog.gz", "usr/share/lintian/overrides/sorvanta" });
    expected.sort (false);
    EXPECT_EQ (files, expected);
}

TEST (DebianPackage, LintianReportsNoErrorsAndOnlyAcceptedWarnings)
{
    // Warnings we accept are overridden, each with its reason, in packaging/linux/lintian-overrides.
    // Its notes (I:) are shown too: the binaries carry Debian's hardening, so no hardening-*
    // tag may appear among them.
    const auto result = run ({ "lintian", "--fail-on", "error,warning", "--display-level", ">=info",
                               packageFile().getFullPathName() });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_FALSE (result.output.contains ("E: ")) << result.output;
    EXPECT_FALSE (result.output.contains ("W: ")) << result.output;
   #if SORVANTA_HARDENED_BUILD
    EXPECT_FALSE (result.output.contains (" hardening-")) << result.output;
   #endif
}

TEST (DebianPackage, UnpackedPluginsLoadAndItsRendererFindsThem)
{
    expectLoadsAndPlays (unpacked.getChildFile ("usr/lib/vst3/Sorvanta.vst3"));
    expectLoadsAndPlays (unpacked.getChildFile ("usr/lib/lv2/Sorvanta.lv2"));

    // The stripped renderer, run from the unpacked tree, takes the plug-in beside it.
    juce::TemporaryFile folderName;
    const auto work = folderName.getFile();
    ASSERT_TRUE (work.getChildFile ("home").createDirectory());
    const auto result = runRenderer (unpacked.getChildFile ("usr/bin/sorvanta-render"), work.getChildFile ("home"),
                                     { "--verbose", "--quiet", "--demo", work.getChildFile ("demo.flac").getFullPathName() });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("Plug-in: " + unpacked.getChildFile ("usr/lib/vst3/Sorvanta.vst3").getFullPathName()))
        << result.output;
    EXPECT_TRUE (work.getChildFile ("demo.flac").existsAsFile());
    work.deleteRecursively();
}
