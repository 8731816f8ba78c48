// The delay-time pass on its own: over a run of samples it must give each sample exactly what the
// waveform and the model's delay law give it one at a time, glides and unusual phases included.

#include "dsp/circuit/StateSpaceKernel.h"
#include "dsp/driver/DelayTimes.h"
#include "dsp/driver/Modulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sorvanta
{
namespace
{
    struct Controls
    {
        std::vector<double> phase, offsetA, offsetB;
        std::vector<float> depth;
    };

    // One sample at a time, as the LFO and the laws define it.
    double delayOneByOne (int model, int voice, float depth, double waveform, double offset, bool gliding, double rate)
    {
        const double x = gliding ? std::clamp (waveform + offset, -1.0, 1.0) : waveform;
        return std::clamp (delayForModel (model, voice, (double) depth, x), minDelayMs, maxDelayMs) * 0.001 * rate;
    }

    enum class Kind { steady, phasesOutsideTheCycle, gliding };

    Controls controlsFor (Kind kind, int n)
    {
        Controls c;
        for (int k = 0; k < n; ++k)
        {
            double phase = (k * 0.0371) - (int) (k * 0.0371);
            if (kind == Kind::phasesOutsideTheCycle && k % 3 == 0)
                phase += k % 2 == 0 ? 1.0 : -1.0;
            c.phase.push_back (phase);
            const bool glide = kind == Kind::gliding && k % 4 != 0;
            c.offsetA.push_back (glide ? 0.9 - 0.05 * k : 0.0);  // some push the waveform past +-1
            c.offsetB.push_back (glide && k % 5 != 0 ? -0.7 + 0.03 * k : 0.0);
            c.depth.push_back ((float) ((k % 11) / 10.0));
        }
        return c;
    }

    void expectEachSampleGetsWhatTheLawGivesItAlone()
    {
        constexpr int n = 61;
        constexpr double rate = 44100.0;
        for (const Kind kind : { Kind::steady, Kind::phasesOutsideTheCycle, Kind::gliding })
            for (int model = 0; model < numModels; ++model)
                for (int voice = 0; voice < 4; ++voice)
                {
                    const Controls c = controlsFor (kind, n);
                    std::vector<double> delayA (n), delayB (n);
                    const LfoRun run { c.phase.data(), c.offsetA.data(), c.offsetB.data(), c.depth.data(), delayA.data(),
                                       delayB.data(), n, kind != Kind::phasesOutsideTheCycle, kind == Kind::gliding };
                    const auto newest = computeDelayTimes (run, model, voice, rate);

                    for (int k = 0; k < n; ++k)
                    {
                        const auto i = (size_t) k;
                        const bool gliding = c.offsetA[i] != 0.0 || c.offsetB[i] != 0.0;
                        const double a = lfoShape (model, c.phase[i]);
                        const double b = lfoShape (model, c.phase[i] + 0.5);
                        EXPECT_EQ (delayA[i], delayOneByOne (model, voice, c.depth[i], a, c.offsetA[i], gliding, rate))
                            << "model " << model << " voice " << voice << " sample " << k << " kind " << (int) kind;
                        EXPECT_EQ (delayB[i], delayOneByOne (model, voice, c.depth[i], b, c.offsetB[i], gliding, rate))
                            << "model " << model << " voice " << voice << " sample " << k << " kind " << (int) kind;
                        if (k == n - 1)
                        {
                            EXPECT_EQ (newest.first, gliding ? std::clamp (a + c.offsetA[i], -1.0, 1.0) : a);
                            EXPECT_EQ (newest.second, gliding ? std::clamp (b + c.offsetB[i], -1.0, 1.0) : b);
                        }
                    }
                }
    }

    // On every instruction set the processor can run: the pass and its logarithm have a build
    // for AVX2 beside the baseline one.
    TEST (DelayTimes, EachSampleGetsWhatTheLawGivesItAlone)
    {
        for (const KernelIsa isa : allKernelIsas)
            if (setDefaultKernelIsa (isa))
            {
                SCOPED_TRACE (kernelIsaName (isa));
                expectEachSampleGetsWhatTheLawGivesItAlone();
            }
        clearDefaultKernelIsa();
    }

    // What a listener hears of the laws: at depth 0 a fixed delay whatever the LFO does, and with
    // depth the direction in which each model's delay moves as the LFO rises.
    TEST (DelayTimes, DepthZeroHoldsEachModelsDelayAndDepthSweepsIt)
    {
        constexpr double rate = 48000.0;
        const double fixedMs[numModels] = { 3.505, 2.850, 7.153, 7.540 };
        const bool longerAsTheLfoRises[numModels] = { true, true, false, false };
        for (int model = 0; model < numModels; ++model)
        {
            const int voice = model == 3 ? 3 : (model == 0 ? 1 : 0);
            const double phase[2] = { 0.0, 0.25 }; // waveform -1 and +1 on output A
            const double zero[2] = { 0.0, 0.0 };
            for (const float depth : { 0.0f, 1.0f })
            {
                const float depths[2] = { depth, depth };
                double delayA[2], delayB[2];
                computeDelayTimes ({ phase, zero, zero, depths, delayA, delayB, 2, true, false }, model, voice, rate);
                if (depth == 0.0f)
                {
                    EXPECT_NEAR (delayA[0] / rate * 1000.0, fixedMs[model], 0.0005) << "model " << model;
                    EXPECT_EQ (delayA[0], delayA[1]) << "model " << model;
                }
                else
                    EXPECT_EQ (delayA[1] > delayA[0], longerAsTheLfoRises[model]) << "model " << model;
            }
        }
    }
}
}
