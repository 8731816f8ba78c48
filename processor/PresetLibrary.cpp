/*
 * Lists, loads, saves and steps through presets, keeping only the folder itself and leaving the
 * selection to the processor. Failures come back as text, with an empty string for success. Saving
 * takes two calls: targetFor names the file and reports whether it exists, then write stores it
 * without asking again.
 */
#include "processor/PresetLibrary.h"

#include "processor/SorvantaProcessor.h"

#include <algorithm>

namespace sorvanta
{
PresetLibrary::PresetLibrary (SorvantaProcessor& processorToUse, juce::File presetFolder)
    : processor (processorToUse), folder (std::move (presetFolder))
{
}

juce::Array<juce::File> PresetLibrary::userPresets() const
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + PresetFile::extension);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName()) < 0; });
    return files;
}

juce::String PresetLibrary::load (const juce::File& file)
{
    // The file is read in full before the processor is touched, so a refusal leaves the settings
    // alone.
    const auto reading = PresetFile::read (file, processor.parameters);
    if (! reading.values)
        return "\"" + file.getFileName() + "\" was not loaded. " + reading.problem;

    processor.loadPreset (*reading.values, file.getFileNameWithoutExtension());
    return {};
}

void PresetLibrary::chooseFactory (int index)
{
    if (juce::isPositiveAndBelow (index, numFactoryPresets))
        processor.chooseFactoryPreset (index);
}

PresetLibrary::SaveTarget PresetLibrary::targetFor (const juce::String& name) const
{
    // Trimmed again because removing illegal characters can expose spaces at the ends.
    const auto fileName = juce::File::createLegalFileName (name.trim()).trim();
    if (fileName.isEmpty() || fileName.startsWithChar ('.'))
        return { {}, "\"" + name.trim() + "\" cannot be a file name. Choose a name with letters or digits.", false };

    const auto file = folder.getChildFile (fileName + PresetFile::extension);
    return { file, {}, file.exists() };
}

juce::String PresetLibrary::write (const juce::File& file)
{
    const auto written = PresetFile::write (file, processor.parameters);
    if (written.failed())
        return written.getErrorMessage();

    // Reached only after a successful write, so a failed one keeps the earlier selection.
    processor.notePresetSaved (file.getFileNameWithoutExtension());
    return {};
}

juce::String PresetLibrary::step (int direction)
{
    // The folder is listed afresh on each step, so files added or removed since are taken into
    // account.
    const auto users = userPresets();
    const int count = numFactoryPresets + users.size();
    const auto selection = processor.getPresetSelection();

    // Stays -1 when the selection is neither a factory preset nor named like a listed file.
    int current = -1;
    if (selection.factoryIndex >= 0)
        current = selection.factoryIndex;
    else
        for (int i = 0; i < users.size(); ++i)
            if (users[i].getFileNameWithoutExtension() == selection.name)
                current = numFactoryPresets + i;

    // Going back adds count - 1 because % of a negative number is negative in C++: with a count of
    // 10, stepping back from 0 gives 9 % 10 = 9.
    const int next = current < 0 ? (direction > 0 ? 0 : count - 1) : (current + (direction > 0 ? 1 : count - 1)) % count;
    if (next < numFactoryPresets)
    {
        chooseFactory (next);
        return {};
    }
    return load (users[next - numFactoryPresets]);
}

} // namespace sorvanta
