// sorvanta-render: renders audio files through the built Sorvanta plug-in, loaded the way a
// host loads it.

#include "RenderOptions.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <cstdio>

#ifndef SORVANTA_DEFAULT_PLUGIN
 #define SORVANTA_DEFAULT_PLUGIN ""
#endif

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = sorvanta::render::parseCommandLine (args, juce::File (SORVANTA_DEFAULT_PLUGIN));
    if (parsed.helpRequested)
    {
        std::fputs (sorvanta::render::usageText().toRawUTF8(), stdout);
        return 0;
    }
    if (! parsed.options)
    {
        std::fprintf (stderr, "sorvanta-render: error: %s\n", parsed.error.toRawUTF8());
        return 2;
    }

    const auto error = sorvanta::render::runRender (*parsed.options);
    if (error.isNotEmpty())
    {
        std::fprintf (stderr, "sorvanta-render: error: %s\n", error.toRawUTF8());
        return 1;
    }

    if (! parsed.options->quiet)
        std::printf ("Rendered %s\n", parsed.options->output.getFullPathName().toRawUTF8());
    return 0;
}
