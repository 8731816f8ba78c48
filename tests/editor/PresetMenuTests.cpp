// The preset menu in the window's header: what it shows, what its menu holds, and saving and
// loading user presets, as the user and the host see them.
#include "EditorTestSupport.h"

#include "processor/presets/PresetFile.h"

using namespace sorvanta;
using sorvanta::testing::OpenEditor;

namespace
{
// The editor with its user presets in a folder of the test's own (not yet made).
struct PresetWindow
{
    // Points the manager at the test's own folder before the test touches the menu, so listing,
    // saving and stepping never see the user's real presets. `folder` is only a path at this
    // point; the first test that lists presets relies on it not existing yet.
    PresetWindow() { open.processor.getPresetManager().setFolder (folder); }
    // Deleting `scratch` takes the `Presets` folder inside it along. This body runs before the
    // members are destroyed, so the editor and processor are still alive while the files go.
    ~PresetWindow() { scratch.deleteRecursively(); }

    PresetMenu& menu() { return open.probe().presetMenu(); }
    juce::File presetFile (const juce::String& name) const { return folder.getChildFile (name + PresetFile::extension); }

    // The prompt showing in the window, if any.
    PresetPrompt* prompt()
    {
        auto* p = menu().getPrompt();
        // Null means that nothing shows, even if the menu still holds a prompt object. The tests
        // rely on this to check that an answer really closed the prompt.
        return p != nullptr && p->getParentComponent() == open.editor.get() && p->isVisible() ? p : nullptr;
    }

    // Normalised values in the host's parameter order, so two snapshots taken at different times
    // can be compared element by element.
    std::vector<float> values()
    {
        std::vector<float> result;
        for (auto* p : open.processor.getParameters())
            result.push_back (p->getValue());
        return result;
    }

    // `createTempFile` only picks an unused name and creates nothing. The order of these members
    // matters: `folder` is built from `scratch`, and both must be ready before the constructor
    // body uses them.
    const juce::File scratch = juce::File::createTempFile ("presets");
    const juce::File folder = scratch.getChildFile ("Presets");
    OpenEditor open;
};

// The parts of a popup row that the user can see or choose by, as a plain value, so a whole menu
// can be compared with an expected list in one check.
struct Item
{
    int id;
    juce::String text;
    bool enabled, ticked, header;

    bool operator== (const Item& other) const
    {
        return id == other.id && text == other.text && enabled == other.enabled && ticked == other.ticked && header == other.header;
    }
};

// GoogleTest prints rows with this when two lists differ. The row shown for an empty folder reads
// as its id followed by "None saved yet" in quotes and the word disabled.
std::ostream& operator<< (std::ostream& os, const Item& item)
{
    return os << item.id << " \"" << item.text << "\"" << (item.enabled ? "" : " disabled") << (item.ticked ? " ticked" : "")
              << (item.header ? " header" : "");
}

// The menu's rows; separators read as id 0 with no text.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // The iterator stays on the top level by default, so a submenu would appear as one row without
    // its contents.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSectionHeader });
    }
    return items;
}

// What the host is told: gesture begins, changes and ends, in order.
struct HostRecord final : juce::AudioProcessorListener
{
    explicit HostRecord (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecord() override { processor.removeListener (this); }

    // The new value is dropped: the record checks which parameters are reported and in what order,
    // while the tests read the values themselves.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override { events.push_back ("change " + juce::String (i)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { events.push_back ("begin " + juce::String (i)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { events.push_back ("end " + juce::String (i)); }

    // The events of a preset load that the host can treat as a single step: all gestures open,
    // then all values change, then all gestures close. With two parameters that is begin 0, begin
    // 1, change 0, change 1, end 0, end 1. Every parameter appears once, whether or not its value
    // differs, so a skipped or repeated notification fails the comparison.
    std::vector<juce::String> oneChangeSet() const
    {
        std::vector<juce::String> expected;
        for (const auto* step : { "begin ", "change ", "end " })
            for (int i = 0; i < processor.getParameters().size(); ++i)
                expected.push_back (step + juce::String (i));
        return expected;
    }

    juce::AudioProcessor& processor;
    std::vector<juce::String> events;
};
} // namespace

TEST (PresetMenu, ShowsThePresetMarkedOnceAParameterMoves)
{
    PresetWindow window;
    auto& menu = window.menu();
    auto probe = window.open.probe();
    EXPECT_EQ (menu.getButtonText(), "Glass Shimmer");

    // The button follows a host's parameter change at the next poll, so the text is read only
    // after polling.
    window.open.hostSets (ParamID::depth, 0.2f);
    probe.poll();
    EXPECT_EQ (menu.getButtonText(), "Glass Shimmer *");

    // The host chooses a program: shown at the next poll.
    window.open.processor.setCurrentProgram (3);
    probe.poll();
    EXPECT_EQ (menu.getButtonText(), "Light Ripple");

    // A project saved with the preset edited reopens as that preset, edited.
    juce::MemoryBlock state;
    window.open.processor.getStateInformation (state);
    // Choosing the program loaded its own depth, so the same 0.2 counts as an edit again. `state`
    // was taken before this and `changed` is taken after it, which gives one project of each kind.
    window.open.hostSets (ParamID::depth, 0.2f);
    juce::MemoryBlock changed;
    window.open.processor.getStateInformation (changed);
    // Restored while the processor is in the edited state, so the marker has to disappear here and
    // come back with `changed` below.
    window.open.processor.setStateInformation (state.getData(), (int) state.getSize());
    probe.poll();
    EXPECT_EQ (menu.getButtonText(), "Light Ripple");
    window.open.processor.setStateInformation (changed.getData(), (int) changed.getSize());
    probe.poll();
    EXPECT_EQ (menu.getButtonText(), "Light Ripple *");

    // A project from before the preset was saved with it, holding no preset's settings.
    auto older = juce::AudioProcessor::getXmlFromBinary (changed.getData(), (int) changed.getSize());
    ASSERT_NE (older, nullptr);
    // Only the two attributes about the preset go; the parameter values stay as they were in
    // `changed`. With the depth at 0.2 they match no preset, so there is no name to show.
    older->removeAttribute ("PresetName");
    older->removeAttribute ("PresetEdited");
    juce::MemoryBlock olderState;
    juce::AudioProcessor::copyXmlToBinary (*older, olderState);
    window.open.processor.setStateInformation (olderState.getData(), (int) olderState.getSize());
    probe.poll();
    EXPECT_EQ (menu.getButtonText(), "Custom");
    // Going back to a state that names its preset shows that "Custom" does not stick.
    window.open.processor.setStateInformation (state.getData(), (int) state.getSize());
    probe.poll();
    EXPECT_EQ (menu.getButtonText(), "Light Ripple");

    // Assistive technology reads the same text as the value of a combo box.
    const auto handler = menu.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::comboBox);
    EXPECT_EQ (handler->getTitle(), "Preset");
    EXPECT_TRUE (handler->getDescription().isNotEmpty());
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "Light Ripple");
    // The value can be read but not typed or set; choosing goes through the menu, which is why the
    // showMenu action must be offered too.
    EXPECT_TRUE (handler->getValueInterface()->isReadOnly());
    EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::showMenu));
}

TEST (PresetMenu, ListsFactoryPresetsByModelThenUserPresetsThenSaveAndLoad)
{
    PresetWindow window;
    auto& menu = window.menu();
    // A program from the middle of the list, so a tick that merely stayed on the first row would
    // be noticed.
    window.open.processor.setCurrentProgram (2);

    // The factory presets in program order under their model's name, one of them ticked.
    const auto factory = [] (int ticked)
    {
        const auto header = [] (const char* model) { return Item { 0, model, true, false, true }; };
        // The item id is the program number added to `firstFactoryItem`, and headers do not count.
        // "Lush Wide" is therefore `firstFactoryItem` + 2 although it is the fifth row.
        const auto preset = [ticked] (int program, const char* name)
        { return Item { PresetMenu::firstFactoryItem + program, name, true, program == ticked, false }; };
        return std::vector<Item> {
            header ("CEX"),     preset (0, "Glass Shimmer"), preset (1, "Tight Bass"),
            header ("J60"),     preset (2, "Lush Wide"),     preset (3, "Light Ripple"), preset (4, "Tempo Sway"),
            header ("CLONE"),   preset (5, "Deep Warble"),   preset (6, "Old Amber"),    preset (7, "Gentle Double"),
            header ("DIMD"),    preset (8, "Soft Space"),    preset (9, "Mirror Room"),  preset (10, "Wide Air"),
            preset (11, "Far Hall"),
        };
    };
    // The separator before the two commands comes first, read as id 0 with no text.
    const std::vector<Item> tail { { 0, "", true, false, false },
                                   { PresetMenu::saveItem, "Save preset...", true, false, false },
                                   { PresetMenu::loadFromFileItem, "Load preset from file...", true, false, false } };

    // No folder yet.
    auto expected = factory (2);
    expected.push_back ({ 0, "User presets", true, false, true });
    // The section keeps its header even when empty, with a disabled row that cannot be chosen.
    expected.push_back ({ PresetMenu::noUserPresetsItem, "None saved yet", false, false, false });
    expected.insert (expected.end(), tail.begin(), tail.end());
    EXPECT_EQ (itemsOf (menu.createMenu()), expected);

    // Preset files by name, numbers in numeric order; other files are not listed.
    ASSERT_TRUE (window.folder.createDirectory());
    // Written in an order that differs from the expected one. Plain text order would put "10 x"
    // before "2 x", so the names also tell numeric sorting from character sorting.
    for (const auto* name : { "b", "A", "10 x", "2 x" })
        ASSERT_TRUE (PresetFile::write (window.presetFile (name), window.open.processor.parameters));
    window.folder.getChildFile ("notes.txt").replaceWithText ("not a preset");
    // Loading makes "A" the current preset, which moves the tick from the factory section to the
    // user section.
    window.menu().loadPresetFile (window.presetFile ("A"));

    // No program has the number -1, so no factory row is expected to be ticked.
    expected = factory (-1);
    expected.push_back ({ 0, "User presets", true, false, true });
    int n = 0;
    // User ids count up in the listed order, not in the order of writing: "2 x" is
    // `firstUserItem`, "10 x" the next, and "A" is `firstUserItem` + 2.
    for (const auto* name : { "2 x", "10 x", "A", "b" })
        expected.push_back ({ PresetMenu::firstUserItem + n++, name, true, juce::String (name) == "A", false });
    expected.insert (expected.end(), tail.begin(), tail.end());
    EXPECT_EQ (itemsOf (menu.createMenu()), expected);
}

TEST (PresetMenu, ChoosingAFactoryPresetIsOneChangeAndKeepsTheWindowSize)
{
    PresetWindow window;
    auto& menu = window.menu();
    // A size other than the one the window opens with, in the 900 to 350 proportion: 1260 x 350 /
    // 900 = 490. Loading a preset must not bring back another size.
    window.open.editor->setBoundsConstrained ({ 0, 0, 1260, 490 });
    menu.createMenu();

    HostRecord host (window.open.processor);
    menu.itemChosen (PresetMenu::firstFactoryItem + 10);
    // Comparing the whole list also proves that nothing else was reported, before or after the
    // set.
    EXPECT_EQ (host.events, host.oneChangeSet());
    EXPECT_EQ (window.open.processor.getCurrentProgram(), 10);
    EXPECT_EQ (menu.getButtonText(), PresetManager::factoryName (10)) << "shown at once";
    EXPECT_EQ ((int) window.open.raw (ParamID::model), modelIndex (factoryPresets()[10].model));
    EXPECT_EQ ((int) window.open.raw (ParamID::voice), factoryPresets()[10].voice);
    // Both the visible width and the one the processor remembers for the next opening have to
    // survive the choice.
    EXPECT_EQ (window.open.editor->getWidth(), 1260);
    EXPECT_EQ (window.open.processor.getEditorWidth(), 1260);
}

TEST (PresetMenu, SavingAsksForANameAndWritesIntoTheFolderAskingBeforeReplacing)
{
    PresetWindow window;
    auto& menu = window.menu();
    auto& open = window.open;

    // Cancelled: nothing written.
    menu.itemChosen (PresetMenu::saveItem);
    ASSERT_NE (window.prompt(), nullptr);
    EXPECT_EQ (window.prompt()->getBounds(), open.editor->getLocalBounds()) << "over the whole window";
    ASSERT_NE (window.prompt()->getField(), nullptr);
    EXPECT_EQ (window.prompt()->getField()->getText(), "") << "a factory preset's name is not offered";
    // True means that the prompt used the key itself instead of passing it on.
    EXPECT_TRUE (window.prompt()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (window.prompt(), nullptr);
    // Asking for a name must not make the folder; only an actual save does.
    EXPECT_FALSE (window.folder.exists());

    // Saved: the folder is made, the window shows the new preset.
    open.hostSets (ParamID::depth, 0.31f);
    open.hostSets (ParamID::model, 3.0f);
    menu.askForNameAndSave();
    // The blanks around the name are dropped, so the file and the button below both read "Night
    // Drive".
    window.prompt()->getField()->setText ("  Night Drive ");
    // Button 0 confirms. In the question about replacing, further down, 0 is "Replace" and 1 is
    // "Cancel".
    window.prompt()->press (0);
    EXPECT_EQ (window.prompt(), nullptr);
    const auto file = window.presetFile ("Night Drive");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (menu.getButtonText(), "Night Drive");
    const auto saved = PresetFile::read (file, open.processor.parameters);
    // Stops the test here if reading failed, because the lines below look into the values.
    ASSERT_TRUE (saved.values.has_value()) << saved.problem;
    EXPECT_FLOAT_EQ (saved.values->at (ParamID::depth), 0.31f);
    EXPECT_FLOAT_EQ (saved.values->at (ParamID::model), 3.0f);

    // The same name again: asked first; "Cancel" keeps the old file, "Replace" writes the new one.
    open.hostSets (ParamID::depth, 0.77f);
    open.probe().poll();
    EXPECT_EQ (menu.getButtonText(), "Night Drive *");
    // "Cancel" has to come first. It leaves 0.31 in the file and the edit pending, so the second
    // round can still show a change to 0.77. After a replacement both answers would read the same.
    for (const int answer : { 1, 0 })
    {
        menu.askForNameAndSave();
        EXPECT_EQ (window.prompt()->getField()->getText(), "Night Drive") << "a user preset's name is offered";
        window.prompt()->press (0);
        // The first prompt has given way to a second one. The missing text field below tells this
        // question from the request for a name.
        ASSERT_NE (window.prompt(), nullptr);
        EXPECT_EQ (window.prompt()->getField(), nullptr);
        EXPECT_TRUE (window.prompt()->getMessage().contains ("Night Drive"));
        window.prompt()->press (answer);
        EXPECT_EQ (window.prompt(), nullptr);
        const auto now = PresetFile::read (file, open.processor.parameters);
        EXPECT_FLOAT_EQ (now.values->at (ParamID::depth), answer == 0 ? 0.77f : 0.31f);
        EXPECT_EQ (menu.getButtonText(), answer == 0 ? "Night Drive" : "Night Drive *");
    }

    // A name with nothing left for a file name is refused with a notice; an empty one does nothing.
    menu.savePreset ("   ");
    EXPECT_EQ (window.prompt(), nullptr);
    menu.savePreset ("???");
    ASSERT_NE (window.prompt(), nullptr);
    EXPECT_TRUE (window.prompt()->getMessage().contains ("???"));
    window.prompt()->press (0);
    // Still only "Night Drive": neither refused name left a file behind.
    EXPECT_EQ (window.folder.findChildFiles (juce::File::findFiles, false).size(), 1);

    // Saved presets are listed and load by name.
    open.processor.setCurrentProgram (0);
    auto& menuAgain = window.menu();
    const auto items = itemsOf (menuAgain.createMenu());
    ASSERT_TRUE (std::any_of (items.begin(), items.end(), [] (const Item& i) { return i.id == PresetMenu::firstUserItem && i.text == "Night Drive"; }));
    HostRecord host (open.processor);
    // "Night Drive" is the only user preset, so it has the first user id.
    menuAgain.itemChosen (PresetMenu::firstUserItem);
    EXPECT_EQ (host.events, host.oneChangeSet());
    EXPECT_FLOAT_EQ (open.raw (ParamID::depth), 0.77f);
    EXPECT_EQ (open.raw (ParamID::model), 3.0f);
    EXPECT_EQ (menuAgain.getButtonText(), "Night Drive");
}

TEST (PresetMenu, ADamagedOrForeignFileIsRefusedWithItsReasonAndChangesNothing)
{
    PresetWindow window;
    auto& open = window.open;
    open.hostSets (ParamID::depth, 0.42f);
    open.hostSets (ParamID::vintage, 1.0f);
    open.probe().poll();
    // The baseline that each refused file is measured against. It is taken after the poll so that
    // the button text already reflects the two edits above.
    const auto before = window.values();
    const auto shown = window.menu().getButtonText();

    ASSERT_TRUE (window.folder.createDirectory());
    struct Case
    {
        const char* name;
        juce::String text;
    };
    // Each file fails at a different stage: XML cut off in the middle of a tag, well-formed XML of
    // another kind, and the right structure with an unacceptable value. "Broken" has a complete
    // depth of 0.1 before the cut, so a reader that applied values as it went would be caught.
    const Case cases[] = {
        { "Broken", "<?xml version=\"1.0\"?>\n<Parameters>\n<PARAM id=\"Depth\" value=\"0.1\"/>\n<PARAM id=" },
        { "Foreign", "<?xml version=\"1.0\"?>\n<Patch><Cutoff value=\"0.5\"/></Patch>" },
        { "Out of range", "<Parameters><PARAM id=\"Depth\" value=\"7\"/></Parameters>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = window.presetFile (c.name);
        ASSERT_TRUE (file.replaceWithText (c.text));

        // A new record for each case, so one case's events cannot hide in another's. Being empty
        // means that not even a gesture was begun, so the file is judged before the host hears
        // anything.
        HostRecord host (open.processor);
        window.menu().loadPresetFile (file);
        EXPECT_TRUE (host.events.empty());
        EXPECT_EQ (window.values(), before);
        open.probe().poll();
        EXPECT_EQ (window.menu().getButtonText(), shown);

        ASSERT_NE (window.prompt(), nullptr);
        EXPECT_TRUE (window.prompt()->getMessage().contains (file.getFileName()));
        EXPECT_EQ (window.prompt()->getField(), nullptr);
        // A notice has no field and one way out, so Return closes it as its button does.
        EXPECT_TRUE (window.prompt()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (window.prompt(), nullptr);
    }

    // A file that is gone by the time it is chosen from the menu.
    window.menu().createMenu();
    window.presetFile ("Broken").deleteFile();
    window.menu().itemChosen (PresetMenu::firstUserItem);
    ASSERT_NE (window.prompt(), nullptr);
    window.prompt()->press (0);
    EXPECT_EQ (window.values(), before);
}

// The buttons beside the menu step through the presets in the menu's order, from the keyboard
// as from a click, and show a preset that cannot be loaded as a notice.
TEST (PresetMenu, StepButtonsGoThroughTheMenusPresetsInOrder)
{
    PresetWindow window;
    auto probe = window.open.probe();
    // The only user preset, so the ring to step through is the twelve factory presets followed by
    // "Mine", then back to the first.
    ASSERT_TRUE (PresetFile::write (window.presetFile ("Mine"), window.open.processor.parameters));
    // Program 11 is the last factory preset, one step before the user presets, so a few steps
    // cross both the border between the sections and the end of the list.
    window.open.processor.setCurrentProgram (11);

    const juce::KeyPress returnKey (juce::KeyPress::returnKey), space (juce::KeyPress::spaceKey);
    EXPECT_TRUE (probe.nextPresetButton().keyPressed (returnKey));
    EXPECT_EQ (window.menu().getButtonText(), "Mine");
    EXPECT_TRUE (probe.nextPresetButton().keyPressed (space));
    EXPECT_EQ (window.menu().getButtonText(), "Glass Shimmer") << "round the end";
    EXPECT_TRUE (probe.previousPresetButton().keyPressed (returnKey));
    EXPECT_EQ (window.menu().getButtonText(), "Mine");
    EXPECT_TRUE (probe.previousPresetButton().keyPressed (returnKey));
    EXPECT_EQ (window.menu().getButtonText(), "Far Hall");
    // Stepping back onto a factory preset also selects its program, so the host's view agrees with
    // the button.
    EXPECT_EQ (window.open.processor.getCurrentProgram(), 11);

    // Spoils the contents but keeps the name, so the preset is still next in line. The step is
    // tried, refused with a notice, and the position stays on "Far Hall".
    window.presetFile ("Mine").replaceWithText ("not a preset");
    EXPECT_TRUE (probe.nextPresetButton().keyPressed (returnKey));
    ASSERT_NE (window.prompt(), nullptr);
    EXPECT_TRUE (window.prompt()->getMessage().startsWith ("\"Mine" + juce::String (PresetFile::extension) + "\" was not loaded."));
    EXPECT_EQ (window.menu().getButtonText(), "Far Hall") << "nothing changed";
}
