// The LV2 bundle in our lilv host with every parameter's control port moving before every
// block, and blocks up to three times the announced length: reading the ports and handing their
// values to the parameters never takes memory from the heap on the audio thread.

#include "AllocationCounter.h"
#include "lv2/LilvHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using allocation_counter::ScopedAllocationCount;
using namespace sorvanta::lv2host;

TEST (Lv2PortAllocation, PortsMovingEveryBlockNeverAllocate)
{
    World world (SORVANTA_LV2_BUNDLE);
    ASSERT_NE (world.plugin(), nullptr);
    const auto ports = world.parameterPorts();
    ASSERT_FALSE (ports.empty());

    constexpr int prepared = 512;
    Instance instance (world, 48000.0, prepared);
    ASSERT_TRUE (instance.isValid());

    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<float> inL (3 * prepared), inR (3 * prepared), outL (3 * prepared), outR (3 * prepared);
    auto play = [&] (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            inL[(size_t) i] = unit (random) - 0.5f;
            inR[(size_t) i] = unit (random) - 0.5f;
        }
        return instance.run (inL.data(), inR.data(), outL.data(), outR.data(), n);
    };

    // The first runs may set things up.
    for (int i = 0; i < 8; ++i)
        play (prepared);

    std::size_t allocations = 0, reports = 0;
    for (int block = 0; block < 400; ++block)
    {
        // A host's automation: every port somewhere new in its range, whole numbers where the
        // port takes only those.
        for (const auto& port : ports)
        {
            float value = port.minimum + unit (random) * (port.maximum - port.minimum);
            if (port.integer || port.toggled)
                value = std::round (value);
            instance.setControl (port.symbol, value);
        }
        const int n = 1 + (int) (random() % (3 * prepared));
        ScopedAllocationCount counting;
        reports += play (n).size(); // a report would be the host's map allocating, not the plug-in
        allocations += counting.count();
    }
    EXPECT_EQ (reports, 0u); // the plug-in does not echo the host's own moves back to it
    EXPECT_EQ (allocations, 0u);
}
