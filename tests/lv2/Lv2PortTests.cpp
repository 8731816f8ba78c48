// The built LV2 bundle's parameters as control ports, in our lilv host: one port per parameter
// of the processor's layout, port moves that reach the audio exactly as patch messages do, and a
// restored state that stands whichever way the host restores the ports around it.

#include "LilvHost.h"
#include "TestSignal.h"
#include "processor/presets/PresetManager.h"
#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

using namespace sorvanta::lv2host;

namespace
{
const std::string pluginUri = "https://narvo.audio/plugins/sorvanta";
constexpr double rate = 48000.0;
constexpr int blockLength = 750;

struct Rendered
{
    std::vector<float> left, right;

    // The first sample (of either channel) where two renders differ in any bit, or -1.
    int firstDifference (const Rendered& other) const
    {
        for (size_t i = 0; i < left.size(); ++i)
            if (std::memcmp (&left[i], &other.left[i], sizeof (float)) != 0
                || std::memcmp (&right[i], &other.right[i], sizeof (float)) != 0)
                return (int) i;
        return -1;
    }
};

// Every parameter away from its default, in the ports' units, with the ports' symbols and the
// properties the patch messages name; on, so that the chorus is heard.
struct Setting
{
    const char* symbol;
    const char* id;
    float value;
};

const Setting away[] = {
    { "on", "On", 1.0f },      { "model", "Model", 3.0f }, { "voice", "Voice", 2.0f },     { "depth", "Depth", 0.8125f },
    { "speed", "Speed", 0.25f }, { "sync", "Sync", 0.0f },  { "vintage", "Vintage", 1.0f }, { "mix", "Mix", 0.4f },
};

class Lv2Ports : public testing::Test
{
protected:
    World world { SORVANTA_LV2_BUNDLE };

    void SetUp() override { ASSERT_NE (world.plugin(), nullptr) << "no plug-in in " << SORVANTA_LV2_BUNDLE; }

    // Plays blocks of the test signal; beforeBlock (b) may move ports or queue messages first.
    static Rendered render (Instance& instance, int blocks, const std::function<void (int)>& beforeBlock = [] (int) {})
    {
        const Signal input (blocks * blockLength, rate);
        Rendered out { std::vector<float> (input.left.size()), std::vector<float> (input.left.size()) };
        for (int b = 0; b < blocks; ++b)
        {
            beforeBlock (b);
            const size_t at = (size_t) (b * blockLength);
            instance.run (&input.left[at], &input.right[at], &out.left[at], &out.right[at], blockLength);
        }
        return out;
    }

    // The parameters' values as the plug-in answers a patch:Get for all of them, by ID.
    static std::map<std::string, float> currentValues (Instance& instance)
    {
        instance.sendPatchGet();
        std::vector<float> zeros (blockLength, 0.0f), sink (blockLength);
        std::map<std::string, float> values;
        for (const auto& [uri, value] : instance.run (zeros.data(), zeros.data(), sink.data(), sink.data(), blockLength))
            values[uri.substr (pluginUri.size() + 1)] = value;
        return values;
    }

    float declaredDefault (const std::string& symbol) const
    {
        for (const auto& port : world.parameterPorts())
            if (port.symbol == symbol)
                return port.defaultValue;
        return -1.0e9f;
    }

    static void setPorts (Instance& instance)
    {
        for (const auto& s : away)
            instance.setControl (s.symbol, s.value);
    }
};
} // namespace

TEST_F (Lv2Ports, OneControlPortPerParameterOfTheLayout)
{
    sorvanta::SorvantaProcessor processor;
    const auto& params = processor.getParameters();
    const auto ports = world.parameterPorts();
    ASSERT_EQ (ports.size(), (size_t) params.size());

    // The ports are the only way a host sees the parameters: no patch properties besides them.
    EXPECT_TRUE (world.writableParameters().empty());

    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        const auto& port = ports[(size_t) i];
        SCOPED_TRACE (port.symbol);

        if (i > 0) // consecutive, in the parameters' order
        {
            EXPECT_EQ (port.index, ports[(size_t) i - 1].index + 1);
        }
        EXPECT_EQ (port.symbol, p->getParameterID().toLowerCase().toStdString());
        EXPECT_EQ (port.name, p->getName (1024).toStdString());

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (port.minimum, range.start);
        EXPECT_EQ (port.maximum, range.end);
        // To the bit: a host that sets its ports to the declared defaults changes no parameter.
        EXPECT_EQ (port.defaultValue, p->convertFrom0to1 (p->getDefaultValue()));

        const bool choice = p->isDiscrete() && ! p->isBoolean();
        EXPECT_EQ (port.toggled, p->isBoolean());
        EXPECT_EQ (port.integer, choice);
        EXPECT_EQ (port.enumeration, choice);

        const auto labels = choice ? p->getAllValueStrings() : juce::StringArray();
        ASSERT_EQ (port.scalePoints.size(), (size_t) labels.size());
        for (int k = 0; k < labels.size(); ++k)
        {
            EXPECT_EQ (port.scalePoints[(size_t) k].first, juce::jmap ((float) k, 0.0f, (float) labels.size() - 1.0f, range.start, range.end));
            EXPECT_EQ (port.scalePoints[(size_t) k].second, labels[k].toStdString());
        }
    }
}

// A port moved between two blocks changes the parameter at the same point and with the same
// glide as the same change sent as a patch message: the renders agree to the bit, match the
// untouched render before the move and leave it within the block that follows.
TEST_F (Lv2Ports, PortMovesReachTheAudioAsAutomationDoes)
{
    const Setting moves[] = {
        { "depth", "Depth", 1.0f }, { "model", "Model", 3.0f }, { "model", "Model", 0.0f },
        { "speed", "Speed", 0.9f }, { "vintage", "Vintage", 1.0f }, { "on", "On", 0.0f },
    };
    constexpr int blocks = 12, moveAt = 4;

    Instance untouchedHost (world, rate, blockLength);
    ASSERT_TRUE (untouchedHost.isValid());
    const auto untouched = render (untouchedHost, blocks);

    for (const auto& m : moves)
    {
        SCOPED_TRACE (std::string (m.symbol) + " " + std::to_string (m.value));
        Instance byPort (world, rate, blockLength), byMessage (world, rate, blockLength);
        ASSERT_TRUE (byPort.isValid() && byMessage.isValid());

        const auto ported = render (byPort, blocks, [&] (int b) { if (b == moveAt) byPort.setControl (m.symbol, m.value); });
        const auto messaged = render (byMessage, blocks, [&] (int b) { if (b == moveAt) byMessage.sendPatchSet (pluginUri + ":" + m.id, m.value); });

        EXPECT_EQ (ported.firstDifference (messaged), -1);
        const int parted = ported.firstDifference (untouched);
        EXPECT_GE (parted, moveAt * blockLength);
        EXPECT_LT (parted, (moveAt + 1) * blockLength);
    }
}

TEST_F (Lv2Ports, RestoredStateStandsWhicheverWayThePortsAreRestored)
{
    Instance source (world, rate, blockLength);
    ASSERT_TRUE (source.isValid());
    setPorts (source);
    render (source, 2);
    LilvState* state = source.saveState();
    ASSERT_NE (state, nullptr);

    // A fresh instance that had its ports set before it first ran: what the state should sound like.
    Instance reference (world, rate, blockLength);
    ASSERT_TRUE (reference.isValid());
    setPorts (reference);
    const auto expected = render (reference, 8);

    struct Case
    {
        const char* name;
        Instance::Ports ports;
        bool hostHasTheValues;
    };
    const Case cases[] = {
        { "ports after the state", Instance::Ports::afterState, true },
        { "ports before the state", Instance::Ports::beforeState, true },
        // The ports keep their defaults: what the host knew was not saved (or not with ports).
        { "ports not restored", Instance::Ports::notRestored, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Instance opened (world, rate, blockLength);
        ASSERT_TRUE (opened.isValid());
        opened.restoreState (state, c.ports);
        EXPECT_EQ (render (opened, 8).firstDifference (expected), -1);
        for (const auto& s : away)
            EXPECT_EQ (opened.control (s.symbol), c.hostHasTheValues ? s.value : declaredDefault (s.symbol)) << s.symbol;

        // The ports stay live: the host's next move is heard.
        Instance moved (world, rate, blockLength);
        moved.restoreState (state, c.ports);
        const auto kept = render (moved, 3, [&] (int b) { if (b == 2) moved.setControl ("depth", 0.125f); });
        EXPECT_EQ (kept.firstDifference (expected), 2 * blockLength);
    }

    // A running instance whose ports the host had moved (and the plug-in had read) is given the
    // state without port values: the state stands, and the next move of a port is heard.
    Instance running (world, rate, blockLength);
    ASSERT_TRUE (running.isValid());
    running.setControl ("model", 0.0f);
    running.setControl ("depth", 0.25f);
    render (running, 2);
    running.restoreState (state);
    render (running, 2);
    const auto restored = currentValues (running);
    for (const auto& s : away)
        EXPECT_EQ (restored.at (s.id), s.value) << s.id;

    running.setControl ("depth", 0.125f);
    render (running, 1);
    EXPECT_EQ (currentValues (running).at ("Depth"), 0.125f);

    lilv_state_free (state);
}

// A project saved right after the host moved a port, before the plug-in's next run, holds a
// port value newer than the plug-in's own state. Restored in either order, the port is the
// host's newer word and what the host shows, so it is what plays; the rest of the state stands.
TEST_F (Lv2Ports, APortNewerThanTheStateWinsInEitherOrder)
{
    Instance source (world, rate, blockLength);
    ASSERT_TRUE (source.isValid());
    setPorts (source);
    render (source, 2);
    source.setControl ("depth", 0.125f); // not read yet
    LilvState* state = source.saveState();
    ASSERT_NE (state, nullptr);

    for (const auto ports : { Instance::Ports::afterState, Instance::Ports::beforeState })
    {
        Instance opened (world, rate, blockLength);
        ASSERT_TRUE (opened.isValid());
        opened.restoreState (state, ports);
        render (opened, 1);
        const auto values = currentValues (opened);
        EXPECT_EQ (opened.control ("depth"), 0.125f);
        EXPECT_EQ (values.at ("Depth"), 0.125f);
        for (const auto& s : away)
        {
            if (std::string (s.id) != "Depth")
            {
                EXPECT_EQ (values.at (s.id), s.value) << s.id;
            }
        }
    }
    lilv_state_free (state);
}

// A state saved by the bundle that declared its parameters as patch properties (and so has no
// port values) loads with every value, whatever the ports hold.
TEST_F (Lv2Ports, StateFromThePropertyBundleStillLoads)
{
    LilvState* old = world.loadState (SORVANTA_FIXTURES_DIR "/lv2-property-state/state.ttl");
    ASSERT_NE (old, nullptr);

    Instance reference (world, rate, blockLength);
    ASSERT_TRUE (reference.isValid());
    setPorts (reference);
    // The state predates the voicings, when VOICE changed nothing, and MIX: it opens at voice 1,
    // the classic voicing it played, fully wet.
    reference.setControl ("voice", 0.0f);
    reference.setControl ("mix", 1.0f);
    const auto expected = render (reference, 8);

    for (const auto ports : { Instance::Ports::afterState, Instance::Ports::beforeState })
    {
        Instance opened (world, rate, blockLength);
        ASSERT_TRUE (opened.isValid());
        opened.restoreState (old, ports);
        EXPECT_EQ (render (opened, 8).firstDifference (expected), -1);
    }
    lilv_state_free (old);
}

// Hosts list the factory presets from the bundle and load one as a state: the plug-in then holds
// the preset's values. Each preset also gives every port its value, so a host that sets its
// ports from the preset (as lilv does) shows the preset, and a project saved after it does not
// bring back the ports' older values when it is opened again.
TEST_F (Lv2Ports, FactoryPresetsAreListedAndSetThePluginAndThePorts)
{
    std::map<std::string, std::string> uriByLabel;
    for (const auto& preset : world.presets())
        uriByLabel[preset.label] = preset.uri;
    ASSERT_EQ (uriByLabel.size(), (size_t) sorvanta::numFactoryPresets);

    for (int i = 0; i < sorvanta::numFactoryPresets; ++i)
    {
        const auto& preset = sorvanta::factoryPresets()[(size_t) i];
        SCOPED_TRACE (preset.name);
        const auto found = uriByLabel.find (sorvanta::PresetManager::factoryName (i).toStdString());
        ASSERT_NE (found, uriByLabel.end());
        EXPECT_EQ (found->second, pluginUri + ":preset" + std::to_string (i + 1));

        LilvState* state = world.loadPreset (found->second);
        ASSERT_NE (state, nullptr);
        const auto values = sorvanta::PresetManager::factoryValues (i);

        for (const auto ports : { Instance::Ports::afterState, Instance::Ports::notRestored })
        {
            const bool portsSet = ports == Instance::Ports::afterState;
            SCOPED_TRACE (portsSet ? "ports from the preset" : "ports left alone");

            // A host whose ports the plug-in has read: every value away from the preset's.
            Instance host (world, rate, blockLength);
            ASSERT_TRUE (host.isValid());
            setPorts (host);
            render (host, 2);

            host.restoreState (state, ports);
            render (host, 1);
            const auto current = currentValues (host);
            for (const auto& port : world.parameterPorts())
            {
                const auto id = std::find_if (values.begin(), values.end(), [&] (const auto& v)
                                              { return v.first.toLowerCase().toStdString() == port.symbol; });
                ASSERT_NE (id, values.end()) << port.symbol;
                EXPECT_EQ (current.at (id->first.toStdString()), id->second) << port.symbol;
                if (portsSet)
                {
                    EXPECT_EQ (host.control (port.symbol), id->second) << port.symbol;
                }
            }

            if (! portsSet)
                continue;

            // Saved and opened again, ports restored after the state as lilv does.
            LilvState* project = host.saveState();
            Instance reopened (world, rate, blockLength);
            reopened.restoreState (project, Instance::Ports::afterState);
            render (reopened, 1);
            const auto restored = currentValues (reopened);
            for (const auto& [id, value] : values)
            {
                ASSERT_EQ (restored.count (id.toStdString()), 1u) << id;
                EXPECT_EQ (restored.at (id.toStdString()), value) << id;
            }
            lilv_state_free (project);
        }
        lilv_state_free (state);
    }
}
