#pragma once

// A value that glides linearly to its target over a fixed number of samples. The arithmetic is
// that of the framework's linear SmoothedValue for floats (same step, same rounding, same
// "close enough" test for a new target), so a driver built on it gives the same samples as one
// built on the framework's class.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace sorvanta {

class LinearSmoother
{
public:
    explicit LinearSmoother(float initial = 0.0f) noexcept : current(initial), target(initial) {}

    // Ramp length floor(seconds * sampleRate) samples; jumps to the target.
    void reset(double sampleRate, double rampSeconds) noexcept
    {
        stepsToTarget = static_cast<int>(std::floor(rampSeconds * sampleRate));
        setCurrentAndTargetValue(target);
    }

    void setCurrentAndTargetValue(float value) noexcept
    {
        target = current = value;
        countdown = 0;
    }

    void setTargetValue(float value) noexcept
    {
        if (approximatelyEqual(value, target))
            return;
        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue(value);
            return;
        }
        target = value;
        countdown = stepsToTarget;
        step = (target - current) / static_cast<float>(countdown);
    }

    float getNextValue() noexcept
    {
        if (!isSmoothing())
            return target;
        --countdown;
        if (isSmoothing())
            current += step;
        else
            current = target;
        return current;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }

private:
    // Equal within the smallest normal float, or within one float epsilon of the larger
    // magnitude; infinities and NaN only when exactly equal.
    static bool approximatelyEqual(float a, float b) noexcept
    {
        if (!(std::isfinite(a) && std::isfinite(b)))
            return std::equal_to<float>()(a, b); // exact on purpose
        const float diff = std::abs(a - b);
        return diff <= std::numeric_limits<float>::min()
               || diff <= std::numeric_limits<float>::epsilon() * std::max(std::abs(a), std::abs(b));
    }

    float current;
    float target;
    float step = 0.0f;
    int countdown = 0;
    int stepsToTarget = 0;
};

} // namespace sorvanta
