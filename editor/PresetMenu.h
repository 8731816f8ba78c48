#pragma once

#include "editor/PresetPrompt.h"
#include "processor/presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace sorvanta
{
// The preset button in the window's header: it shows the name of the preset last loaded
// (factory or user), marked with an asterisk once a parameter has moved away from it, and opens
// a menu with the factory presets, the user presets found in the presets folder, "Save
// preset..." and "Load preset from file...".
//
// User presets are files of their own (see PresetFile). Saving asks for a name and writes the
// file into the folder, creating it, and asks before replacing a file of that name; loading a
// file that is damaged or not a preset of ours says why and changes nothing. Every load is one
// change for the host. What the presets are, and what loading, saving and stepping do, is the
// processor's PresetManager; this only shows it and asks it.
//
// Keyboard and assistive technology: it takes the focus from Tab, Return or Space opens the
// menu, and it reads as a combo box whose value is the text it shows.
class PresetMenu final : public juce::TextButton
{
public:
    explicit PresetMenu (PresetManager& presets);
    ~PresetMenu() override;

    // Shows the current preset's name; the window calls it from its poll.
    void refresh();

    // The text shown for a preset: its name, with " *" once modified; "Custom" for settings
    // that came from elsewhere (a project).
    static juce::String textFor (const juce::String& presetName, bool modified);

    // The menu as it opens now, and what choosing each item does.
    enum ItemIds
    {
        saveItem = 1,
        loadFromFileItem = 2,
        noUserPresetsItem = 3,
        firstFactoryItem = 100,
        firstUserItem = 1000
    };
    juce::PopupMenu createMenu();
    void showMenu();
    void itemChosen (int itemId);

    // Loads a user preset file, or shows why it is refused.
    void loadPresetFile (const juce::File& file);

    // Saves the current settings as a preset of this name in the folder, asking first if one of
    // that name exists. A name is made fit for a file name; one with nothing left is refused.
    void savePreset (const juce::String& name);

    // Loads the preset before (-1) or after (+1) the current one in menu order (see
    // PresetManager::step), or shows why it is refused.
    void stepPreset (int direction);

    // Asks for a name, then saves (see savePreset).
    void askForNameAndSave();

    // Asks for a file anywhere, then loads it (see loadPresetFile).
    void chooseFileToLoad();

    // The question or notice showing, if any.
    PresetPrompt* getPrompt() const noexcept { return prompt.get(); }

    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    using juce::TextButton::clicked;
    void clicked() override;
    void showPrompt (const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
                     std::optional<juce::String> field, PresetPrompt::Done onDone);
    void showNotice (const juce::String& title, const juce::String& message);
    void writePreset (const juce::File& file);

    PresetManager& presets;
    juce::Array<juce::File> listedUserPresets; // as the menu last opened lists them
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<PresetPrompt> prompt;
    std::unique_ptr<PresetPrompt> answeredPrompt; // kept until the next one: it may still be on the stack

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenu)
};

} // namespace sorvanta
