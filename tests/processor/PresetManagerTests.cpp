// The presets without a window: what the menu lists, loads, saves and steps through, as a user
// of the plug-in sees it (names, files in the folder, the selection shown), on the processor's
// own preset manager.
#include "processor/presets/PresetManager.h"
#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

using namespace sorvanta;

namespace
{
// Ties a processor, its preset manager and a private folder together for one test. The constructor
// body runs once the members exist, clears what an aborted earlier run may have left and only then
// points the manager at the folder.
struct Library
{
    Library()
    {
        folder.deleteRecursively();
        library.setFolder (folder);
    }
    ~Library() { folder.deleteRecursively(); }

    juce::File file (const char* name) const { return folder.getChildFile (juce::String (name) + PresetFile::extension); }

    // Goes the way a user's save does: a name becomes a target, then the target is written. A
    // failed ASSERT leaves only this helper, not the calling test, which runs on.
    void save (const char* name)
    {
        const auto target = library.targetFor (name);
        ASSERT_TRUE (target.refusal.isEmpty()) << target.refusal;
        ASSERT_TRUE (library.write (target.file).isEmpty());
    }

    juce::StringArray listed() const
    {
        // Keeps the order userPresets returns, so tests can check sorting as well as content.
        juce::StringArray names;
        for (const auto& f : library.userPresets())
            names.add (f.getFileNameWithoutExtension());
        return names;
    }

    juce::String shown() const
    {
        const auto selection = library.getSelection();
        return selection.modified ? selection.name + " *" : selection.name;
    }

    void setDepth (float value) { processor.parameters.getParameter (ParamID::depth)->setValueNotifyingHost (value); }
    float depth() const { return processor.parameters.getRawParameterValue (ParamID::depth)->load(); }

    // One folder per test: ctest runs them side by side.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile (juce::String ("sorvanta-library-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Must stay declared before the reference below, which is bound by calling into this object.
    SorvantaProcessor processor;
    PresetManager& library = processor.getPresetManager();
};
} // namespace

TEST (PresetManager, ListsPresetFilesByNameWithNumbersInOrder)
{
    Library l;
    EXPECT_TRUE (l.library.userPresets().isEmpty()) << "no folder yet";
    for (const auto* name : { "b", "A", "10 x", "2 x" })
        l.save (name);
    // Lacks the preset extension and so must not be listed.
    l.folder.getChildFile ("notes.txt").replaceWithText ("not a preset");
    // Digits compare as numbers, 2 before 10, and letters without regard to case.
    EXPECT_EQ (l.listed(), juce::StringArray ({ "2 x", "10 x", "A", "b" }));
}

TEST (PresetManager, SavesUnderALegalNameAndSaysWhenOneExists)
{
    Library l;
    l.setDepth (0.3f);
    // The outer spaces, the colon and the question mark are dropped, leaving "Slow Room".
    auto target = l.library.targetFor ("  Slow: Room?  ");
    EXPECT_TRUE (target.refusal.isEmpty());
    EXPECT_FALSE (target.replaces);
    EXPECT_EQ (target.file.getParentDirectory(), l.folder);
    EXPECT_EQ (target.file.getFileName(), juce::String ("Slow Room") + PresetFile::extension);
    EXPECT_TRUE (l.library.write (target.file).isEmpty());
    EXPECT_TRUE (target.file.existsAsFile()) << "the folder is made on the way";
    // Writing a file also makes it the current selection, with no separate load.
    EXPECT_EQ (l.shown(), "Slow Room");

    // The same name again: the caller is to ask first; writing replaces the file's settings.
    target = l.library.targetFor ("Slow Room");
    EXPECT_TRUE (target.replaces);
    l.setDepth (0.9f);
    EXPECT_TRUE (l.library.write (target.file).isEmpty());
    // Moves the depth away from the 0.9 just written, so that the value found after loading must
    // come from the file.
    l.setDepth (0.1f);
    EXPECT_TRUE (l.library.load (target.file).isEmpty());
    EXPECT_NEAR (l.depth(), 0.9f, 1.0e-6f);
    EXPECT_EQ (l.listed(), juce::StringArray ({ "Slow Room" }));
}

TEST (PresetManager, RefusesNamesThatCannotBeFilesAndFilesThatAreNotPresets)
{
    Library l;
    for (const auto* name : { "", "   ", "...", ".hidden", "///" })
    {
        const auto target = l.library.targetFor (name);
        EXPECT_TRUE (target.refusal.isNotEmpty()) << '"' << name << '"';
        // A refused name comes with an empty file, leaving the caller no path to write to.
        EXPECT_EQ (target.file, juce::File()) << '"' << name << '"';
    }

    l.save ("Kept");
    ASSERT_TRUE (l.folder.createDirectory());
    // The depth "lots" is not a number.
    l.file ("Broken").replaceWithText ("<PARAMETERS><PARAM id=\"Depth\" value=\"lots\"/></PARAMETERS>");
    l.setDepth (0.25f);
    const auto refusal = l.library.load (l.file ("Broken"));
    EXPECT_TRUE (refusal.startsWith ("\"Broken" + juce::String (PresetFile::extension) + "\" was not loaded.")) << refusal;
    EXPECT_NEAR (l.depth(), 0.25f, 1.0e-6f) << "a refused file changes nothing";
    // The star comes from moving the depth after "Kept" was saved; the failed load keeps both the
    // name and the mark.
    EXPECT_EQ (l.shown(), "Kept *");
}

TEST (PresetManager, LoadingAFileOrChoosingAProgramIsWhatTheHostAndTheMenuShow)
{
    Library l;
    l.library.chooseFactory (3);
    EXPECT_EQ (l.processor.getCurrentProgram(), 3);
    EXPECT_EQ (l.shown(), "Light Ripple");
    l.setDepth (0.01f);
    EXPECT_EQ (l.shown(), "Light Ripple *");

    l.library.chooseFactory (numFactoryPresets); // past the last: nothing
    EXPECT_EQ (l.shown(), "Light Ripple *");

    l.save ("Mine");
    // Leaves "Mine" first, so that loading it has a selection and settings to replace.
    l.library.chooseFactory (0);
    EXPECT_TRUE (l.library.load (l.file ("Mine")).isEmpty());
    EXPECT_EQ (l.shown(), "Mine");
    EXPECT_NEAR (l.depth(), 0.01f, 1.0e-6f);
}

TEST (PresetManager, StepsThroughFactoryThenUserPresetsInMenuOrderAndRoundTheEnds)
{
    Library l;
    // Saved in reverse order to show that stepping follows the sorted list, not the order of
    // creation.
    for (const auto* name : { "Zed", "Alpha" })
        l.save (name);

    l.library.chooseFactory (10);
    // Starting at index 10, the first step reaches the last factory preset, 11; the user presets
    // follow, and after "Zed" the list wraps to factory preset 0.
    const char* forward[] = { "Far Hall", "Alpha", "Zed", "Glass Shimmer", "Tight Bass" };
    for (const auto* name : forward)
    {
        EXPECT_TRUE (l.library.step (+1).isEmpty());
        EXPECT_EQ (l.shown(), name);
    }
    const char* back[] = { "Glass Shimmer", "Zed", "Alpha", "Far Hall" };
    for (const auto* name : back)
    {
        EXPECT_TRUE (l.library.step (-1).isEmpty());
        EXPECT_EQ (l.shown(), name);
    }
    // Stepping back onto "Far Hall" sets the host's program as well, since it is a factory preset.
    EXPECT_EQ (l.processor.getCurrentProgram(), 11);
}
