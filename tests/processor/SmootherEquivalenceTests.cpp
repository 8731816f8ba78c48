// The driver's framework-free smoother must step exactly as the framework's linear
// SmoothedValue it replaced: saved projects' automation renders depend on every step.

#include "dsp/driver/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

TEST (LinearSmoother, StepsExactlyAsTheFrameworkSmoother)
{
    struct Case
    {
        double rate;
        double seconds;
    };
    const Case cases[] = { { 48000.0, 0.05 }, { 44100.0, 0.05 }, { 22050.0, 0.05 }, { 96000.0, 0.05 }, { 1000.0, 0.0 } };
    for (const auto& c : cases)
    {
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> reference { 0.0f };
        sorvanta::LinearSmoother ours { 0.0f };
        reference.reset (c.rate, c.seconds);
        ours.reset (c.rate, c.seconds);
        reference.setCurrentAndTargetValue (0.3f);
        ours.setCurrentAndTargetValue (0.3f);

        juce::Random random (11);
        for (int step = 0; step < 20000; ++step)
        {
            // New targets now and then: far, near (within the "same value" tolerance), repeated,
            // at the ends of the range; sometimes mid-ramp.
            if (random.nextInt (300) == 0)
            {
                const float choices[] = { random.nextFloat(), reference.getTargetValue() + 1.0e-8f, 0.0f, 1.0f,
                                          reference.getTargetValue(), std::numeric_limits<float>::min() * 0.5f };
                const float target = choices[random.nextInt (6)];
                reference.setTargetValue (target);
                ours.setTargetValue (target);
            }
            const float expected = reference.getNextValue();
            const float got = ours.getNextValue();
            ASSERT_TRUE (sameBits (got, expected)) << "rate " << c.rate << ", step " << step << ": " << got << " vs " << expected;
            ASSERT_EQ (ours.isSmoothing(), reference.isSmoothing());
            ASSERT_TRUE (sameBits (ours.getTargetValue(), reference.getTargetValue()));
        }
    }
}
} // namespace
