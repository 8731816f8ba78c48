// The same promise through the real plug-in boundary: the built bundles, loaded by the
// framework's hosting, process automated audio without a heap allocation on the audio thread.
// The count covers the host side of the call as well, so it also shows that the framework's
// hosting layer stays off the heap once it has warmed up.

#include "AllocationCounter.h"
#include "PluginLoader.h"
#include "support/BuiltBundles.h"

#include <gtest/gtest.h>

using allocation_counter::ScopedAllocationCount;

namespace
{
using sorvanta::testing::Bundle;


class HostedAllocation : public testing::TestWithParam<Bundle>
{
};
} // namespace

TEST_P (HostedAllocation, AutomatedProcessingNeverAllocates)
{
    constexpr int prepared = 512;
    juce::String error;
    auto plugin = sorvanta::render::loadPlugin (juce::File (GetParam().path), 48000.0, prepared, error);
    ASSERT_TRUE (plugin) << error;

    // Host blocks up to three times the prepared size: a host that sends more than it announced
    // must not make the plug-in grow a buffer on the audio thread.
    juce::AudioBuffer<float> audio (2, 3 * prepared);
    juce::MidiBuffer midi;
    juce::Random random (5);
    auto play = [&] (int n, bool bypassed)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                audio.setSample (c, i, random.nextFloat() - 0.5f);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, 0, n);
        if (bypassed)
            plugin->processBlockBypassed (view, midi);
        else
            plugin->processBlock (view, midi);
    };

    // The first calls may set things up on either side of the boundary.
    for (int i = 0; i < 8; ++i)
        play (prepared, i % 2 == 1);

    std::size_t allocations = 0;
    for (int block = 0; block < 400; ++block)
    {
        // Automation arrives from the host between blocks, as a sequencer sends it.
        for (auto* param : plugin->getParameters())
            param->setValue (random.nextFloat());
        const int n = 1 + random.nextInt (3 * prepared);
        ScopedAllocationCount counting;
        play (n, block % 50 == 49);
        allocations += counting.count();
    }
    EXPECT_EQ (allocations, 0u);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedAllocation, testing::ValuesIn (sorvanta::testing::builtBundles),
                          sorvanta::testing::bundleName);
