#pragma once

#include "processor/SorvantaProcessor.h"

#include <functional>
#include <memory>
#include <vector>

namespace sorvanta::docdata
{
inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 480; // 10 ms, a common host block

struct Setting
{
    int model = 1;
    float depth = 0.5f;
    bool vintage = false;
    int voice = 0; // the VOICE choice index
};

// A processor prepared at sampleRate with the setting already in place, so the depth and speed
// smoothers start at their targets and the first sample sets up the engine without a fade.
// Speed stays at its default (0.70 Hz, free running).
std::unique_ptr<SorvantaProcessor> preparedProcessor (const Setting& setting);

// Runs left and right through the processor in place, in host blocks of blockSize.
void process (SorvantaProcessor& processor, std::vector<float>& left, std::vector<float>& right);

// Runs silence through the processor in blocks of `step` samples for two LFO cycles and, after
// each block, calls `point` with the time in seconds and the delay each channel reads in
// milliseconds: the driver's LFO phase, model and voice through the probe, turned into
// milliseconds by the same laws and limits the driver applies.
void forEachSweepPoint (SorvantaProcessor& processor, float depth, int step,
                        const std::function<void (double seconds, double leftMs, double rightMs)>& point);

// Left/right correlation over samples [start, start + length): 1 for identical channels.
double correlation (const std::vector<float>& left, const std::vector<float>& right, int start, int length);

// The voice the driver selects for a model, as it reports it after its first sample.
int driverVoiceFor (int model);

// A sustained C major seventh (C3 E3 G3 B3), each note a band-limited sawtooth of
// chordHarmonics harmonics, peaking at -12 dBFS: a pad with enough overtones for the chorus to
// move.
inline constexpr double chordNotesHz[] = { 130.8128, 164.8138, 195.9977, 246.9417 };
inline constexpr int chordHarmonics = 12;
std::vector<float> sustainedChord (int numSamples);

} // namespace sorvanta::docdata
