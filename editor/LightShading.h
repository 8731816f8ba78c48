#pragma once

// The per-frame half of the light field: combines a model's planes with the screen's
// animation state into a multiplier and an additive light value per colour for every cell.
// It only does multiply-adds, polynomials and cheap exponential stand-ins, so a frame costs
// a fraction of a millisecond.

#include "editor/LightPlanes.h"

namespace sorvanta::light
{
// The screen's animation state for one frame.
struct FrameState
{
    float modelFade;    // 0..1, before the smoothstep
    float activity;     // 0..1 level envelope
    float depth;        // smoothed raw Depth, 0..1
    float orbitPhase;   // slow phase, radians
    float pulsePhase;   // beam pulse phase, radians
    float lfoA, lfoB;   // smoothed oscillator outputs, -1..1
};

inline constexpr int valuesPerCell = 6; // red, green, blue multipliers; red, green, blue additions

// Writes valuesPerCell * cellCount floats into grid, cell after cell in row order.
void shadeCells (const ModelShape& model, const FrameState& frame, const float* planes, float* grid) noexcept;

} // namespace sorvanta::light
