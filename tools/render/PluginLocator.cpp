/*
 * Works out which plug-in bundle to use when none is named. standardPrefixes derives install
 * prefixes from the tool's own location, installedPluginFolders expands them into a search list,
 * and findInstalledPlugin takes the first match, so the order of the list is the order of
 * preference. bundleBesideBuildTree covers a tool run from its build folder.
 */
#include "PluginLocator.h"

namespace sorvanta::render
{
juce::Array<juce::File> installedPluginFolders (const juce::File& home, const juce::Array<juce::File>& prefixes)
{
    juce::Array<juce::File> folders;
    // An unset home adds no folders; the prefixes are still searched.
    if (home != juce::File())
        folders.addArray ({ home.getChildFile (".vst3"), home.getChildFile (".lv2") });
    for (const auto& prefix : prefixes)
        folders.addArray ({ prefix.getChildFile ("lib/vst3"), prefix.getChildFile ("lib/lv2") });
    return folders;
}

juce::Array<juce::File> standardPrefixes (const juce::File& toolExecutable)
{
    const juce::File usrLocal ("/usr/local"), usr ("/usr");
    juce::Array<juce::File> prefixes;
    const auto binFolder = toolExecutable.getParentDirectory();
    const auto own = binFolder.getParentDirectory();
    // A tool at /opt/x/bin/tool puts /opt/x first. One in /usr/bin adds nothing here, since /usr
    // is in the list below.
    if (binFolder.getFileName() == "bin" && own != usrLocal && own != usr)
        prefixes.add (own);
    prefixes.addArray ({ usrLocal, usr });
    return prefixes;
}

juce::File findInstalledPlugin (const juce::Array<juce::File>& folders)
{
    for (const auto& folder : folders)
    {
        // The folder's own name tells which kind of bundle to look for, so a folder with any other
        // name is searched for the VST3 one.
        const bool lv2 = folder.getFileName() == "lv2" || folder.getFileName() == ".lv2";
        const auto bundle = folder.getChildFile (lv2 ? "Sorvanta.lv2" : "Sorvanta.vst3");
        // Both bundle kinds are directories; a plain file with the same name is passed over.
        if (bundle.isDirectory())
            return bundle;
    }
    return {};
}

juce::String noPluginFoundMessage (const juce::Array<juce::File>& folders)
{
    juce::StringArray paths;
    for (const auto& f : folders)
        paths.add (f.getFullPathName());
    return "no installed Sorvanta plug-in found (searched " + paths.joinIntoString (", ")
           + "); give one with --plugin PATH";
}

juce::File bundleBesideBuildTree (const juce::File& toolExecutable, const juce::File& buildToolFolder,
                                  const juce::File& builtBundle)
{
    if (buildToolFolder == juce::File() || builtBundle == juce::File())
        return {};
    // The tool must sit directly in the build folder; a copy run from elsewhere gets File() even
    // if the built bundle still exists.
    if (toolExecutable.getParentDirectory() != buildToolFolder || ! builtBundle.isDirectory())
        return {};
    return builtBundle;
}

} // namespace sorvanta::render
