// sorvanta-snapshot: paints the plug-in window into a PNG, headlessly, for documentation and
// for looking at the layout at any size without a host.
#include "SnapshotOptions.h"

#include "processor/SorvantaProcessor.h"

#include <iostream>

namespace
{
// Switches and the model go first, so that a value text that depends on them (a tempo
// division while sync is on) is read the way the plug-in reads it.
bool applySettings (sorvanta::SorvantaProcessor& processor,
                    std::vector<std::pair<juce::String, juce::String>> settings, juce::String& error)
{
    const auto goesFirst = [] (const juce::String& name)
    { return ! (name.equalsIgnoreCase ("Speed") || name.equalsIgnoreCase ("Depth")); };
    std::stable_partition (settings.begin(), settings.end(), [&] (const auto& s) { return goesFirst (s.first); });

    for (const auto& [name, text] : settings)
    {
        juce::RangedAudioParameter* parameter = nullptr;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                if (ranged->getParameterID().equalsIgnoreCase (name))
                    parameter = ranged;
        if (parameter == nullptr)
        {
            error = "unknown parameter: " + name;
            return false;
        }
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
    }
    return true;
}
}

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = sorvanta::snapshot::parseOptions (args, error);
    if (! options)
    {
        std::cerr << error << "\n" << sorvanta::snapshot::usage;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    sorvanta::SorvantaProcessor processor;
    if (! applySettings (processor, options->settings, error))
    {
        std::cerr << error << "\n";
        return 2;
    }

    // The window opens at the stored width, as it would when a project is reopened.
    processor.setEditorSize (options->width, options->width * 350 / 900);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, options->scale);

    options->output.deleteFile();
    juce::FileOutputStream stream (options->output);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << options->output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << options->output.getFullPathName() << ": window " << editor->getWidth() << " x "
              << editor->getHeight() << ", picture " << image.getWidth() << " x " << image.getHeight() << "\n";
    return 0;
}
