#pragma once

// Everything about presets, without a window: the factory presets (the host's programs), the
// user presets kept as files in a folder, which preset is current and whether a parameter has
// moved since it loaded, and what a project saves and restores of that. The processor owns one;
// the window's preset menu only shows it and asks it.
//
// Loading any preset sets every parameter as one change for the host (a gesture opens on every
// parameter, all are set, then every gesture closes), so that a host records it as one step; a
// parameter the preset does not name takes its default.
//
// Threads: the message thread, or a host's thread for programs and state; never the audio
// thread. The selection is guarded by a lock of its own.

#include "processor/presets/FactoryPresets.h"
#include "processor/presets/PresetFile.h"

#include <atomic>
#include <vector>

namespace sorvanta
{
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& parameters, juce::File folder = PresetFile::defaultFolder());

    //==========================================================================
    // The factory presets, in program order.

    // A factory preset's name and every parameter's value in it; out of range: nothing.
    static juce::String factoryName (int index);
    static PresetValues factoryValues (int index);

    // The host's programs: the factory presets. Choosing one does not tell the host (it chose).
    int getCurrentProgram() const noexcept { return currentProgram.load(); }
    void setCurrentProgram (int index);

    // The window's choice of a factory preset: as a program, and the host's program display
    // follows. Out of range: nothing.
    void chooseFactory (int index);

    //==========================================================================
    // User presets.

    // Where user presets are listed from and saved to.
    void setFolder (const juce::File& newFolder);
    juce::File getFolder() const;

    // The user presets in the folder, by name (numbers in numeric order); other files are not
    // listed.
    juce::Array<juce::File> userPresets() const;

    // Loads a preset file, named after it. Empty when it loaded, else the reason it was refused
    // (a sentence for the user); a refused file changes nothing.
    juce::String load (const juce::File& file);

    // Loads settings under a name as a user preset.
    void loadValues (const PresetValues& values, const juce::String& name);

    // Where a preset of this name is saved: the name made fit for a file name, in the folder.
    struct SaveTarget
    {
        juce::File file;       // none when refused
        juce::String refusal;  // why the name cannot be saved, a sentence for the user
        bool replaces = false; // a preset of that name exists: ask before writing
    };
    SaveTarget targetFor (const juce::String& name) const;

    // Writes the current settings to the file (creating the folder) and makes that preset the
    // current one. Empty when written, else the reason.
    juce::String write (const juce::File& file);

    //==========================================================================
    // The current preset.

    struct Selection
    {
        juce::String name;     // empty when the settings came from elsewhere (a project)
        int factoryIndex = -1; // the program, or -1 for a user preset or no preset
        bool modified = false; // a parameter has moved since the preset loaded
    };
    Selection getSelection() const;

    // The preset before (-1) or after (+1) the current one in menu order: the factory presets,
    // then the user presets of the folder, round at either end. From settings that came from
    // elsewhere (a project, a file outside the folder), +1 goes to the first and -1 to the last.
    // Empty when it loaded, else the reason the user preset it reached was refused.
    juce::String step (int direction);

    //==========================================================================
    // Projects.

    // Writes the program and the current preset (its name and whether it was edited) onto a
    // state being saved.
    void saveInto (juce::ValueTree& state) const;

    // After the parameters have been restored from a state: the program and the preset it
    // names. A state saved before the preset was kept restores as before: a factory preset's
    // settings are that preset again, anything else has no name.
    void restoreFrom (const juce::ValueTree& state);

private:
    // Every parameter's normalised value for these settings, in the parameters' order.
    std::vector<float> normalisedValues (const PresetValues& values) const;
    std::vector<float> currentNormalisedValues() const;
    void applyNormalisedValues (const std::vector<float>& values);
    int factoryIndexMatching (const std::vector<float>& values) const;
    void select (const juce::String& name, int factoryIndex, std::vector<float> values, bool edited = false);

    juce::AudioProcessorValueTreeState& parameters;
    std::vector<juce::RangedAudioParameter*> ordered; // the parameters in the processor's order

    std::atomic<int> currentProgram { 0 };
    mutable juce::CriticalSection lock; // never taken on the audio thread
    juce::File folder;
    juce::String selectedName;
    int selectedFactoryIndex = 0;
    std::vector<float> selectedValues; // normalised, in the parameters' order
    bool selectedEdited = false;       // restored as edited from a preset whose values we lack

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};

} // namespace sorvanta
