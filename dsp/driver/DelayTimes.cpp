#include "dsp/driver/DelayTimes.h"

#include "dsp/driver/Modulation.h"
#include "dsp/math/NaturalLog.h"

#include <algorithm>
#include <cmath>

namespace sorvanta
{
namespace
{
    // One model at a time so that the loops hold no branch on it, and in passes the compiler can
    // run on vectors: the waveform into the delay arrays, the law in place, the logarithm on its
    // own (four at a time on AVX2, see NaturalLog.h).
    template <int Model>
    std::pair<double, double> delaysForRun (const LfoRun& run, int voice, double sampleRate) noexcept
    {
        const int n = run.count;
        double* delayA = run.delayA;
        double* delayB = run.delayB;

        // A phase outside [0, 1), which the LFO never stores, would take the general path.
        if (run.inCycle)
            for (int k = 0; k < n; ++k)
            {
                // The fractions of phase and phase + 1/2 without floor: phase itself, and the
                // half-cycle later one less one past the cycle's end.
                const double later = run.phase[k] + 0.5;
                delayA[k] = lfoShapeAtFraction<Model> (run.phase[k]);
                delayB[k] = lfoShapeAtFraction<Model> (later < 1.0 ? later : later - 1.0);
            }
        else
            for (int k = 0; k < n; ++k)
            {
                delayA[k] = lfoShape (Model, run.phase[k]);
                delayB[k] = lfoShape (Model, run.phase[k] + 0.5);
            }
        if (run.shifted)
            for (int k = 0; k < n; ++k)
            {
                const bool gliding = (run.offsetA[k] != 0.0) | (run.offsetB[k] != 0.0);
                const double shiftedA = std::clamp (delayA[k] + run.offsetA[k], -1.0, 1.0);
                const double shiftedB = std::clamp (delayB[k] + run.offsetB[k], -1.0, 1.0);
                delayA[k] = gliding ? shiftedA : delayA[k];
                delayB[k] = gliding ? shiftedB : delayB[k];
            }
        const std::pair<double, double> newest { n > 0 ? delayA[n - 1] : 0.0, n > 0 ? delayB[n - 1] : 0.0 };

        for (int k = 0; k < n; ++k)
        {
            const double depth = (double) run.depth[k];
            delayA[k] = delayLawInner (Model, voice, depth, delayA[k]);
            delayB[k] = delayLawInner (Model, voice, depth, delayB[k]);
        }
        if constexpr (delayLawHasLog (Model))
        {
            naturalLogRun (delayA, n);
            naturalLogRun (delayB, n);
            for (int k = 0; k < n; ++k)
            {
                delayA[k] = delayLawOuter (Model, delayA[k]);
                delayB[k] = delayLawOuter (Model, delayB[k]);
            }
        }
        for (int k = 0; k < n; ++k)
        {
            delayA[k] = std::clamp (delayA[k], minDelayMs, maxDelayMs) * 0.001 * sampleRate;
            delayB[k] = std::clamp (delayB[k], minDelayMs, maxDelayMs) * 0.001 * sampleRate;
        }
        return newest;
    }
}

std::pair<double, double> computeDelayTimes (const LfoRun& run, int model, int voice, double sampleRate) noexcept
{
    switch (model)
    {
        case cexModel: return delaysForRun<cexModel> (run, voice, sampleRate);
        case cloneModel: return delaysForRun<cloneModel> (run, voice, sampleRate);
        case dimdModel: return delaysForRun<dimdModel> (run, voice, sampleRate);
        default: return delaysForRun<modelIndex (ChorusModel::j60)> (run, voice, sampleRate);
    }
}
}
