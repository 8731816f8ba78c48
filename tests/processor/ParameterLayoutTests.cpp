/*
 * Fixes the parameter list a host sees: order, IDs, names, defaults, texts and step counts,
 * together with the ranges and choice lists behind them. A table of expected rows is compared by
 * index with a fresh processor's parameters, so order matters as much as content. The remaining
 * tests reach single parameters through their IDs and check the table of sync lengths that Speed
 * can select from.
 */
#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

using namespace sorvanta;

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    // A choice's default is its index over the last index: Model 1 of 0 to 3 gives 1/3, shown as
    // "CEX".
    float defaultValue;     // normalised
    const char* defaultText;
    int numSteps;
    // This and the label come last with defaults, so that only rows which differ need to spell
    // them out.
    int versionHint = 1;
    const char* label = "";
};

// What a host lists, in this order, for a fresh instance.
const ExpectedParameter expectedParameters[] = {
    { "On", "ON", 1.0f, "On", 2 },
    { "Model", "MODEL", 1.0f / 3.0f, "CEX", 4 },
    { "Voice", "VOICE", 0.0f, "1", 4 },
    { "Depth", "DEPTH", 0.5f, "50", juce::AudioProcessor::getDefaultNumParameterSteps() },
    { "Speed", "SPEED", 0.49514228f, "0.70", juce::AudioProcessor::getDefaultNumParameterSteps() },
    { "Sync", "SYNC", 0.0f, "Off", 2 },
    { "Vintage", "VINTAGE", 0.0f, "Off", 2 },
    // Added later: appended, with a higher version hint and its unit.
    { "Mix", "MIX", 1.0f, "100", juce::AudioProcessor::getDefaultNumParameterSteps(), 2, "%" },
};
}

TEST (ParameterLayout, HostSeesEveryParameterInOrderWithDefaults)
{
    SorvantaProcessor processor;
    const auto& params = processor.getParameters();
    // Stops the test on a mismatch, because the loop indexes the expected table with the
    // processor's parameter count.
    ASSERT_EQ (params.size(), (int) std::size (expectedParameters));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (expected.id);
        EXPECT_EQ (p->getParameterID(), expected.id);
        EXPECT_EQ (p->getVersionHint(), expected.versionHint);
        EXPECT_EQ (p->getName (100), expected.name);
        EXPECT_EQ (p->getLabel(), expected.label);
        EXPECT_FLOAT_EQ (p->getDefaultValue(), expected.defaultValue);
        // A fresh instance must also sit at its defaults, not merely report them.
        EXPECT_FLOAT_EQ (p->getValue(), expected.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), expected.defaultText);
        EXPECT_EQ (p->getNumSteps(), expected.numSteps);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST (ParameterLayout, ContinuousParametersAreLinearUnitRanges)
{
    SorvantaProcessor processor;
    for (auto* id : { ParamID::depth, ParamID::speed, ParamID::mix })
    {
        SCOPED_TRACE (id);
        auto* p = processor.parameters.getParameter (id);
        const auto& range = p->getNormalisableRange();
        // With a plain 0 to 1 range, the normalised and the raw value are the same number; the
        // tests that set Depth directly rely on that.
        EXPECT_EQ (range.start, 0.0f);
        EXPECT_EQ (range.end, 1.0f);
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);
    }
}

TEST (ParameterLayout, ModelChoicesFollowModelLabels)
{
    SorvantaProcessor processor;
    auto* model = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (ParamID::model));
    ASSERT_NE (model, nullptr);
    // The order is part of the contract: stored settings hold the index, so swapping two labels
    // would change what an existing preset's Model value selects.
    EXPECT_EQ (modelLabels, juce::StringArray ({ "J60", "CEX", "CLONE", "DIMD" }));
    EXPECT_EQ (model->choices, modelLabels);

    auto* voice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (ParamID::voice));
    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (voice->choices, juce::StringArray ({ "1", "2", "3", "4" }));

    // The raw value the audio thread reads is the choice index.
    for (int i = 0; i < 4; ++i)
    {
        // Hosts work in 0 to 1, so index 2 is sent as 2/3 and must come back as exactly 2.
        model->setValueNotifyingHost (model->convertTo0to1 ((float) i));
        EXPECT_EQ (processor.parameters.getRawParameterValue (ParamID::model)->load(), (float) i);
        EXPECT_EQ (model->getCurrentValueAsText(), modelLabels[i]);
    }
}

TEST (ParameterLayout, SyncDivisionTable)
{
    // Row i is the Speed value i / 16; lengths fall monotonically from 32 beats to 1/8 beat.
    EXPECT_STREQ (syncDivisions.front().label, "8/1");
    EXPECT_EQ (syncDivisions.front().beats, 32.0);
    EXPECT_STREQ (syncDivisions[8].label, "1/4");
    EXPECT_EQ (syncDivisions[8].beats, 1.0);
    EXPECT_STREQ (syncDivisions.back().label, "1/32");
    EXPECT_EQ (syncDivisions.back().beats, 0.125);
    // Row 7 is the half-note triplet, two thirds of 2 beats; row 15 is a sixth of a beat.
    EXPECT_EQ (syncDivisions[7].beats, 1.3333333333333333);
    EXPECT_EQ (syncDivisions[15].beats, 0.16666666666666666);
    // Strictly falling lengths also rule out two rows of equal length.
    for (size_t i = 1; i < syncDivisions.size(); ++i)
        EXPECT_LT (syncDivisions[i].beats, syncDivisions[i - 1].beats) << syncDivisions[i].label;
}
