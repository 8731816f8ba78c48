#pragma once

namespace sorvanta
{
class SorvantaProcessor;
class SorvantaScreen;

namespace snapshot
{
    // Plays a steady two-sine tone peaking at levelDb through the prepared processor, one
    // display tick (33 ms) of audio at a time, ticking the screen after each block as the
    // running plug-in would: the processor publishes its peak level and oscillator outputs and
    // the screen's envelope, phases and fades follow them.
    void playTone (SorvantaProcessor& processor, SorvantaScreen& screen, float levelDb, int ticks);

    inline constexpr double toneSampleRate = 48000.0;
    inline constexpr int samplesPerTick = 1600; // 1/30 s, the screen's time step
}
} // namespace sorvanta
