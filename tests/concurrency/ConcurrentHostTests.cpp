// One instance, many threads, as in a busy session: the audio thread plays while another
// thread resets and automates, a background thread saves the project (hosts autosave off the
// message thread), and the message thread restores states and opens and closes the editor.

#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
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

// Presets as a session uses them while it plays: the host chooses programs and asks their names
// from its own thread, the window loads user presets and factory presets and shows the current
// one, projects are restored and autosaved, and a modulator now and then hands a parameter NaN.
TEST (ConcurrentHost, ProgramsPresetsAndStatesChangeWhileAudioPlays)
{
    SorvantaProcessor p;
    constexpr int prepared = 128;
    p.prepareToPlay (48000.0, prepared);

    // Two projects: one playing a factory preset, one playing an edited user preset.
    juce::MemoryBlock factoryProject, userProject;
    p.setCurrentProgram (3);
    p.getStateInformation (factoryProject);
    p.loadPreset ({ { "Model", 3.0f }, { "Depth", 0.3f }, { "Mix", 0.6f } }, "Mine");
    p.parameters.getParameter ("Speed")->setValueNotifyingHost (0.8f);
    p.getStateInformation (userProject);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> nonFinite { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, prepared);
        juce::MidiBuffer midi;
        int offset = 0;
        while (! stop.load())
        {
            auto input = makeSines (prepared, 48000.0, offset);
            offset += prepared;
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input, c, 0, prepared);
            p.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < prepared; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        nonFinite = true;
            ++blocks;
        }
    });

    std::thread host ([&]
    {
        juce::Random random (3);
        auto params = p.getParameters();
        while (! stop.load())
        {
            const int program = random.nextInt (p.getNumPrograms());
            p.setCurrentProgram (program);
            EXPECT_TRUE (p.getProgramName (p.getCurrentProgram()).isNotEmpty());
            params[random.nextInt (params.size())]->setValueNotifyingHost (
                random.nextInt (8) == 0 ? std::numeric_limits<float>::quiet_NaN() : random.nextFloat());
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
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // The message thread, with the window open: presets, the menu's text, project restores.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    int rounds = 0;
    while (juce::Time::getMillisecondCounter() < until || rounds < 20)
    {
        switch (rounds % 4)
        {
            case 0: p.loadPreset ({ { "Model", (float) (rounds % 4) }, { "Depth", 0.1f * (float) (rounds % 10) } }, "User " + juce::String (rounds)); break;
            case 1: p.chooseFactoryPreset (rounds % p.getNumPrograms()); break;
            case 2: p.setStateInformation (factoryProject.getData(), (int) factoryProject.getSize()); break;
            default: p.setStateInformation (userProject.getData(), (int) userProject.getSize()); break;
        }
        const auto selection = p.getPresetSelection();
        EXPECT_TRUE (selection.factoryIndex >= -1 && selection.factoryIndex < p.getNumPrograms());
        pumpMessages (5);
        ++rounds;
    }
    p.editorBeingDeleted (editor.get());
    editor.reset();

    stop = true;
    audio.join();
    host.join();
    autosave.join();

    EXPECT_FALSE (nonFinite.load());
    EXPECT_GT (blocks.load(), 100);
    for (auto* param : p.getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue())) << param->getName (32);
}
