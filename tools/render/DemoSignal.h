#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace sorvanta::render
{
inline constexpr double demoSampleRate = 48000.0;

// Six seconds of electric-piano-like chords in stereo at 48 kHz: a dry signal with clear
// attacks and sustained tones, on which a chorus is easy to hear.
juce::AudioBuffer<float> makeDemoSignal();

} // namespace sorvanta::render
