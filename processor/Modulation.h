#pragma once

namespace sorvanta
{
// The chorus LFO's waveform: a triangle from -1 to +1 that rises for half the cycle, or for
// 55 % of it on the "CLONE" model. phase is in cycles and may lie outside [0, 1).
double lfoShape (int model, double phase) noexcept;

// Each model's law from depth (0..1) and an LFO value x (-1..+1) to a delay time in
// milliseconds, before the driver limits it to 0.4..20 ms.
double delayForModel (int model, int voice, double depth, double x) noexcept;

inline constexpr double minDelayMs = 0.4;
inline constexpr double maxDelayMs = 20.0;

} // namespace sorvanta
