#include "PluginLoader.h"
#include "processor/presets/FactoryPresets.h"
#include "support/BuiltBundles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace sorvanta::render;

namespace
{
using sorvanta::testing::Bundle;
using sorvanta::testing::bundleName;

struct ParameterRow
{
    const char* name;
    float defaultValue;
    const char* defaultText;
};

// The seven parameters as a host lists them, with their defaults.
const ParameterRow parameterTable[] = {
    { "ON", 1.0f, "On" },
    { "MODEL", 1.0f / 3.0f, "CEX" },
    { "VOICE", 0.0f, "1" },
    { "DEPTH", 0.5f, "50" },
    { "SPEED", 0.49514228f, "0.70" },
    { "SYNC", 0.0f, "Off" },
    { "VINTAGE", 0.0f, "Off" },
    { "MIX", 1.0f, "100" },
};

class HostedBundle : public testing::TestWithParam<Bundle>
{
protected:
    sorvanta::render::HostedPlugin load (double rate = 48000.0, int block = 512)
    {
        juce::String error;
        auto plugin = loadPlugin (juce::File (GetParam().path), rate, block, error);
        EXPECT_TRUE (plugin) << error;
        return plugin;
    }

    static bool isVst3() { return juce::String (GetParam().format) == "VST3"; }

    static juce::AudioProcessorParameter* byName (juce::AudioProcessor& p, const juce::String& name)
    {
        return sorvanta::testing::parameterNamed (p, name);
    }

    static void render (juce::AudioProcessor& p, juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    }
};
} // namespace

TEST_P (HostedBundle, ScanFindsOneEffectWithItsIdentity)
{
    juce::PluginDescription d;
    juce::String error;
    ASSERT_TRUE (describePlugin (juce::File (GetParam().path), d, error)) << error;
    EXPECT_EQ (d.name, "Sorvanta");
    EXPECT_EQ (d.manufacturerName, "Narvo");
    EXPECT_FALSE (d.isInstrument);
    if (isVst3())
    {
        // The LV2 host reads no version or category from a bundle.
        EXPECT_EQ (d.version, "1.1.0");
        EXPECT_EQ (d.category, "Fx|Modulation");
    }
}

TEST_P (HostedBundle, ParametersInOrderWithDefaultsAndTexts)
{
    auto plugin = load();
    ASSERT_TRUE (plugin);
    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), (int) std::size (parameterTable));

    // VST3 hosts list the parameters in our order; the LV2 host sorts them itself.
    for (int i = 0; i < (int) std::size (parameterTable); ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.name);
        auto* p = byName (*plugin, row.name);
        ASSERT_NE (p, nullptr);
        if (isVst3())
            EXPECT_EQ (params[i], p);
        EXPECT_NEAR (p->getDefaultValue(), row.defaultValue, 1e-6f);
        EXPECT_NEAR (p->getValue(), row.defaultValue, 1e-6f);
        if (isVst3() || p->isDiscrete())
            EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText); // LV2 carries no value texts
    }

    // Beyond ours, only the format's own host-bypass switch and, in VST3, its choice of program
    // (an LV2 host lists the presets without a parameter).
    EXPECT_EQ (params.size(), (int) std::size (parameterTable) + (isVst3() ? 2 : 1));
    for (auto* p : params)
        if (std::none_of (std::begin (parameterTable), std::end (parameterTable),
                          [&] (const ParameterRow& row) { return p->getName (100) == row.name; }))
            EXPECT_TRUE (p->getName (100).containsIgnoreCase ("bypass") || (isVst3() && p->getName (100) == "Program"))
                << p->getName (100);
}

// The framework's hosts list the factory presets as programs (VST3 from the program list, LV2
// from the bundle's presets) and choosing one sets its values.
TEST_P (HostedBundle, ProgramsAreTheFactoryPresets)
{
    auto plugin = load();
    ASSERT_TRUE (plugin);
    ASSERT_EQ (plugin->getNumPrograms(), sorvanta::numFactoryPresets);

    // The LV2 host lists the presets in an order of its own.
    juce::StringArray listed, expected;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        listed.add (plugin->getProgramName (i));
    for (const auto& preset : sorvanta::factoryPresets())
        expected.add (juce::String::fromUTF8 (preset.name));
    auto listedInOrder = listed;
    if (! isVst3())
    {
        listedInOrder.sort (false);
        expected.sort (false);
    }
    EXPECT_EQ (listedInOrder, expected);

    plugin->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    render (*plugin, buffer);

    const auto& chosen = sorvanta::factoryPresets()[6];
    plugin->setCurrentProgram (listed.indexOf (juce::String::fromUTF8 (chosen.name)));
    render (*plugin, buffer);
    EXPECT_NEAR (byName (*plugin, "MODEL")->getValue(), (float) modelIndex (chosen.model) / 3.0f, 1e-6f);
    EXPECT_NEAR (byName (*plugin, "DEPTH")->getValue(), chosen.depth, 1e-6f);
    EXPECT_NEAR (byName (*plugin, "SPEED")->getValue(), chosen.speed, 1e-6f);
    EXPECT_NEAR (byName (*plugin, "VINTAGE")->getValue(), chosen.vintage ? 1.0f : 0.0f, 1e-6f);
}

TEST_P (HostedBundle, ValueTextsFollowSync)
{
    auto plugin = load();
    ASSERT_TRUE (plugin);
    auto* speed = byName (*plugin, "SPEED");
    auto* sync = byName (*plugin, "SYNC");
    auto* depth = byName (*plugin, "DEPTH");
    ASSERT_TRUE (speed != nullptr && sync != nullptr && depth != nullptr);

    if (! isVst3())
        GTEST_SKIP() << "LV2 carries no value texts for continuous parameters";

    EXPECT_EQ (depth->getText (0.7f, 100), "70");
    EXPECT_EQ (speed->getText (1.0f, 100), "2.00");
    EXPECT_EQ (speed->getText (0.0f, 100), "0.25");

    // The texts are the plug-in's own and read the Sync value when they run; a host asks for
    // them on its own thread, so give the change a moment to arrive where the format needs it.
    sync->setValueNotifyingHost (1.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    plugin->prepareToPlay (48000.0, 64);
    render (*plugin, buffer);
    EXPECT_EQ (speed->getText (0.5f, 100), "1/4");
    EXPECT_EQ (speed->getText (1.0f, 100), "1/32");
}

TEST_P (HostedBundle, BusLayouts)
{
    auto plugin = load();
    ASSERT_TRUE (plugin);
    using Set = juce::AudioChannelSet;
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);

    auto layoutOf = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_FALSE (plugin->setBusesLayout (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (plugin->setBusesLayout (layoutOf (Set::stereo(), Set::mono())));
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2); // a refused layout changes nothing
    // LV2 ports are fixed, so only the VST3 offers the mono variant.
    EXPECT_EQ (plugin->setBusesLayout (layoutOf (Set::mono(), Set::mono())), isVst3());
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), isVst3() ? 1 : 2);
    EXPECT_TRUE (plugin->setBusesLayout (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
}

TEST_P (HostedBundle, StateSavedByOneInstanceRestoresInAnother)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first && second);

    // Prepared first, as a host does before it automates: the framework's LV2 host rebuilds the
    // instance in prepareToPlay from the control ports' values, which take the host's parameter
    // values only when the plug-in runs.
    first->prepareToPlay (48000.0, 64);

    const std::pair<const char*, float> settings[] = {
        { "ON", 0.0f }, { "MODEL", 1.0f }, { "VOICE", 2.0f / 3.0f }, { "DEPTH", 0.8125f },
        { "SPEED", 0.25f }, { "SYNC", 1.0f }, { "VINTAGE", 1.0f }, { "MIX", 0.4f },
    };
    for (const auto& [name, value] : settings)
        byName (*first, name)->setValueNotifyingHost (value);

    // LV2 plug-ins take parameter changes while they run.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    render (*first, buffer);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);

    second->prepareToPlay (48000.0, 64);
    second->setStateInformation (state.getData(), (int) state.getSize());
    render (*second, buffer);

    for (const auto& [name, value] : settings)
        EXPECT_NEAR (byName (*second, name)->getValue(), value, 1e-6f) << name;
}

// The strictest validators' state test, over many seeds: every parameter set to a random value,
// the state saved, every parameter randomised again, the state restored. Each parameter then
// reads exactly what the state holds for it, whatever it held before: a switch a host left at
// 0.36 (off) and restored to off reads 0, not 0.36. In VST3 the host reads the plug-in's values:
// the restored ones, switches and choices snapped. In LV2 every parameter is a control port,
// whose value the host owns, saves with the project and restores itself: it reads what it read
// when saving.
TEST_P (HostedBundle, RestoreAfterRandomisingGivesBackEveryValueExactly)
{
    auto plugin = load (48000.0, 64);
    ASSERT_TRUE (plugin);
    plugin->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);

    std::vector<juce::AudioProcessorParameter*> ours;
    for (const auto& row : parameterTable)
        ours.push_back (byName (*plugin, row.name));
    ASSERT_EQ (std::count (ours.begin(), ours.end(), nullptr), 0);

    // What the state holds for a value a host set: a switch is off or on, a choice one of its
    // choices.
    const auto snapped = [] (juce::AudioProcessorParameter& p, float value)
    {
        if (p.isBoolean())
            return value >= 0.5f ? 1.0f : 0.0f;
        if (p.isDiscrete())
        {
            const int last = p.getNumSteps() - 1;
            return (float) juce::roundToInt (value * (float) last) / (float) last;
        }
        return value;
    };

    for (int seed = 1; seed <= 30; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        juce::Random random (seed);
        const auto randomise = [&]
        {
            for (auto* p : ours)
                p->setValue (random.nextFloat());
            buffer.clear();
            render (*plugin, buffer); // LV2 plug-ins take parameter changes while they run
        };

        randomise();
        std::vector<float> expected, atSave;
        for (auto* p : ours)
        {
            atSave.push_back (p->getValue());
            expected.push_back (snapped (*p, p->getValue()));
        }
        juce::MemoryBlock state;
        plugin->getStateInformation (state);

        randomise();
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        buffer.clear();
        render (*plugin, buffer);

        for (size_t i = 0; i < ours.size(); ++i)
        {
            if (isVst3())
                EXPECT_EQ (ours[i]->getValue(), expected[i]) << parameterTable[i].name;
            else // the host writes its port values into the project as text of a few digits
                EXPECT_NEAR (ours[i]->getValue(), atSave[i], 1.0e-6f) << parameterTable[i].name;
        }
    }
}

// A host that opens the window gets it at the size stored in the project (900 x 350 fresh).
TEST_P (HostedBundle, EditorOpensAtTheStoredSize)
{
    if (! isVst3())
        GTEST_SKIP() << "the framework's LV2 host embeds the window through X, which needs a display";

    auto plugin = load();
    ASSERT_TRUE (plugin);
    ASSERT_TRUE (plugin->hasEditor());
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditor());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getWidth(), 900);
        EXPECT_EQ (window->getHeight(), 350);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedBundle, testing::ValuesIn (sorvanta::testing::builtBundles), bundleName);
