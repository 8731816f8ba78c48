// One instance, many threads, as in a busy session: the audio thread plays while another
// thread resets and automates, a background thread saves the project (hosts autosave off the
// message thread), and the message thread restores states and opens and closes the editor.

#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

using namespace sorvanta;
using namespace sorvanta::testing;

namespace
{
// The threads a host runs beside the message thread: audio (blocks of varied length with an
// occasional bypassed one, or blocks of the prepared length) and autosave.
struct HostThreads
{
    explicit HostThreads (SorvantaProcessor& processor) : p (processor) {}
    ~HostThreads() { join(); }

    void startAudio (int prepared, bool variedBlocks)
    {
        threads.emplace_back ([this, prepared, variedBlocks]
        {
            juce::Random random (1);
            juce::AudioBuffer<float> buffer (2, prepared);
            juce::MidiBuffer midi;
            int offset = 0;
            while (! stop.load())
            {
                const int n = variedBlocks ? 1 + random.nextInt (prepared) : prepared;
                auto input = makeSines (n, 48000.0, offset);
                offset += n;
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, n);
                for (int c = 0; c < 2; ++c)
                    view.copyFrom (c, 0, input, c, 0, n);
                if (variedBlocks && random.nextInt (20) == 0)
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
    }

    // Hosts save projects off the message thread.
    void startAutosave (int intervalMs)
    {
        threads.emplace_back ([this, intervalMs]
        {
            while (! stop.load())
            {
                juce::MemoryBlock block;
                p.getStateInformation (block);
                EXPECT_GT (block.getSize(), 8u);
                std::this_thread::sleep_for (std::chrono::milliseconds (intervalMs));
            }
        });
    }

    template <typename Body>
    void start (Body&& body)
    {
        threads.emplace_back (std::forward<Body> (body));
    }

    void join()
    {
        stop = true;
        for (auto& t : threads)
            if (t.joinable())
                t.join();
    }

    SorvantaProcessor& p;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> nonFinite { false };
    std::vector<std::thread> threads;
};
} // namespace

TEST (ConcurrentHost, PlayingSurvivesResetsAutomationStatesAndEditors)
{
    SorvantaProcessor p;
    constexpr int prepared = 256;
    p.prepareToPlay (48000.0, prepared);

    juce::MemoryBlock savedProject;
    p.getStateInformation (savedProject);

    HostThreads host (p);
    host.startAudio (prepared, true);
    host.start ([&]
    {
        juce::Random random (2);
        auto params = p.getParameters();
        while (! host.stop.load())
        {
            params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
            if (random.nextInt (10) == 0)
                p.reset();
            std::this_thread::yield();
        }
    });
    host.startAutosave (2);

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

    host.join();
    EXPECT_FALSE (host.nonFinite.load());
    EXPECT_GT (host.blocks.load(), 100);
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
    p.getPresetManager().loadValues ({ { "Model", 3.0f }, { "Depth", 0.3f }, { "Mix", 0.6f } }, "Mine");
    p.parameters.getParameter ("Speed")->setValueNotifyingHost (0.8f);
    p.getStateInformation (userProject);

    HostThreads threads (p);
    threads.startAudio (prepared, false);
    threads.start ([&]
    {
        juce::Random random (3);
        auto params = p.getParameters();
        while (! threads.stop.load())
        {
            const int program = random.nextInt (p.getNumPrograms());
            p.setCurrentProgram (program);
            EXPECT_TRUE (p.getProgramName (p.getCurrentProgram()).isNotEmpty());
            params[random.nextInt (params.size())]->setValueNotifyingHost (
                random.nextInt (8) == 0 ? std::numeric_limits<float>::quiet_NaN() : random.nextFloat());
            std::this_thread::yield();
        }
    });
    threads.startAutosave (1);

    // The message thread, with the window open: presets, the menu's text, project restores.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    int rounds = 0;
    while (juce::Time::getMillisecondCounter() < until || rounds < 20)
    {
        switch (rounds % 4)
        {
            case 0: p.getPresetManager().loadValues ({ { "Model", (float) (rounds % 4) }, { "Depth", 0.1f * (float) (rounds % 10) } }, "User " + juce::String (rounds)); break;
            case 1: p.getPresetManager().chooseFactory (rounds % p.getNumPrograms()); break;
            case 2: p.setStateInformation (factoryProject.getData(), (int) factoryProject.getSize()); break;
            default: p.setStateInformation (userProject.getData(), (int) userProject.getSize()); break;
        }
        const auto selection = p.getPresetManager().getSelection();
        EXPECT_TRUE (selection.factoryIndex >= -1 && selection.factoryIndex < p.getNumPrograms());
        pumpMessages (5);
        ++rounds;
    }
    p.editorBeingDeleted (editor.get());
    editor.reset();

    threads.join();
    EXPECT_FALSE (threads.nonFinite.load());
    EXPECT_GT (threads.blocks.load(), 100);
    for (auto* param : p.getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue())) << param->getName (32);
}
