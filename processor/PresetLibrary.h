#pragma once

// The preset workflow as the window offers it, without a window: the user presets in a folder
// (listed by name, numbers in numeric order), loading one (or any preset file) with the reasons
// it may be refused, saving the current settings under a name (made fit for a file name, with
// the question whether to replace a file of that name left to the caller), and stepping through
// the factory and user presets in the order the menu lists them. It works on a processor, which
// keeps the selection and its edited state; the preset menu only shows this and asks it.

#include "processor/Presets.h"

namespace sorvanta
{
class SorvantaProcessor;

class PresetLibrary
{
public:
    explicit PresetLibrary (SorvantaProcessor& processor, juce::File folder = PresetFile::defaultFolder());

    // Where user presets are listed from and saved to.
    void setFolder (const juce::File& newFolder) { folder = newFolder; }
    const juce::File& getFolder() const noexcept { return folder; }

    // The user presets in the folder, by name (numbers in numeric order); other files are not
    // listed.
    juce::Array<juce::File> userPresets() const;

    // Loads a preset file as one change for the host. Empty when it loaded, else the reason it
    // was refused (a sentence for the user); a refused file changes nothing.
    juce::String load (const juce::File& file);

    // Chooses a factory preset by program number (out of range: nothing).
    void chooseFactory (int index);

    // Where a preset of this name is saved: the name made fit for a file name, in the folder.
    struct SaveTarget
    {
        juce::File file;      // none when refused
        juce::String refusal; // why the name cannot be saved, a sentence for the user
        bool replaces = false; // a preset of that name exists: ask before writing
    };
    SaveTarget targetFor (const juce::String& name) const;

    // Writes the current settings to the file (creating the folder) and makes that preset the
    // current one. Empty when written, else the reason.
    juce::String write (const juce::File& file);

    // The preset before (-1) or after (+1) the current one in menu order: the factory presets,
    // then the user presets of the folder, round at either end. From settings that came from
    // elsewhere (a project, a file outside the folder), +1 goes to the first and -1 to the last.
    // Empty when it loaded, else the reason the user preset it reached was refused.
    juce::String step (int direction);

private:
    SorvantaProcessor& processor;
    juce::File folder;
};

} // namespace sorvanta
