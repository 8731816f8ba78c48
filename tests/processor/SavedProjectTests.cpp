// Projects saved today must open identically in every later version. The fixture is a state
// block written by version 1.0.0 with every parameter away from its default and a resized
// editor; it is committed once and never regenerated. To write a fixture for a new version
// (alongside, never over, the old ones), run:
//   sorvanta_processor_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteFixture*'

#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

using namespace sorvanta;

namespace
{
const juce::File fixture = juce::File (SORVANTA_FIXTURES_DIR).getChildFile ("project-1.0.0.state");

struct StoredValue
{
    const char* id;
    float plain;
};

// What the 1.0.0 project holds: "On" off, "CEX", voice 2, depth 37 %, a sixteenth-note sync,
// "Vintage" on, and an editor of 1260 x 490.
const StoredValue stored[] = {
    { ParamID::on, 0.0f },      { ParamID::model, 1.0f }, { ParamID::voice, 2.0f },   { ParamID::depth, 0.37f },
    { ParamID::speed, 0.875f }, { ParamID::sync, 1.0f },  { ParamID::vintage, 1.0f },
};
constexpr int storedWidth = 1260;
constexpr int storedHeight = 490;

float raw (SorvantaProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

void expectStoredProject (SorvantaProcessor& p)
{
    // VOICE did nothing in 1.0.0: the project played CEX's classic voicing, and opens at "1"
    // so that it sounds as it did. Every other value is restored as stored, and MIX, which the
    // project does not mention, plays fully wet.
    for (const auto& v : stored)
        EXPECT_EQ (raw (p, v.id), v.id == ParamID::voice ? 0.0f : v.plain) << v.id;
    EXPECT_EQ (raw (p, ParamID::mix), 1.0f);
    EXPECT_EQ (p.getEditorWidth(), storedWidth);
    EXPECT_EQ (p.getEditorHeight(), storedHeight);
}
} // namespace

TEST (SavedProject, DISABLED_WriteFixture)
{
    SorvantaProcessor p;
    for (const auto& v : stored)
    {
        auto* param = p.parameters.getParameter (v.id);
        param->setValueNotifyingHost (param->convertTo0to1 (v.plain));
    }
    p.setEditorSize (storedWidth, storedHeight);
    juce::MemoryBlock block;
    p.getStateInformation (block);
    ASSERT_TRUE (fixture.replaceWithData (block.getData(), block.getSize()));
}

TEST (SavedProject, VersionOneProjectRestoresExactly)
{
    juce::MemoryBlock block;
    ASSERT_TRUE (fixture.loadFileAsData (block)) << fixture.getFullPathName();

    SorvantaProcessor p;
    p.setStateInformation (block.getData(), (int) block.getSize());
    expectStoredProject (p);
    EXPECT_EQ (p.parameters.getParameter (ParamID::speed)->getCurrentValueAsText(), "1/16");

    // Saving the restored project again and opening that keeps it the same.
    juce::MemoryBlock again;
    p.getStateInformation (again);
    SorvantaProcessor reopened;
    reopened.setStateInformation (again.getData(), (int) again.getSize());
    expectStoredProject (reopened);
}

TEST (SavedProject, VersionOneProjectRestoresIntoAPlayingInstance)
{
    // Hosts also restore into an instance that is already prepared and processing.
    juce::MemoryBlock block;
    ASSERT_TRUE (fixture.loadFileAsData (block));

    SorvantaProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    audio.clear();
    p.processBlock (audio, midi);
    p.setStateInformation (block.getData(), (int) block.getSize());
    audio.clear();
    p.processBlock (audio, midi);
    expectStoredProject (p);
}
