#pragma once

// The delay-time pass's loops, built twice: for the baseline instruction set (DelayTimes.cpp)
// and for AVX2 (DelayTimesAvx2.cpp), which runs the same expressions on four lanes instead of
// two. Each value goes through the same operations in the same order either way, so the bits are
// the same. Internal linkage, like everything the AVX2 file compiles.
// Private to the dsp library.

#include "dsp/driver/DelayTimes.h"
#include "dsp/driver/Modulation.h"
#include "dsp/math/NaturalLog.h"

namespace sorvanta
{
namespace
{
    // One model at a time so that the loops hold no branch on it, and in passes the compiler can
    // run on vectors: the waveform into the delay arrays, the law in place, the logarithm on its
    // own (NaturalLog.h), the rest of the law with the limits and the scaling.
    template <int Model>
    void delaysForRun (const LfoRun& run, int voice, double sampleRate, double* newest) noexcept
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
                const double shiftedA = clampValue (delayA[k] + run.offsetA[k], -1.0, 1.0);
                const double shiftedB = clampValue (delayB[k] + run.offsetB[k], -1.0, 1.0);
                delayA[k] = gliding ? shiftedA : delayA[k];
                delayB[k] = gliding ? shiftedB : delayB[k];
            }
        newest[0] = n > 0 ? delayA[n - 1] : 0.0;
        newest[1] = n > 0 ? delayB[n - 1] : 0.0;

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
        }
        for (int k = 0; k < n; ++k)
        {
            const double msA = delayLawHasLog (Model) ? delayLawOuter (Model, delayA[k]) : delayA[k];
            const double msB = delayLawHasLog (Model) ? delayLawOuter (Model, delayB[k]) : delayB[k];
            delayA[k] = clampValue (msA, minDelayMs, maxDelayMs) * 0.001 * sampleRate;
            delayB[k] = clampValue (msB, minDelayMs, maxDelayMs) * 0.001 * sampleRate;
        }
    }

    // newest: the waveform values (A, B) of the run's last sample, as computeDelayTimes returns.
    inline void delaysForModel (const LfoRun& run, int model, int voice, double sampleRate, double* newest) noexcept
    {
        switch (model)
        {
            case cexModel: return delaysForRun<cexModel> (run, voice, sampleRate, newest);
            case cloneModel: return delaysForRun<cloneModel> (run, voice, sampleRate, newest);
            case dimdModel: return delaysForRun<dimdModel> (run, voice, sampleRate, newest);
            default: return delaysForRun<modelIndex (ChorusModel::j60)> (run, voice, sampleRate, newest);
        }
    }
}
}
