/*
 * Pins down what a host learns from a SorvantaProcessor without any audio being processed: its
 * identity, buses, accepted channel layouts and the editor's opening size. Each test builds its
 * own processor, so nothing carries over from one to the next. The editor test goes one step
 * further, sending a stored size through a created editor and back to the processor.
 */
#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

using namespace sorvanta;

TEST (HostAnswers, IdentityMidiProgramsAndTail)
{
    SorvantaProcessor p;
    EXPECT_EQ (p.getName(), "Sorvanta");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 0.05);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), numFactoryPresets); // see PresetTests
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getBypassParameter(), nullptr);

    // Latency is asked for after preparing, since a processor may set it there.
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (p.getLatencySamples(), 0);
}

TEST (HostAnswers, BusesDefaultToStereoAndCannotBeAddedOrRemoved)
{
    SorvantaProcessor p;
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (p.canAddBus (true));
    EXPECT_FALSE (p.canRemoveBus (false));
}

TEST (HostAnswers, AcceptsOnlyMatchingMonoOrStereo)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::quadraphonic(), Set::stereo(), false },
    };

    SorvantaProcessor p;
    for (const auto& c : cases)
    {
        // The layout needs one bus per direction, as the framework turns down a differing bus
        // count before asking the processor.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (HostAnswers, EditorOpensAtTheStoredWidth)
{
    SorvantaProcessor p;
    // The height 999 does not fit the width, so the 389 below shows that the height follows from
    // the width.
    p.setEditorSize (1000, 999);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    // 1000 x (1000 x 350 / 900) = 1000 x 388, which the constrainer's 900 : 350 ratio rounds to 389.
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 389);
    // Opening the editor also replaces the stored 999.
    EXPECT_EQ (p.getEditorHeight(), 389);
}
