/*
 * Drives one processor through combinations of parameters, bypass, channel counts and block sizes,
 * and checks that the processing calls allocate nothing. The test thread plays both the host and
 * the audio thread: it sets parameters and fills buffers first, then opens a ScopedAllocationCount
 * around the processing calls. A second test shows that the counter does see allocations, without
 * which a count of zero would prove nothing.
 */
#include "AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace sorvanta;
using namespace sorvanta::testing;
using allocation_counter::ScopedAllocationCount;

namespace
{
struct Scenario
{
    int model;
    bool vintage;
    bool sync;
    bool bypassed;
};

std::string describe (const Scenario& s, int hostBlock)
{
    return "model " + std::to_string (s.model) + (s.vintage ? " vintage" : "") + (s.sync ? " sync" : "")
           + (s.bypassed ? " bypassed" : "") + ", host block " + std::to_string (hostBlock);
}
} // namespace

// Everything the audio thread runs, across models, voicings, sync, switching and block sizes
// (smaller and larger than prepared), must run without touching the heap.
TEST (AudioThread, ProcessingNeverAllocates)
{
    constexpr double rate = 48000.0;
    constexpr int prepared = 256;
    // With 256 prepared, the largest is 769: three full blocks and one sample over.
    const int hostBlocks[] = { 1, 7, 64, prepared, 3 * prepared + 1 };

    FakePlayHead head;
    SorvantaProcessor processor;
    processor.setPlayHead (&head);
    processor.meteringEnabled = true;
    // Prepared once for all scenarios, so every later parameter change reaches a processor that is
    // already set up and gets no fresh preparation.
    processor.prepareToPlay (rate, prepared);

    juce::AudioBuffer<float> audio (2, 3 * prepared + 1);
    juce::AudioBuffer<float> mono (1, 3 * prepared + 1);
    juce::MidiBuffer midi;

    for (int model = 0; model < 4; ++model)
        for (const bool vintage : { false, true })
            for (const bool sync : { false, true })
                for (const bool bypassed : { false, true })
                {
                    const Scenario s { model, vintage, sync, bypassed };
                    // Parameter changes come from the host's side, not the audio thread.
                    setParameter (processor, ParamID::model, (float) model);
                    setParameter (processor, ParamID::vintage, vintage ? 1.0f : 0.0f);
                    setParameter (processor, ParamID::sync, sync ? 1.0f : 0.0f);
                    setParameter (processor, ParamID::depth, (float) (model + 1) * 0.2f);
                    setParameter (processor, ParamID::on, model % 2 == 0 ? 1.0f : 0.0f);

                    for (const int hostBlock : hostBlocks)
                    {
                        // The views use the memory of audio and mono, so a shorter block needs no
                        // sample storage of its own, and each repeat is fed whatever the one
                        // before left there.
                        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, hostBlock);
                        juce::AudioBuffer<float> monoView (mono.getArrayOfWritePointers(), 1, hostBlock);
                        for (int i = 0; i < hostBlock; ++i)
                        {
                            view.setSample (0, i, 0.3f * std::sin (0.05f * (float) i));
                            view.setSample (1, i, 0.3f * std::cos (0.05f * (float) i));
                            monoView.setSample (0, i, 0.2f);
                        }
                        // Puts a non-finite sample through the counted calls as well.
                        view.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
                        head.ppq = *head.ppq + 0.37; // keeps re-locking the phase

                        ScopedAllocationCount counter;
                        for (int repeat = 0; repeat < 3; ++repeat)
                        {
                            if (bypassed)
                                processor.processBlockBypassed (view, midi);
                            else
                                processor.processBlock (view, midi);
                            // Mono goes through processBlock even when bypassed is set, so the
                            // channel count changes from call to call and, in those scenarios,
                            // bypass switches on and off too.
                            processor.processBlock (monoView, midi);
                        }
                        // Inside the count on purpose: neither reset nor the first block after it
                        // may allocate.
                        processor.reset();
                        processor.processBlock (view, midi);
                        // The count is read before describe builds its strings, which happens only
                        // on a failure.
                        EXPECT_EQ (counter.count(), 0u) << describe (s, hostBlock);
                    }
                }

    processor.setPlayHead (nullptr);
}

TEST (AudioThread, CounterSeesAllocations)
{
    // volatile: the compiler may otherwise drop a matched allocation and release.
    static int* volatile object;
    static void* volatile block;
    ScopedAllocationCount counter;
    object = new int (3);
    delete object;
    block = std::malloc (16);
    std::free (block);
    std::vector<float> grown (100);
    // One each for the new, the malloc and the vector's storage; the two releases add nothing.
    EXPECT_EQ (counter.count(), 3u);
}
