// sorvanta-render: renders audio files through the built Sorvanta plug-in, loaded the way a
// host loads it.

#include "PluginLocator.h"
#include "RenderOptions.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <cstdio>

#ifndef SORVANTA_DEFAULT_PLUGIN
 #define SORVANTA_DEFAULT_PLUGIN ""
#endif
#ifndef SORVANTA_BUILD_TOOL_DIR
 #define SORVANTA_BUILD_TOOL_DIR ""
#endif

// Exit codes: 0 after a render or a help request, 2 when the command line yields no options, 1
// when no plug-in is found or the render reports an error. Errors go to stderr.
int main (int argc, char** argv)
{
    // Declared first so that JUCE's message system is up before the plug-in work below and shuts
    // down only after the other locals are destroyed.
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    using namespace sorvanta::render;
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto builtBundle = bundleBesideBuildTree (executable, juce::File (SORVANTA_BUILD_TOOL_DIR),
                                                    juce::File (SORVANTA_DEFAULT_PLUGIN));
    auto parsed = parseCommandLine (args, builtBundle);
    // Help is tested before the options, so asking for it ends with 0 even if parsing produced
    // none.
    if (parsed.helpRequested)
    {
        std::fputs (usageText().toRawUTF8(), stdout);
        return 0;
    }
    if (! parsed.options)
    {
        std::fprintf (stderr, "sorvanta-render: error: %s\n", parsed.error.toRawUTF8());
        return 2;
    }

    // An empty File means parsing left no plug-in chosen; only then are the installed folders
    // searched. The same folder list goes to the error message, so it matches what was searched.
    if (parsed.options->plugin == juce::File())
    {
        const auto folders = installedPluginFolders (juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                     standardPrefixes (executable));
        parsed.options->plugin = findInstalledPlugin (folders);
        if (parsed.options->plugin == juce::File())
        {
            std::fprintf (stderr, "sorvanta-render: error: %s\n", noPluginFoundMessage (folders).toRawUTF8());
            return 1;
        }
    }
    if (parsed.options->verbose)
        std::printf ("Plug-in: %s\n", parsed.options->plugin.getFullPathName().toRawUTF8());

    const auto error = runRender (*parsed.options);
    if (error.isNotEmpty())
    {
        std::fprintf (stderr, "sorvanta-render: error: %s\n", error.toRawUTF8());
        return 1;
    }

    if (! parsed.options->quiet)
        std::printf ("Rendered %s\n", parsed.options->output.getFullPathName().toRawUTF8());
    return 0;
}
