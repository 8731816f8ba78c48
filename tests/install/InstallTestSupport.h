#pragma once

// What the install and package tests share: the files a tree holds, commands run with their
// output, the file list `cmake --install` must produce, and a bundle loaded and played.

#include "PluginLoader.h"

#include <gtest/gtest.h>

namespace sorvanta::testing
{
struct CommandResult
{
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

inline CommandResult run (const juce::StringArray& command, int timeoutMs = 600000)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "cannot start " + command[0] };
    CommandResult result;
    result.output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return { -1, "timed out: " + command.joinIntoString (" ") };
    }
    result.exitCode = (int) process.getExitCode();
    return result;
}

// Every file below the folder (symbolic links included), as sorted relative paths.
inline juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
        paths.add (entry.getFile().getRelativePathFrom (folder));
    paths.sort (false);
    return paths;
}

// The files `cmake --install` must put under a prefix: the built bundles as they are, the
// three programs, and the desktop, software-centre, icon, manual and documentation files.
inline juce::StringArray expectedInstallTree()
{
    juce::StringArray expected;
    for (const auto& [bundle, folder] : { std::pair { SORVANTA_VST3_BUNDLE, "lib/vst3/" }, std::pair { SORVANTA_LV2_BUNDLE, "lib/lv2/" } })
    {
        const juce::File built (bundle);
        for (const auto& f : filesBelow (built))
            expected.add (folder + built.getFileName() + "/" + f);
    }
    expected.addArray ({ "bin/sorvanta", "bin/sorvanta-render", "bin/sorvanta-snapshot",
                         "share/applications/" SORVANTA_APP_ID ".desktop",
                         "share/metainfo/" SORVANTA_APP_ID ".metainfo.xml",
                         "share/man/man1/sorvanta.1.gz", "share/man/man1/sorvanta-render.1.gz",
                         "share/man/man1/sorvanta-snapshot.1.gz",
                         "share/doc/sorvanta/README.md", "share/doc/sorvanta/copyright" });
    for (const auto& size : juce::StringArray::fromTokens (SORVANTA_ICON_SIZES, " ", ""))
        expected.add ("share/icons/hicolor/" + size + "x" + size + "/apps/sorvanta.png");
    expected.sort (false);
    return expected;
}

// Loads a bundle through the framework's hosting and plays a block of a tone through it.
inline void expectLoadsAndPlays (const juce::File& bundle)
{
    SCOPED_TRACE (bundle.getFullPathName());
    juce::String error;
    auto plugin = sorvanta::render::loadPlugin (bundle, 48000.0, 256, error);
    ASSERT_TRUE (plugin) << error;
    EXPECT_EQ (plugin->getName(), "Sorvanta");
    plugin->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, 0.25f * std::sin (0.05f * (float) i));
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);
    plugin->releaseResources();
}

// Runs a renderer program with a home folder of the test's own, so that nothing the user
// installed is found.
inline CommandResult runRenderer (const juce::File& executable, const juce::File& home, const juce::StringArray& args)
{
    juce::StringArray command { "/usr/bin/env", "HOME=" + home.getFullPathName(), executable.getFullPathName() };
    command.addArray (args);
    return run (command);
}
} // namespace sorvanta::testing
