#pragma once

#include <juce_core/juce_core.h>

namespace sorvanta::render
{
// Where an installed renderer looks for the plug-in when no bundle was built beside it: the
// user's own plug-in folders, then each prefix's lib/vst3 and lib/lv2, in order. VST3 comes
// before LV2 at every level, since its parameters carry the value texts --set uses.
juce::Array<juce::File> installedPluginFolders (const juce::File& home, const juce::Array<juce::File>& prefixes);

// The prefixes an installed tool searches: its own (the folder above its bin/), then
// /usr/local, then /usr, each once.
juce::Array<juce::File> standardPrefixes (const juce::File& toolExecutable);

// The first Sorvanta bundle in the folders, or File() when none holds one.
juce::File findInstalledPlugin (const juce::Array<juce::File>& folders);

// One error line naming every folder searched.
juce::String noPluginFoundMessage (const juce::Array<juce::File>& folders);

// The bundle built with this tool, when the tool runs from its build tree and the bundle is
// there; File() for an installed copy, which searches installedPluginFolders instead.
juce::File bundleBesideBuildTree (const juce::File& toolExecutable, const juce::File& buildToolFolder,
                                  const juce::File& builtBundle);

} // namespace sorvanta::render
