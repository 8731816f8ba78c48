// One instance, many threads, as in a busy session: the audio thread plays while another
// thread resets and automates, a background thread saves the project (hosts autosave off the
// message thread), and the message thread restores states and opens and closes the editor.

#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace sorvanta;
using namespace sorvanta::testing;

TEST (ConcurrentHost, PlayingSurvivesResetsAutomationStatesAndEditors)
{
    SorvantaProcessor p;
    constexpr int prepared = 256;
    p.prepareToPlay (48000.0, prepared);

    juce::MemoryBlock savedProject;
    p.getStateInformation (savedProject);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> nonFinite { false };

    std::thread audio ([&]
    {
        juce::Random random (1);
        juce::AudioBuffer<float> buffer (2, prepared);
        juce::MidiBuffer midi;
        int offset = 0;
        while (! stop.load())
        {
            const int n = 1 + random.nextInt (prepared);
            auto input = makeSines (n, 48000.0, offset);
            offset += n;
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, n);
            for (int c = 0; c < 2; ++c)
                view.copyFrom (c, 0, input, c, 0, n);
            if (random.nextInt (20) == 0)
                p.processBlockBypassed (view, midi);
            else
                p.processBlock (view, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite (view.getSample (c, i)))
                        nonFinite = true;
            ++blocks;
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (2);
        auto params = p.getParameters();
        while (! stop.load())
        {
            params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
            if (random.nextInt (10) == 0)
                p.reset();
            std::this_thread::yield();
        }
    });

    std::thread autosave ([&]
    {
        while (! stop.load())
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            EXPECT_GT (block.getSize(), 8u);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // The message thread: restore the project and reopen the window, over and over, for at
    // least a second and a half and at least ten windows (a sanitizer build is far slower).
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    int editorsOpened = 0;
    while (juce::Time::getMillisecondCounter() < until || editorsOpened < 10)
    {
        p.setStateInformation (savedProject.getData(), (int) savedProject.getSize());
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setSize (600 + 10 * (editorsOpened % 20), 234);
        pumpMessages (20);
        p.editorBeingDeleted (editor.get());
        editor.reset();
        ++editorsOpened;
    }

    stop = true;
    audio.join();
    automation.join();
    autosave.join();

    EXPECT_FALSE (nonFinite.load());
    EXPECT_GT (blocks.load(), 100);
}
