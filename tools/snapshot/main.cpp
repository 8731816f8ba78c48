// sorvanta-snapshot: paints the plug-in window into a PNG, headlessly, for documentation and
// for looking at the layout at any size without a host; with a test tone playing, it shows
// the display lit the way it looks while audio runs.
#include "SnapshotOptions.h"
#include "TestTone.h"

#include "processor/SorvantaProcessor.h"
#include "support/EditorProbes.h"

#include <array>
#include <iostream>

namespace
{
// A factory preset goes first (the settings then change it), then switches and the model, so
// that a value text that depends on them (a tempo division while sync is on) is read the way
// the plug-in reads it.
bool applySettings (sorvanta::SorvantaProcessor& processor,
                    std::vector<std::pair<juce::String, juce::String>> settings, juce::String& error)
{
    const auto goesFirst = [] (const juce::String& name)
    { return name.equalsIgnoreCase ("Program") || ! (name.equalsIgnoreCase ("Speed") || name.equalsIgnoreCase ("Depth")); };
    std::stable_partition (settings.begin(), settings.end(), [&] (const auto& s) { return goesFirst (s.first); });

    for (const auto& [name, text] : settings)
    {
        // A factory preset, by the name the preset menu shows.
        if (name.equalsIgnoreCase ("Program"))
        {
            int chosen = -1;
            for (int i = 0; i < processor.getNumPrograms(); ++i)
                if (processor.getProgramName (i).equalsIgnoreCase (text))
                    chosen = i;
            if (chosen < 0)
            {
                error = "unknown program: " + text;
                return false;
            }
            processor.setCurrentProgram (chosen);
            continue;
        }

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

// A processor with its window open at the stored width, as when a project is reopened.
struct Window
{
    explicit Window (const sorvanta::snapshot::Options& options)
    {
        processor.setEditorSize (options.width, options.width * 350 / 900);
        processor.prepareToPlay (sorvanta::snapshot::toneSampleRate, sorvanta::snapshot::samplesPerTick);
    }

    void open() { editor.reset (processor.createEditor()); }

    void playTone (float levelDb, int ticks)
    {
        sorvanta::snapshot::playTone (processor, sorvanta::EditorProbe (*editor).screen(), levelDb, ticks);
    }

    sorvanta::SorvantaProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Columns: the four models; rows: the display lit by a quiet, a medium and a loud tone. Each
// picture is the display with its bezel, cut from the window.
juce::Image renderStrip (const sorvanta::snapshot::Options& options, juce::String& error)
{
    constexpr std::array<float, 3> levels { -27.0f, -18.0f, -3.0f };
    juce::Image strip;
    for (int model = 0; model < sorvanta::numModels; ++model)
    {
        for (size_t row = 0; row < levels.size(); ++row)
        {
            Window window (options);
            auto settings = options.settings;
            settings.emplace_back ("Model", sorvanta::modelLabels[model]);
            if (! applySettings (window.processor, settings, error))
                return {};
            window.open();
            window.playTone (levels[row], options.ticks);

            sorvanta::EditorProbe probe (*window.editor);
            const auto area = probe.screenArea().expanded (probe.bezelThickness());
            const auto picture = window.editor->createComponentSnapshot (area, true, options.scale);
            if (! strip.isValid())
                strip = juce::Image (juce::Image::RGB, picture.getWidth() * sorvanta::numModels,
                                     picture.getHeight() * (int) levels.size(), true);
            juce::Graphics g (strip);
            g.drawImageAt (picture, model * picture.getWidth(), (int) row * picture.getHeight());
        }
    }
    return strip;
}

juce::Image renderWindow (const sorvanta::snapshot::Options& options, juce::String& error)
{
    Window window (options);
    if (! applySettings (window.processor, options.settings, error))
        return {};
    window.open();
    if (options.levelDb)
        window.playTone (*options.levelDb, options.ticks);
    return window.editor->createComponentSnapshot (window.editor->getLocalBounds(), true, options.scale);
}
} // namespace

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
    const bool strip = options->stripOutput != juce::File();
    const auto image = strip ? renderStrip (*options, error) : renderWindow (*options, error);
    if (! image.isValid())
    {
        std::cerr << error << "\n";
        return 2;
    }

    const auto& file = strip ? options->stripOutput : options->output;
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << file.getFullPathName() << ": picture " << image.getWidth() << " x " << image.getHeight() << "\n";
    return 0;
}
