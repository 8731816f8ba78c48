/*
 * Turns a preset, given as plain values by parameter ID, into a vector of normalised values in the
 * processor's parameter order, sets the parameters from it and remembers it beside the preset's
 * name. Whether the preset counts as modified is worked out on request by comparing that vector
 * with the live parameters, unless a restored project fixed the mark. Factory presets and user
 * presets load by the same path: normalise, apply, select. Restoring a project only selects,
 * because the parameters already hold their values by then. The lock is not held while parameters
 * are set or files are read.
 */
#include "processor/presets/PresetManager.h"

#include "processor/ParameterIDs.h"
#include "processor/SavedState.h"

#include <algorithm>
#include <cmath>

namespace sorvanta
{
namespace
{
    // Vectors of different lengths never match, because this form of std::equal checks both ends.
    // The tolerance absorbs float rounding: 0.5 and 0.5000005 match, 0.5 and 0.50001 do not. A NaN
    // matches nothing, not even another NaN.
    bool sameValues (const std::vector<float>& a, const std::vector<float>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (float x, float y) { return std::abs (x - y) <= 1.0e-6f; });
    }
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parametersToUse, juce::File presetFolder)
    : parameters (parametersToUse), folder (std::move (presetFolder))
{
    // Has to be filled before the select below: normalisedValues walks this list, and an empty
    // list would leave an empty vector to compare with. Parameters that are not ranged are left
    // out, so presets neither set nor compare them.
    for (auto* p : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ordered.push_back (ranged);

    // The first program holds the defaults, so a fresh instance is that preset.
    select (factoryName (0), 0, normalisedValues (factoryValues (0)));
}

//==============================================================================
juce::String PresetManager::factoryName (int index)
{
    if (! juce::isPositiveAndBelow (index, numFactoryPresets))
        return {};
    return juce::String::fromUTF8 (factoryPresets()[(size_t) index].name);
}

PresetValues PresetManager::factoryValues (int index)
{
    if (! juce::isPositiveAndBelow (index, numFactoryPresets))
        return {};
    const auto& preset = factoryPresets()[(size_t) index];
    // Plain values, not 0..1: switches become 1 or 0 and the model its index. normalisedValues
    // converts them by each parameter's range.
    return { { ParamID::on, preset.on ? 1.0f : 0.0f },
             { ParamID::model, (float) modelIndex (preset.model) },
             { ParamID::voice, (float) preset.voice },
             { ParamID::depth, preset.depth },
             { ParamID::speed, preset.speed },
             { ParamID::sync, preset.sync ? 1.0f : 0.0f },
             { ParamID::vintage, preset.vintage ? 1.0f : 0.0f },
             { ParamID::mix, preset.mix } };
}

void PresetManager::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, numFactoryPresets))
        return;

    auto values = normalisedValues (factoryValues (index));
    currentProgram = index;
    // Comes before select, which takes the vector by move. Until select has run, getSelection
    // still compares with the previous preset's values.
    applyNormalisedValues (values);
    select (factoryName (index), index, std::move (values));
}

void PresetManager::chooseFactory (int index)
{
    // Checked here as well as in setCurrentProgram, so that a refused index sends the host no
    // program change.
    if (! juce::isPositiveAndBelow (index, numFactoryPresets))
        return;

    setCurrentProgram (index);
    parameters.processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

//==============================================================================
void PresetManager::setFolder (const juce::File& newFolder)
{
    const juce::ScopedLock sl (lock);
    folder = newFolder;
}

juce::File PresetManager::getFolder() const
{
    const juce::ScopedLock sl (lock);
    return folder;
}

juce::Array<juce::File> PresetManager::userPresets() const
{
    // getFolder hands back a copy, so the lock is free again while the disk is searched.
    // Subfolders are not searched.
    auto files = getFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + PresetFile::extension);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName()) < 0; });
    return files;
}

juce::String PresetManager::load (const juce::File& file)
{
    const auto reading = PresetFile::read (file, parameters);
    if (! reading.values)
        return "\"" + file.getFileName() + "\" was not loaded. " + reading.problem;

    loadValues (*reading.values, file.getFileNameWithoutExtension());
    return {};
}

// The -1 marks a preset that is no program. currentProgram stays as it was, so the host goes on
// seeing the last program chosen.
void PresetManager::loadValues (const PresetValues& values, const juce::String& name)
{
    auto normalised = normalisedValues (values);
    applyNormalisedValues (normalised);
    select (name, -1, std::move (normalised));
}

PresetManager::SaveTarget PresetManager::targetFor (const juce::String& name) const
{
    const auto fileName = juce::File::createLegalFileName (name.trim()).trim();
    if (fileName.isEmpty() || fileName.startsWithChar ('.'))
        return { {}, "\"" + name.trim() + "\" cannot be a file name. Choose a name with letters or digits.", false };

    const auto file = getFolder().getChildFile (fileName + PresetFile::extension);
    return { file, {}, file.exists() };
}

juce::String PresetManager::write (const juce::File& file)
{
    const auto written = PresetFile::write (file, parameters);
    if (written.failed())
        return written.getErrorMessage();

    // Reached only once the file is written, so a failed write leaves the selection alone. The
    // live values become the ones compared with, which clears the modified mark.
    select (file.getFileNameWithoutExtension(), -1, currentNormalisedValues());
    return {};
}

//==============================================================================
PresetManager::Selection PresetManager::getSelection() const
{
    const auto current = currentNormalisedValues();
    const juce::ScopedLock sl (lock);
    // A mark restored as edited holds until the next select, even if the parameters return to the
    // remembered values.
    return { selectedName, selectedFactoryIndex, selectedEdited || ! sameValues (current, selectedValues) };
}

juce::String PresetManager::step (int direction)
{
    const auto users = userPresets();
    const int count = numFactoryPresets + users.size();
    const auto selection = getSelection();

    // Stays -1 when no listed preset has the selected name. User presets are found by name alone,
    // and are numbered after the factory ones.
    int current = -1;
    if (selection.factoryIndex >= 0)
        current = selection.factoryIndex;
    else
        for (int i = 0; i < users.size(); ++i)
            if (users[i].getFileNameWithoutExtension() == selection.name)
                current = numFactoryPresets + i;

    // Stepping back adds count - 1 rather than subtracting 1, because % of a negative number is
    // negative in C++. With 10 presets, back from 0 is (0 + 9) % 10 = 9, and forward from 9 is 10
    // % 10 = 0.
    const int next = current < 0 ? (direction > 0 ? 0 : count - 1) : (current + (direction > 0 ? 1 : count - 1)) % count;
    if (next < numFactoryPresets)
    {
        chooseFactory (next);
        return {};
    }
    return load (users[next - numFactoryPresets]);
}

//==============================================================================
void PresetManager::saveInto (juce::ValueTree& state) const
{
    // Kept apart from the preset's name, since a user preset can be current while the program is
    // still the last one chosen.
    state.setProperty (SavedState::programProperty, getCurrentProgram(), nullptr);
    const auto selection = getSelection();
    state.setProperty (SavedState::presetNameProperty, selection.name, nullptr);
    state.setProperty (SavedState::presetEditedProperty, selection.modified, nullptr);
}

void PresetManager::restoreFrom (const juce::ValueTree& state)
{
    // The program chosen last is chosen again, without its values: a host that restores its
    // program parameter after the state then finds that program chosen already, and does not
    // load the preset over settings edited since.
    const int savedProgram = SavedState::readInt (state.getProperty (SavedState::programProperty), -1);
    if (juce::isPositiveAndBelow (savedProgram, numFactoryPresets))
        currentProgram = savedProgram;

    const auto restored = currentNormalisedValues();
    if (state.hasProperty (SavedState::presetNameProperty))
    {
        const auto name = state[SavedState::presetNameProperty].toString().substring (0, 256);
        const bool edited = SavedState::readSwitch (state[SavedState::presetEditedProperty]);
        if (name.isEmpty())
        {
            select ({}, -1, restored);
            return;
        }

        // A factory preset of that name: compared with its own values, so that moving a
        // parameter back to them clears the mark, as before the project was saved.
        for (int i = 0; i < numFactoryPresets; ++i)
        {
            // The name alone is not enough, as a user preset may share it. The saved mark must
            // also agree with the values: unedited needs them to match preset i, edited needs them
            // to differ. An unedited "X" whose values differ from factory "X" is therefore taken
            // as a user preset.
            if (factoryName (i) == name && edited == (factoryIndexMatching (restored) != i))
            {
                select (name, i, normalisedValues (factoryValues (i)));
                return;
            }
        }

        // A user preset: its file may have changed or gone since, so the mark is the saved one.
        select (name, -1, restored, edited);
        return;
    }

    // Saved before the preset was kept: a factory preset's settings are that preset again,
    // anything else has no name.
    const int index = factoryIndexMatching (restored);
    if (index < 0)
    {
        select ({}, -1, restored);
        return;
    }
    // The matching preset supplies the program only when the state held no valid one.
    if (! juce::isPositiveAndBelow (savedProgram, numFactoryPresets))
        currentProgram = index;
    select (factoryName (index), index, normalisedValues (factoryValues (index)));
}

//==============================================================================
std::vector<float> PresetManager::normalisedValues (const PresetValues& values) const
{
    std::vector<float> result;
    for (auto* ranged : ordered)
    {
        const auto it = values.find (ranged->getParameterID());
        // Preset values are plain and need converting, while getDefaultValue is already
        // normalised. One entry is pushed per parameter, so the result always lines up with
        // ordered; IDs that match no parameter are ignored.
        result.push_back (it != values.end() ? ranged->convertTo0to1 (it->second) : ranged->getDefaultValue());
    }
    return result;
}

std::vector<float> PresetManager::currentNormalisedValues() const
{
    std::vector<float> result;
    for (auto* ranged : ordered)
        result.push_back (ranged->getValue());
    return result;
}

void PresetManager::applyNormalisedValues (const std::vector<float>& values)
{
    // The shorter length bounds all three loops, so each gesture opened is also closed.
    const auto n = std::min (ordered.size(), values.size());
    for (size_t i = 0; i < n; ++i)
        ordered[i]->beginChangeGesture();
    for (size_t i = 0; i < n; ++i)
        ordered[i]->setValueNotifyingHost (values[i]);
    for (size_t i = 0; i < n; ++i)
        ordered[i]->endChangeGesture();
}

// Gives the first match in program order, or -1.
int PresetManager::factoryIndexMatching (const std::vector<float>& values) const
{
    for (int i = 0; i < numFactoryPresets; ++i)
        if (sameValues (normalisedValues (factoryValues (i)), values))
            return i;
    return -1;
}

// Records the selection without touching the parameters or currentProgram. All four fields change
// under one lock, so a reader never pairs one preset's name with another's values.
void PresetManager::select (const juce::String& name, int factoryIndex, std::vector<float> values, bool edited)
{
    const juce::ScopedLock sl (lock);
    selectedName = name;
    selectedFactoryIndex = factoryIndex;
    selectedValues = std::move (values);
    selectedEdited = edited;
}

} // namespace sorvanta
