// The built bundles with their window open on a real X display (Xvfb when run by ctest):
// while the window shows and follows the parameters, automated audio on the audio thread still
// never takes memory from the heap. The window's controls follow the parameters through
// listeners that the audio thread calls, which must post to the window without allocating.

#include "AllocationCounter.h"
#include "PluginLoader.h"
#include "support/BuiltBundles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using allocation_counter::ScopedAllocationCount;

namespace
{
using sorvanta::testing::Bundle;

class HostedWindowAllocation : public testing::TestWithParam<Bundle>
{
};

void pump (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
} // namespace

TEST_P (HostedWindowAllocation, AutomatedProcessingWithTheWindowOpenNeverAllocates)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";

    constexpr int prepared = 512;
    juce::String error;
    auto plugin = sorvanta::render::loadPlugin (juce::File (GetParam().path), 48000.0, prepared, error);
    ASSERT_TRUE (plugin) << error;

    std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    window->setVisible (true);
    window->addToDesktop (0);
    pump (300); // the plug-in's own window is made and attached

    juce::AudioBuffer<float> audio (2, prepared);
    juce::MidiBuffer midi;
    juce::Random random (9);
    auto play = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < prepared; ++i)
                audio.setSample (c, i, random.nextFloat() - 0.5f);
        plugin->processBlock (audio, midi);
    };

    // Warm up with the window showing every parameter's move once.
    for (int i = 0; i < 8; ++i)
    {
        for (auto* param : plugin->getParameters())
            param->setValue (random.nextFloat());
        play();
        pump (20);
    }

    std::atomic<bool> done { false };
    std::atomic<std::size_t> allocations { 0 };
    std::thread audioThread ([&]
    {
        for (int block = 0; block < 300; ++block)
        {
            for (auto* param : plugin->getParameters())
                if (param->getName (64) != "Program") // a program change loads a whole preset
                    param->setValue (random.nextFloat());
            ScopedAllocationCount counting;
            play();
            allocations += counting.count();
            std::this_thread::sleep_for (std::chrono::milliseconds (2)); // about real time
        }
        done = true;
    });

    // The message thread keeps the window following the parameters meanwhile.
    while (! done.load())
        pump (10);
    audioThread.join();

    EXPECT_EQ (allocations.load(), 0u);
    window->removeFromDesktop();
    plugin->editorBeingDeleted (window.get());
    window.reset();
    pump (50);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedWindowAllocation, testing::ValuesIn (sorvanta::testing::builtBundles),
                          sorvanta::testing::bundleName);
