#include "editor/PresetMenu.h"

#include "editor/AccessibleButtons.h"
#include "processor/Parameters.h"

#include <algorithm>

namespace sorvanta
{
PresetMenu::PresetMenu (PresetManager& presetsToShow)
    : presets (presetsToShow)
{
    getProperties().set ("wideButton", true);
    getProperties().set ("menuArrow", true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setTitle ("Preset");
    setDescription ("Chooses a factory or user preset, saves the settings as a preset, or loads a preset file.");
    refresh();
}

// An open menu closes itself when its button goes, and its answer checks the button is there.
PresetMenu::~PresetMenu() = default;

juce::String PresetMenu::textFor (const juce::String& presetName, bool modified)
{
    if (presetName.isEmpty())
        return "Custom";
    return modified ? presetName + " *" : presetName;
}

void PresetMenu::refresh()
{
    const auto selection = presets.getSelection();
    const auto shown = textFor (selection.name, selection.modified);
    if (shown == getButtonText())
        return;

    setButtonText (shown);
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

juce::PopupMenu PresetMenu::createMenu()
{
    const auto selection = presets.getSelection();
    juce::PopupMenu menu;

    // The factory presets in program order, under the name of their model.
    int shownModel = -1;
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& preset = factoryPresets()[(size_t) i];
        if (modelIndex (preset.model) != shownModel)
        {
            shownModel = modelIndex (preset.model);
            menu.addSectionHeader (modelLabels[shownModel]);
        }
        menu.addItem (firstFactoryItem + i, PresetManager::factoryName (i), true, selection.factoryIndex == i);
    }

    menu.addSectionHeader ("User presets");
    listedUserPresets = presets.userPresets();
    if (listedUserPresets.isEmpty())
        menu.addItem (noUserPresetsItem, "None saved yet", false);
    for (int i = 0; i < listedUserPresets.size(); ++i)
    {
        const auto name = listedUserPresets[i].getFileNameWithoutExtension();
        menu.addItem (firstUserItem + i, name, true, selection.factoryIndex < 0 && selection.name == name);
    }

    menu.addSeparator();
    menu.addItem (saveItem, "Save preset...");
    menu.addItem (loadFromFileItem, "Load preset from file...");
    return menu;
}

void PresetMenu::showMenu()
{
    juce::Component::SafePointer<PresetMenu> safe (this);
    const int itemHeight = std::max (16, juce::roundToInt (0.7f * (float) getHeight()));
    createMenu().showMenuAsync (juce::PopupMenu::Options()
                                    .withTargetComponent (this)
                                    .withMinimumWidth (getWidth())
                                    .withStandardItemHeight (itemHeight),
                                [safe] (int result)
                                {
                                    if (safe != nullptr && result != 0)
                                        safe->itemChosen (result);
                                });
}

void PresetMenu::itemChosen (int itemId)
{
    if (itemId == saveItem)
        askForNameAndSave();
    else if (itemId == loadFromFileItem)
        chooseFileToLoad();
    else if (itemId >= firstUserItem)
    {
        if (juce::isPositiveAndBelow (itemId - firstUserItem, listedUserPresets.size()))
            loadPresetFile (listedUserPresets[itemId - firstUserItem]);
    }
    else if (juce::isPositiveAndBelow (itemId - firstFactoryItem, numFactoryPresets))
    {
        presets.chooseFactory (itemId - firstFactoryItem);
        refresh();
    }
}

void PresetMenu::loadPresetFile (const juce::File& file)
{
    const auto refusal = presets.load (file);
    if (refusal.isNotEmpty())
    {
        showNotice ("Preset not loaded", refusal);
        return;
    }
    refresh();
}

void PresetMenu::stepPreset (int direction)
{
    const auto refusal = presets.step (direction);
    if (refusal.isNotEmpty())
        showNotice ("Preset not loaded", refusal);
    refresh();
}

void PresetMenu::savePreset (const juce::String& name)
{
    if (name.trim().isEmpty())
        return;

    const auto target = presets.targetFor (name);
    if (target.refusal.isNotEmpty())
    {
        showNotice ("Preset not saved", target.refusal);
        return;
    }

    const auto file = target.file;
    if (! target.replaces)
    {
        writePreset (file);
        return;
    }
    const auto fileName = file.getFileNameWithoutExtension();

    juce::Component::SafePointer<PresetMenu> safe (this);
    showPrompt ("Replace preset?", "A preset named \"" + fileName + "\" exists. Replace it with the current settings?",
                { "Replace", "Cancel" }, std::nullopt,
                [safe, file] (int button, const juce::String&)
                {
                    if (safe != nullptr && button == 0)
                        safe->writePreset (file);
                });
}

void PresetMenu::writePreset (const juce::File& file)
{
    const auto problem = presets.write (file);
    if (problem.isNotEmpty())
    {
        showNotice ("Preset not saved", problem);
        return;
    }
    refresh();
}

void PresetMenu::askForNameAndSave()
{
    // A user preset's name is offered for saving it again; a factory preset's is not.
    const auto selection = presets.getSelection();
    juce::Component::SafePointer<PresetMenu> safe (this);
    showPrompt ("Save preset", "Name of the preset:", { "Save", "Cancel" },
                selection.factoryIndex < 0 ? selection.name : juce::String(),
                [safe] (int button, const juce::String& name)
                {
                    if (safe != nullptr && button == 0)
                        safe->savePreset (name);
                });
}

void PresetMenu::chooseFileToLoad()
{
    const auto& folder = presets.getFolder();
    const auto start = folder.isDirectory() ? folder : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    chooser = std::make_unique<juce::FileChooser> ("Load a Sorvanta preset", start,
                                                   juce::String ("*") + PresetFile::extension);
    juce::Component::SafePointer<PresetMenu> safe (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe] (const juce::FileChooser& chosen)
                          {
                              const auto file = chosen.getResult();
                              if (safe != nullptr && file != juce::File())
                                  safe->loadPresetFile (file);
                          });
}

void PresetMenu::showPrompt (const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
                             std::optional<juce::String> fieldText, PresetPrompt::Done onDone)
{
    if (prompt != nullptr)
        prompt->press (prompt->getButton (1) != nullptr ? 1 : 0); // the question before is dropped

    prompt = std::make_unique<PresetPrompt> (title, message, buttons, std::move (fieldText),
                                             [this, onDone = std::move (onDone)] (int button, const juce::String& answer)
                                             {
                                                 const bool hadKeys = prompt != nullptr && prompt->hasKeyboardFocus (true);
                                                 if (prompt != nullptr)
                                                 {
                                                     prompt->setVisible (false);
                                                     if (auto* parent = prompt->getParentComponent())
                                                         parent->removeChildComponent (prompt.get());
                                                 }
                                                 answeredPrompt = std::move (prompt);
                                                 if (hadKeys && isShowing())
                                                     grabKeyboardFocus();
                                                 onDone (button, answer);
                                             });

    if (auto* parent = getParentComponent())
    {
        parent->addAndMakeVisible (*prompt);
        if (prompt->isShowing())
        {
            if (auto* field = prompt->getField())
                field->grabKeyboardFocus();
            else
                prompt->getButton (0)->grabKeyboardFocus();
        }
    }
}

void PresetMenu::showNotice (const juce::String& title, const juce::String& message)
{
    showPrompt (title, message, { "OK" }, std::nullopt, [] (int, const juce::String&) {});
}

bool PresetMenu::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled() || ! isPressKey (key))
        return false;

    showMenu();
    return true;
}

void PresetMenu::clicked()
{
    showMenu();
}

std::unique_ptr<juce::AccessibilityHandler> PresetMenu::createAccessibilityHandler()
{
    return createMenuButtonAccessibility (*this, [this] { showMenu(); });
}

} // namespace sorvanta
