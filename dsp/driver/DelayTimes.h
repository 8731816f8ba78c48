#pragma once

// The delay-time pass: from the LFO phases (and any transport jump's glide) and the smoothed
// depths of a run of samples to both channels' delay times in samples, through the model's
// waveform and delay law, limited to 0.4..20 ms. Per sample it is exactly
//   clamp (delayForModel (model, voice, depth, shaped waveform), 0.4, 20) * 0.001 * sampleRate,
// computed in passes the compiler can run on vectors.

#include <utility>

namespace sorvanta
{
struct LfoRun
{
    const double* phase;   // LFO phase in cycles
    const double* offsetA; // glide offsets added to outputs A and B (0: none)
    const double* offsetB;
    const float* depth;    // smoothed Depth, 0..1
    double* delayA;        // results, in samples
    double* delayB;
    int count;
    bool inCycle; // every phase in [0, 1), as the LFO keeps it
    bool shifted; // some sample carries a glide
};

// Fills run.delayA and run.delayB; returns the waveform values (A, B) of the run's last sample
// (0, 0 for an empty run). model and voice as the driver holds them (voice not clamped).
std::pair<double, double> computeDelayTimes (const LfoRun& run, int model, int voice, double sampleRate) noexcept;
}
