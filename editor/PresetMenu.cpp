#include "editor/PresetMenu.h"

#include "editor/AccessibleButtons.h"
#include "processor/Presets.h"
#include "processor/SorvantaProcessor.h"

#include <algorithm>

namespace sorvanta
{
//==============================================================================
PresetPrompt::PresetPrompt (const juce::String& titleText, const juce::String& messageText,
                            const juce::StringArray& buttonTexts, std::optional<juce::String> fieldText, Done done)
    : onDone (std::move (done))
{
    setTitle (titleText);
    setDescription (messageText);
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    title.setText (titleText, juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, juce::Colour (0xFF96CDFF));
    title.setAccessible (false); // the prompt itself carries the title
    addAndMakeVisible (title);

    message.setText (messageText, juce::dontSendNotification);
    message.setJustificationType (juce::Justification::centred);
    message.setColour (juce::Label::textColourId, juce::Colour (0xFFFAFBFB));
    addAndMakeVisible (message);

    if (fieldText)
    {
        field = std::make_unique<juce::TextEditor>();
        field->setText (*fieldText, false);
        field->setTitle ("Preset name");
        field->setSelectAllWhenFocused (true);
        field->onReturnKey = [this] { press (0); };
        field->onEscapeKey = [this] { press (buttons.size() - 1); };
        addAndMakeVisible (*field);
    }

    for (int i = 0; i < buttonTexts.size(); ++i)
    {
        auto* button = buttons.add (std::make_unique<juce::TextButton> (buttonTexts[i]));
        button->getProperties().set ("wideButton", true);
        button->setWantsKeyboardFocus (true);
        button->onClick = [this, i] { press (i); };
        addAndMakeVisible (button);
    }
}

void PresetPrompt::press (int index)
{
    if (onDone == nullptr || ! juce::isPositiveAndBelow (index, buttons.size()))
        return;

    // Once only: the answer may remove this prompt from the window.
    auto done = std::move (onDone);
    onDone = nullptr;
    done (index, field != nullptr ? field->getText() : juce::String());
}

bool PresetPrompt::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress (juce::KeyPress::returnKey))
        press (0);
    else if (key == juce::KeyPress (juce::KeyPress::escapeKey))
        press (buttons.size() - 1);
    else
        return false;
    return true;
}

juce::Rectangle<int> PresetPrompt::box() const
{
    const float unit = (float) getWidth() / 900.0f;
    const int w = juce::roundToInt (420.0f * unit);
    const int h = juce::roundToInt ((field != nullptr ? 200.0f : 160.0f) * unit);
    return getLocalBounds().withSizeKeepingCentre (w, h);
}

void PresetPrompt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.45f));
    const auto area = box().toFloat();
    const float corner = 10.0f * (float) getWidth() / 900.0f;
    g.setColour (findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (area, corner);
    g.setColour (findColour (juce::AlertWindow::outlineColourId).withAlpha (0.6f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}

void PresetPrompt::resized()
{
    const float unit = (float) getWidth() / 900.0f;
    const auto scaled = [unit] (float x) { return juce::roundToInt (x * unit); };

    auto area = box().reduced (scaled (20.0f), scaled (14.0f));
    title.setBounds (area.removeFromTop (scaled (26.0f)));
    message.setBounds (area.removeFromTop (scaled (44.0f)));
    if (field != nullptr)
        field->setBounds (area.removeFromTop (scaled (30.0f)).reduced (scaled (20.0f), 0));

    auto row = area.removeFromBottom (scaled (33.0f));
    const int buttonWidth = scaled (110.0f), spacing = scaled (16.0f);
    const int rowWidth = buttons.size() * buttonWidth + (buttons.size() - 1) * spacing;
    row = row.withSizeKeepingCentre (rowWidth, row.getHeight());
    for (auto* button : buttons)
    {
        button->setBounds (row.removeFromLeft (buttonWidth));
        row.removeFromLeft (spacing);
    }

    if (field != nullptr)
        field->setFont (juce::Font (juce::FontOptions (16.0f * unit)));
}

std::unique_ptr<juce::AccessibilityHandler> PresetPrompt::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::dialogWindow);
}

void PresetPrompt::parentHierarchyChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

//==============================================================================
namespace
{
    // A button that opens a list of choices and shows the chosen one: a combo box to assistive
    // technology, with the shown text as its value.
    class PresetMenuAccessibility final : public juce::AccessibilityHandler
    {
    public:
        explicit PresetMenuAccessibility (PresetMenu& menuToUse)
            : juce::AccessibilityHandler (menuToUse, juce::AccessibilityRole::comboBox,
                                          juce::AccessibilityActions()
                                              .addAction (juce::AccessibilityActionType::press, [&menuToUse] { menuToUse.showMenu(); })
                                              .addAction (juce::AccessibilityActionType::showMenu, [&menuToUse] { menuToUse.showMenu(); }),
                                          Interfaces { std::make_unique<ShownText> (menuToUse) })
        {
        }

    private:
        class ShownText final : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit ShownText (PresetMenu& m) : menu (m) {}
            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return menu.getButtonText(); }
            void setValueAsString (const juce::String&) override {}

        private:
            PresetMenu& menu;
        };
    };
}

PresetMenu::PresetMenu (SorvantaProcessor& processorToUse)
    : processor (processorToUse), library (processorToUse)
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

void PresetMenu::setFolder (const juce::File& newFolder)
{
    library.setFolder (newFolder);
}

juce::String PresetMenu::textFor (const juce::String& presetName, bool modified)
{
    if (presetName.isEmpty())
        return "Custom";
    return modified ? presetName + " *" : presetName;
}

void PresetMenu::refresh()
{
    const auto selection = processor.getPresetSelection();
    const auto shown = textFor (selection.name, selection.modified);
    if (shown == getButtonText())
        return;

    setButtonText (shown);
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

juce::Array<juce::File> PresetMenu::findUserPresets() const
{
    return library.userPresets();
}

juce::PopupMenu PresetMenu::createMenu()
{
    const auto selection = processor.getPresetSelection();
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
        menu.addItem (firstFactoryItem + i, presetName (preset), true, selection.factoryIndex == i);
    }

    menu.addSectionHeader ("User presets");
    listedUserPresets = findUserPresets();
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
        library.chooseFactory (itemId - firstFactoryItem);
        refresh();
    }
}

void PresetMenu::loadPresetFile (const juce::File& file)
{
    const auto refusal = library.load (file);
    if (refusal.isNotEmpty())
    {
        showNotice ("Preset not loaded", refusal);
        return;
    }
    refresh();
}

void PresetMenu::stepPreset (int direction)
{
    const auto refusal = library.step (direction);
    if (refusal.isNotEmpty())
        showNotice ("Preset not loaded", refusal);
    refresh();
}

void PresetMenu::savePreset (const juce::String& name)
{
    if (name.trim().isEmpty())
        return;

    const auto target = library.targetFor (name);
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
    const auto problem = library.write (file);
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
    const auto selection = processor.getPresetSelection();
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
    const auto& folder = library.getFolder();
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
    return std::make_unique<PresetMenuAccessibility> (*this);
}

} // namespace sorvanta
