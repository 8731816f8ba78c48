// The factory presets as programs, user preset files, and what loading either does to the
// parameters, to what a host is told and to the saved state.
#include "processor/presets/PresetFile.h"
#include "processor/SavedState.h"
#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

#include <set>

using namespace sorvanta;

namespace
{
// Reads the parameter in its own units, for example 2 for the third model, not the 0 to 1 value
// that hosts use.
float raw (SorvantaProcessor& p, const juce::String& id) { return p.parameters.getRawParameterValue (id)->load(); }

// Takes a value in the parameter's own units and sends it the way a host or control would. The
// conversion is needed because the setter expects 0 to 1: Model 2 becomes 2/3.
void setPlain (SorvantaProcessor& p, const char* id, float plain)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

// Every parameter away from its default and from every preset.
void makeDistinct (SorvantaProcessor& p)
{
    // Tests call this before loading or restoring, so that a setting the load leaves out shows up
    // as a wrong value instead of passing by chance. A new parameter needs a line here to get the
    // same protection.
    setPlain (p, ParamID::on, 0.0f);
    setPlain (p, ParamID::model, 2.0f);
    setPlain (p, ParamID::voice, 2.0f);
    setPlain (p, ParamID::depth, 0.93f);
    setPlain (p, ParamID::speed, 0.07f);
    setPlain (p, ParamID::sync, 1.0f);
    setPlain (p, ParamID::vintage, 1.0f);
    setPlain (p, ParamID::mix, 0.37f);
}

std::vector<float> plainValues (SorvantaProcessor& p)
{
    // Values follow the processor's parameter order, so the results for two processors can be
    // compared directly with ==.
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (raw (p, dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID()));
    return values;
}

// Each parameter the processor has holds the value the preset names for it.
void expectPresetValues (SorvantaProcessor& p, const PresetValues& values, const std::string& what)
{
    // Names without a matching parameter are skipped, so this check alone does not show that a
    // preset covers each parameter; NameEveryParameterWithinItsRange does that.
    for (const auto& [id, value] : values)
        if (p.parameters.getParameter (id) != nullptr)
        {
            EXPECT_FLOAT_EQ (raw (p, id), value) << what << ": " << id;
        }
}

// What the host is told, in order: "begin", "change" and "end" with the parameter's index.
struct HostRecord final : juce::AudioProcessorListener
{
    // Listens from construction to destruction, so it has to be created after the setup whose
    // events should not count, and the processor has to outlive it.
    explicit HostRecord (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecord() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ("change " + juce::String (index)); }
    // Other kinds of change arrive through this callback too; just those flagged as a program
    // change are counted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { programChanges += details.programChanged ? 1 : 0; }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ("end " + juce::String (index)); }

    // One change set: a gesture opens on every parameter, each changes once, every gesture closes.
    std::vector<juce::String> oneChangeSet() const
    {
        // With 8 parameters this gives 24 events: begin 0 to 7, change 0 to 7, end 0 to 7.
        // Comparing whole sequences catches a gesture that closes before the last change as well
        // as a parameter sent twice.
        std::vector<juce::String> expected;
        const int n = processor.getParameters().size();
        for (const auto* step : { "begin ", "change ", "end " })
            for (int i = 0; i < n; ++i)
                expected.push_back (step + juce::String (i));
        return expected;
    }

    juce::AudioProcessor& processor;
    std::vector<juce::String> events;
    int programChanges = 0;
};

// A folder of its own under the system's temporary folder, removed with everything in it.
struct ScratchFolder
{
    // The member below supplies an unused name without creating anything on disk, so the folder
    // has to be made here.
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
    const juce::File folder = juce::File::createTempFile ("presets");
};

juce::MemoryBlock textBlock (const juce::String& text)
{
    // The byte count leaves out the terminating zero. Including it would put a zero byte into each
    // text, which is one of the faults the parser is expected to refuse.
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// A preset file's text with these entries.
juce::String presetText (const juce::String& entries, const juce::String& root = "Parameters")
{
    // The root name can be replaced so that a test can build a well-formed document that is not a
    // preset.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n" + entries + "\n</" + root + ">\n";
}
} // namespace

// Names reach hosts through every format's own text: a VST3 program list (128 UTF-16 units),
// an LV2 manifest's string literals, menus. Safe everywhere means printable, no quote or
// backslash, well-formed UTF-8, distinct and short enough for a host's program field.
TEST (FactoryPresets, NamesAreSafeInEveryFormat)
{
    std::set<std::string> seen;
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        // Works on the raw bytes, because the encoding check and the character checks below
        // concern what is stored, not what a string class makes of it.
        const std::string name (factoryPresets()[(size_t) i].name);
        SCOPED_TRACE (name);
        EXPECT_FALSE (name.empty());
        EXPECT_LE (PresetManager::factoryName (i).length(), 20);
        EXPECT_TRUE (SavedState::isWellFormedUtf8 (name.data(), (int) name.size()));
        // Trimming must change nothing, so a name has no spaces at either end.
        EXPECT_EQ (PresetManager::factoryName (i).trim(), PresetManager::factoryName (i));
        for (const char character : name)
        {
            // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and
            // would fail the control character check; unsigned, they are 0x80 or more and pass.
            const auto c = (unsigned char) character;
            EXPECT_GE (c, 0x20) << "control character";
            EXPECT_NE (c, 0x7f);
            EXPECT_NE (c, '"');
            EXPECT_NE (c, '\\');
        }
        // Names that differ only in case count as the same. The insertion reports false when the
        // lower-case form is already in the set.
        EXPECT_TRUE (seen.insert (PresetManager::factoryName (i).toLowerCase().toStdString()).second) << "named twice";
    }
}

TEST (FactoryPresets, NameEveryParameterWithinItsRange)
{
    SorvantaProcessor processor;
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& preset = factoryPresets()[(size_t) i];
        const auto values = PresetManager::factoryValues (i);
        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            // A missing entry ends the test here, because the checks below dereference the
            // iterator.
            const auto it = values.find (ranged->getParameterID());
            ASSERT_NE (it, values.end()) << preset.name << " does not set " << ranged->getParameterID();
            const auto& range = ranged->getNormalisableRange();
            EXPECT_GE (it->second, range.start) << preset.name << ": " << it->first;
            EXPECT_LE (it->second, range.end) << preset.name << ": " << it->first;
            if (ranged->isDiscrete())
            {
                // Switches and choices hold an index, so a preset value such as 1.5 would name no
                // choice even though it lies within the range.
                EXPECT_EQ (it->second, std::round (it->second)) << preset.name << ": " << it->first;
            }
        }
    }
}

TEST (FactoryPresets, TheFirstIsWhatAFreshInstanceHolds)
{
    SorvantaProcessor processor;
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto values = PresetManager::factoryValues (0);
        // Presets hold values in the parameter's own units while defaults are normalised, so the
        // preset's value is converted first: Model 1 becomes 1/3. The small tolerance allows for
        // rounding in that conversion.
        EXPECT_NEAR (ranged->convertTo0to1 (values.at (ranged->getParameterID())), ranged->getDefaultValue(), 1.0e-6f)
            << ranged->getParameterID();
    }
    // No preset has been chosen yet, but the selection already names the first one, unmodified,
    // which is consistent only while its values equal the defaults.
    const auto selection = processor.getPresetManager().getSelection();
    EXPECT_EQ (selection.name, PresetManager::factoryName (0));
    EXPECT_EQ (selection.factoryIndex, 0);
    EXPECT_FALSE (selection.modified);
}

TEST (Programs, AreTheFactoryPresetsAndSetEveryParameterAsOneChange)
{
    SorvantaProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), numFactoryPresets);
    processor.setEditorSize (1260, 490);

    // Runs downwards because a fresh processor is already on program 0. Starting at the last
    // program means that each pass asks for a program other than the current one, and 0 is reached
    // from 1.
    for (int i = numFactoryPresets - 1; i >= 0; --i)
    {
        const auto& preset = factoryPresets()[(size_t) i];
        SCOPED_TRACE (preset.name);
        EXPECT_EQ (processor.getProgramName (i), PresetManager::factoryName (i));

        // Comes before the recorder is attached; otherwise its eight changes would appear in the
        // events and break the comparison.
        makeDistinct (processor);
        HostRecord host (processor);
        processor.setCurrentProgram (i);
        EXPECT_EQ (processor.getCurrentProgram(), i);
        expectPresetValues (processor, PresetManager::factoryValues (i), preset.name);
        // The program has to arrive as one complete change set, with each gesture opened before
        // the first value moves and closed after the last.
        EXPECT_EQ (host.events, host.oneChangeSet());
        EXPECT_EQ (host.programChanges, 0) << "the host chose it: nothing to tell it";

        const auto selection = processor.getPresetManager().getSelection();
        EXPECT_EQ (selection.name, PresetManager::factoryName (i));
        EXPECT_EQ (selection.factoryIndex, i);
        EXPECT_FALSE (selection.modified);
    }

    // A preset leaves the window's size alone.
    EXPECT_EQ (processor.getEditorWidth(), 1260);
    EXPECT_EQ (processor.getEditorHeight(), 490);

    // The window's choice is the same change, and the host's program display follows.
    HostRecord host (processor);
    // Differs from setCurrentProgram in one point: the choice did not come from the host, so
    // exactly one program change is announced.
    processor.getPresetManager().chooseFactory (5);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (host.events, host.oneChangeSet());
    EXPECT_EQ (host.programChanges, 1);
}

TEST (Programs, OutOfRangeOrRenamedChangeNothing)
{
    SorvantaProcessor processor;
    processor.setCurrentProgram (3);
    // Moves the settings off program 3, so that wrongly applying a program again would change the
    // values compared below.
    makeDistinct (processor);
    const auto before = plainValues (processor);

    HostRecord host (processor);
    // Covers one below the first index, one past the last and a far larger number, through both
    // the host's call and the window's.
    for (int index : { -1, numFactoryPresets, 1000 })
    {
        processor.setCurrentProgram (index);
        processor.getPresetManager().chooseFactory (index);
        EXPECT_EQ (processor.getProgramName (index), juce::String()) << index;
    }
    // Renaming is accepted as a call but has no effect, since the names are fixed.
    processor.changeProgramName (3, "Renamed");
    EXPECT_EQ (processor.getProgramName (3), PresetManager::factoryName (3));

    EXPECT_EQ (plainValues (processor), before);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    // A refused index must not even open a gesture, which a host could record as automation.
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (host.programChanges, 0);
}

TEST (Programs, SelectionIsMarkedModifiedOnceAParameterMoves)
{
    SorvantaProcessor processor;
    processor.setCurrentProgram (4);
    setPlain (processor, ParamID::depth, 0.2f);
    EXPECT_TRUE (processor.getPresetManager().getSelection().modified);

    // Back where the preset put it: not modified any more.
    setPlain (processor, ParamID::depth, factoryPresets()[4].depth);
    // The mark reflects a comparison of the present settings with the preset's, not a flag that
    // stays set after the first edit.
    EXPECT_FALSE (processor.getPresetManager().getSelection().modified);
}

// A project keeps the settings, not the preset's name: restored, a factory preset's settings are
// that preset again (name and program), anything else has no name.
TEST (Programs, SurviveTheSavedStateAndAreFoundAgainInIt)
{
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& preset = factoryPresets()[(size_t) i];
        SCOPED_TRACE (preset.name);
        SorvantaProcessor source;
        source.setCurrentProgram (i);
        juce::MemoryBlock block;
        source.getStateInformation (block);

        SorvantaProcessor restored;
        // Without this a restored processor would start at the defaults, and for preset 0 the
        // check would pass even if nothing had been restored.
        makeDistinct (restored);
        restored.setStateInformation (block.getData(), (int) block.getSize());
        expectPresetValues (restored, PresetManager::factoryValues (i), preset.name);
        EXPECT_EQ (plainValues (restored), plainValues (source));
        EXPECT_EQ (restored.getCurrentProgram(), i);
        EXPECT_EQ (restored.getPresetManager().getSelection().name, PresetManager::factoryName (i));
        EXPECT_FALSE (restored.getPresetManager().getSelection().modified);
    }

    SorvantaProcessor source;
    source.setCurrentProgram (2);
    // An edit after choosing the program leaves a state that matches the preset in all but depth,
    // so restoring has to bring back both the selection and the difference.
    setPlain (source, ParamID::depth, 0.21f);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    SorvantaProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (plainValues (restored), plainValues (source));
    // The edited preset comes back as that preset, edited; moving the depth back clears the mark.
    EXPECT_EQ (restored.getPresetManager().getSelection().name, PresetManager::factoryName (2));
    EXPECT_EQ (restored.getPresetManager().getSelection().factoryIndex, 2);
    EXPECT_TRUE (restored.getPresetManager().getSelection().modified);
    setPlain (restored, ParamID::depth, factoryPresets()[2].depth);
    EXPECT_FALSE (restored.getPresetManager().getSelection().modified);
    // The program chosen last comes back as the current one, so a host that restores its
    // program parameter after the state (with the same program) finds nothing to change and
    // keeps the edited depth.
    EXPECT_EQ (restored.getCurrentProgram(), 2);
}

TEST (PresetFiles, RoundTripTheParametersAndNothingElse)
{
    SorvantaProcessor source;
    makeDistinct (source);
    source.setEditorSize (1400, 544);

    // A restored project puts the window size on the parameter tree; a preset must not carry it.
    juce::MemoryBlock state;
    source.getStateInformation (state);
    // The processor restores its own state, so the settings stay as they were and only the tree
    // gains the size.
    source.setStateInformation (state.getData(), (int) state.getSize());

    const auto text = PresetFile::createText (source.parameters);
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");
    // Root attributes are where a window size would show up, so there must be none.
    EXPECT_EQ (xml->getNumAttributes(), 0) << text;
    EXPECT_EQ (xml->getNumChildElements(), source.getParameters().size());
    for (auto* child : xml->getChildIterator())
        EXPECT_EQ (child->getTagName(), "PARAM");

    const ScratchFolder scratch;
    // The subfolder does not exist yet, so a successful write also shows that missing parent
    // folders are created.
    const auto file = scratch.folder.getChildFile ("Sub folder").getChildFile ("Mine.sorvantapreset");
    ASSERT_TRUE (PresetFile::write (file, source.parameters).wasOk());
    EXPECT_EQ (file.loadFileAsString(), text);

    SorvantaProcessor loaded;
    // Differs from the source's 1400 x 544, so a size carried over by the preset would be noticed.
    loaded.setEditorSize (1000, 388);
    // Reading and applying are separate steps: this yields values or a problem, and the settings
    // change in loadValues. The recorder can therefore be attached in between and see the load
    // alone.
    const auto reading = PresetFile::read (file, loaded.parameters);
    ASSERT_TRUE (reading.values.has_value()) << reading.problem;
    HostRecord host (loaded);
    loaded.getPresetManager().loadValues (*reading.values, "Mine");
    EXPECT_EQ (plainValues (loaded), plainValues (source));
    EXPECT_EQ (host.events, host.oneChangeSet());
    EXPECT_EQ (loaded.getEditorWidth(), 1000);
    EXPECT_EQ (loaded.getEditorHeight(), 388);
    EXPECT_EQ (loaded.getPresetManager().getSelection().name, "Mine");
    // An index of -1 marks a selection that is not a factory preset.
    EXPECT_EQ (loaded.getPresetManager().getSelection().factoryIndex, -1);
    EXPECT_EQ (loaded.getCurrentProgram(), 0) << "the program stays the last factory preset chosen";

    // Saved with the project and reopened: the settings and the preset's name come back.
    juce::MemoryBlock block;
    loaded.getStateInformation (block);
    SorvantaProcessor reopened;
    reopened.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (plainValues (reopened), plainValues (source));
    EXPECT_EQ (reopened.getPresetManager().getSelection().name, "Mine");
    EXPECT_EQ (reopened.getPresetManager().getSelection().factoryIndex, -1);
    EXPECT_FALSE (reopened.getPresetManager().getSelection().modified);

    // Edited, saved and reopened: still that preset, and still marked as edited.
    setPlain (loaded, ParamID::depth, 0.11f);
    loaded.getStateInformation (block);
    SorvantaProcessor reopenedEdited;
    reopenedEdited.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (reopenedEdited.getPresetManager().getSelection().name, "Mine");
    EXPECT_TRUE (reopenedEdited.getPresetManager().getSelection().modified);
}

TEST (PresetFiles, ParametersAFileDoesNotNameTakeTheirDefaultsAndUnknownOnesArePassedOver)
{
    SorvantaProcessor processor;
    // Starts away from the defaults, so the loop below can tell a parameter that was reset from
    // one that was merely left alone.
    makeDistinct (processor);
    const auto reading = PresetFile::parse (textBlock (presetText ("<PARAM id=\"Model\" value=\"3\"/>\n"
                                                                   "<PARAM id=\"Shimmer\" value=\"12\"/>")),
                                            processor.parameters);
    ASSERT_TRUE (reading.values.has_value()) << reading.problem;
    processor.getPresetManager().loadValues (*reading.values, "Sparse");

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        // Model 3 is the last of four choices, hence 1.0 when normalised. The others are absent
        // from the text and must be back at their defaults.
        const float expected = ranged->getParameterID() == ParamID::model ? 1.0f : ranged->getDefaultValue();
        EXPECT_FLOAT_EQ (ranged->getValue(), expected) << ranged->getParameterID();
    }
}

TEST (PresetFiles, DamagedOrForeignFilesAreRefusedWithAReason)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock text;
    };
    // Puts a valid Model entry before the depth under test, so that a refusal cannot be put down
    // to a file without known settings.
    const auto entries = [] (const juce::String& depth)
    { return "<PARAM id=\"Model\" value=\"3\"/>\n<PARAM id=\"Depth\" value=\"" + depth + "\"/>"; };

    juce::MemoryBlock garbage (2048);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random random (11);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);
    auto withZero = textBlock (presetText (entries ("0.3")));
    // Byte 20 is the first letter of "encoding" in the XML declaration; the zero sits amid the
    // text, with valid content after it.
    withZero[20] = 0;
    auto badUtf8 = textBlock (presetText (entries ("0.3")));
    // Byte 40 is the "P" of the opening root tag. 0xc3 announces a two-byte character, but the "a"
    // that follows is not a continuation byte.
    badUtf8[40] = (char) 0xc3; // a lead byte followed by ASCII

    // Most rows spoil an otherwise acceptable text in one way. Cutting 20 characters removes the
    // closing tag and the end of the Depth entry. The padding adds 5000 x 16 = 80,000 characters
    // of harmless comments, leaving size as the objection. Model 4 is one past the last index, 3.
    // The expanding entity would grow to 1000 x 3000 = 3,000,000 characters if it were resolved.
    const Case cases[] = {
        { "empty", {} },
        { "plain text", textBlock ("a shopping list") },
        { "binary garbage", garbage },
        { "a zero byte", withZero },
        { "malformed UTF-8", badUtf8 },
        { "cut short", textBlock (presetText (entries ("0.3")).dropLastCharacters (20)) },
        { "foreign root", textBlock (presetText (entries ("0.3"), "Settings")) },
        { "an attribute twice", textBlock (presetText ("<PARAM id=\"Depth\" value=\"0.3\" value=\"0.4\"/>")) },
        { "an entry without a value", textBlock (presetText ("<PARAM id=\"Depth\"/>")) },
        { "an entry that is not a setting", textBlock (presetText ("<Depth value=\"0.3\"/>")) },
        { "a value that is no number", textBlock (presetText (entries ("deep"))) },
        { "a number with more after it", textBlock (presetText (entries ("0.3x"))) },
        { "nan", textBlock (presetText (entries ("nan"))) },
        { "inf", textBlock (presetText (entries ("inf"))) },
        { "a value beyond the range", textBlock (presetText (entries ("1.5"))) },
        { "a choice beyond its choices", textBlock (presetText ("<PARAM id=\"Model\" value=\"4\"/>")) },
        { "a parameter twice", textBlock (presetText (entries ("0.3") + "\n<PARAM id=\"Depth\" value=\"0.4\"/>")) },
        { "none of our parameters", textBlock (presetText ("<PARAM id=\"Cutoff\" value=\"0.3\"/>")) },
        { "no entries", textBlock (presetText ("")) },
        { "a saved state block", []
          {
              // The processor's own project state is a different format from a preset file, so it
              // has to be refused even though it holds the same settings.
              SorvantaProcessor p;
              juce::MemoryBlock b;
              p.getStateInformation (b);
              return b;
          }() },
        { "too large", textBlock (presetText (entries ("0.3") + juce::String::repeatedString ("<!-- padding -->", 5000))) },
        { "a document type", textBlock (presetText (entries ("0.3")).replace ("?>\n", "?>\n<!DOCTYPE Parameters>\n")) },
        { "an expanding entity",
          textBlock (presetText (entries ("0.3"))
                         .replace ("?>\n", "?>\n<!DOCTYPE Parameters [<!ENTITY a \"" + juce::String::repeatedString ("x", 3000) + "\">]>\n")
                         .replace ("<Parameters>", "<Parameters Note=\"" + juce::String::repeatedString ("&a;", 1000) + "\">")) },
        { "an external entity",
          textBlock (presetText (entries ("0.3"))
                         .replace ("?>\n", "?>\n<!DOCTYPE Parameters [<!ENTITY e SYSTEM \"/etc/hostname\">]>\n")
                         .replace ("<Parameters>", "<Parameters Note=\"&e;\">")) },
    };

    SorvantaProcessor processor;
    for (const auto& c : cases)
    {
        // Parsing must report failure through the result: no values, and a reason that can be
        // shown to the user.
        const auto reading = PresetFile::parse (c.text, processor.parameters);
        EXPECT_FALSE (reading.values.has_value()) << c.what;
        EXPECT_TRUE (reading.problem.isNotEmpty()) << c.what;
        if (juce::String (c.what).contains ("document type") || juce::String (c.what).contains ("entity"))
        {
            // Requires the message to name the declaration, which shows that the text was refused
            // for that and not for some later fault or its size.
            EXPECT_TRUE (reading.problem.contains ("declares")) << c.what << ": " << reading.problem;
        }
    }

    // The same text well-formed is taken.
    EXPECT_TRUE (PresetFile::parse (textBlock (presetText (entries (" 0.3 "))), processor.parameters).values.has_value());

    const ScratchFolder scratch;
    // Never created, so reading it has to end in a stated problem like a damaged file does, not in
    // an empty set of values.
    const auto missing = scratch.folder.getChildFile ("Gone.sorvantapreset");
    EXPECT_FALSE (PresetFile::read (missing, processor.parameters).values.has_value());
    EXPECT_TRUE (PresetFile::read (missing, processor.parameters).problem.isNotEmpty());
}
