#pragma once

// Inline: both run twice per sample in the block driver, and a call across files costs more
// than the arithmetic.

#include "dsp/math/NaturalLog.h"
#include "dsp/models/Models.h"

#include <cmath>

namespace sorvanta
{
inline constexpr int cexModel = modelIndex (ChorusModel::cex);
inline constexpr int cloneModel = modelIndex (ChorusModel::clone);
inline constexpr int dimdModel = modelIndex (ChorusModel::dimd);

inline constexpr double minDelayMs = 0.4;
inline constexpr double maxDelayMs = 20.0;

// Internal linkage: the delay-time pass is also built for AVX2 in a file of its own, and a copy
// of these the compiler did not inline there must not stand in for the baseline one.
namespace
{
// std::max, std::min and std::clamp as the standard library defines them (the same values and
// the same single instructions), here for that reason too.
inline double largerOf (double a, double b) noexcept { return a < b ? b : a; }
inline double smallerOf (double a, double b) noexcept { return b < a ? b : a; }
inline double clampValue (double v, double lo, double hi) noexcept { return smallerOf (largerOf (v, lo), hi); }

// x - floor(x), with the LFO's common cases first: floor is a long chain of instructions on the
// baseline instruction set, and the phase recurrence waits on it every sample.
inline double fractionOf (double x) noexcept
{
    if (x > 0.0 && x < 1.0) // not at zero: -0 - floor (-0) is +0
        return x;
    if (x >= 1.0 && x < 2.0)
        return x - 1.0;
    return x - std::floor (x);
}

// The chorus LFO's waveform at a fraction f of its cycle (0 <= f < 1): a triangle from -1 to +1
// that rises for half the cycle, or for 55 % of it on the "CLONE" model. Both sides are
// evaluated before the choice, so that loops over many samples can run it on vectors.
template <int Model>
inline double lfoShapeAtFraction (double f) noexcept
{
    if constexpr (Model != cloneModel)
    {
        // The symmetric triangle: dividing by one half is multiplying by two, exactly, so these
        // are the general expressions' values without their divisions.
        const double rising = 4.0 * f - 1.0;
        const double falling = 1.0 - 4.0 * (f - 0.5);
        return f < 0.5 ? rising : falling;
    }
    else
    {
        constexpr double s = 0.55;
        const double rising = 2.0 * f / s - 1.0;
        const double falling = 1.0 - 2.0 * (f - s) / (1.0 - s);
        return f < s ? rising : falling;
    }
}

// The waveform at any phase, in cycles.
inline double lfoShape (int model, double phase) noexcept
{
    const double f = fractionOf (phase);
    return model == cloneModel ? lfoShapeAtFraction<cloneModel> (f) : lfoShapeAtFraction<0> (f);
}

// Each model's law from depth (0..1) and an LFO value x (-1..+1) to a delay time in
// milliseconds, before the driver limits it to 0.4..20 ms, in two parts around the logarithm
// of the models that have one (loops over many samples run the parts and the logarithm as
// passes of their own over the run):
//   delayForModel = delayLawHasLog ? delayLawOuter (naturalLog (delayLawInner)) : delayLawInner
constexpr bool delayLawHasLog (int model) noexcept { return model == cexModel || model == dimdModel; }

inline double delayLawInner (int model, int voice, double depth, double x) noexcept
{
    const double o = clampValue (2.0 * depth, 0.0, 2.0);

    switch (model)
    {
        case cexModel: // logarithmic sweep
            return 0.738 * (0.5 * o * x + largerOf (0.5 * o - 0.2, 0.5)) + 1.237;

        case cloneModel: // delay inversely proportional to the sweep
            return 1.0 / (0.035635964912280695 * o * x + 0.13980263157894737);

        case dimdModel: // the voice picks the sweep width and the divider network
        {
            const double t = (voice >= 2 ? 2.2 : 3.4) * o;
            const double r = voice == 0 ? 10.7 : 6.8;
            const double v = (t * x + 14.0) * 3.3 / (r + 3.3);
            return (14.0 - (v - 14.0 - 0.6)) / 21.0;
        }

        default: // "J60" and anything unexpected
        {
            const double k = voice == 2 ? 0.2 : 1.845;
            return k * o * x + largerOf (k * o + 0.75, 3.505);
        }
    }
}

inline double delayLawOuter (int model, double logOfInner) noexcept
{
    return model == cexModel ? 6.016 * logOfInner : 1.024 * (49.5 * logOfInner + 0.7);
}

inline double delayForModel (int model, int voice, double depth, double x) noexcept
{
    const double inner = delayLawInner (model, voice, depth, x);
    return delayLawHasLog (model) ? delayLawOuter (model, naturalLog (inner)) : inner;
}

} // namespace
} // namespace sorvanta
