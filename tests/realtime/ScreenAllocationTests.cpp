// The display runs 30 frames a second on the message thread while audio plays: a lit frame,
// and the per-model planes after the first model, must not touch the heap.
#include "AllocationCounter.h"
#include "support/EditorProbes.h"
#include "processor/SorvantaProcessor.h"

#include <gtest/gtest.h>

using namespace sorvanta;
using allocation_counter::ScopedAllocationCount;

TEST (Screen, LitFramesAndLaterModelsNeverAllocate)
{
    SorvantaProcessor processor;
    SorvantaScreen screen (processor);
    ScreenProbe probe (screen);
    screen.setSize (480, 480);
    juce::Image background (juce::Image::RGB, 960, 960, true);
    screen.setBackground (background);

    // The first lit frame renders the still layers and sizes the planes.
    juce::Image target (juce::Image::RGB, 480, 480, true);
    probe.setActivity (0.7f);
    {
        juce::Graphics g (target);
        screen.paint (g);
    }
    ASSERT_EQ (probe.renderSize(), 480);

    for (int model = 0; model < numModels; ++model)
    {
        ScopedAllocationCount counter;
        probe.computePlanes (model);
        for (int frame = 0; frame < 5; ++frame)
        {
            probe.setPhases (0.6f + 0.1f * (float) frame, 0.3f * (float) frame);
            probe.setActivity (0.2f * (float) (frame + 1));
            probe.shade();
            probe.compose();
        }
        EXPECT_EQ (counter.count(), 0u) << "model " << model;
    }
}
