#pragma once

// The per-model constant fields of the light field, evaluated once per model so that a frame
// needs no distance functions, exponentials or angles per cell.
//
// The grid is 96 x 96 cells over the disc; cell (row, column) has its centre at
// x = (column + 0.5) / 48 - 1 and y = 1 - (row + 0.5) / 48, so the disc is the unit circle
// and y points up. Each plane holds one value per cell, rows top to bottom.

#include "editor/LightStyles.h"

namespace sorvanta::light
{
inline constexpr int gridSide = 96;
inline constexpr int cellCount = gridSide * gridSide;

enum Plane
{
    boxDistance = 0,   // distance outside the nearest voice box, 0 inside
    boxRim = 1,        // thin bright edge of the boxes
    boxInside = 2,     // 1 inside a box, fading out over its edge
    radialMask = 3,    // keeps the glow away from the very centre
    swirlCos = 4,      // cos and sin of the model's folded spiral
    swirlSin = 5,
    twistCos = 6,      // cos and sin of a one-fold spiral that bends the pattern
    twistSin = 7,
    beamBase = 8,      // steady part of the beams
    beamPulse = 9,     // 9..15: mean and first three harmonics of the beam pulses
    rimFade = 16,      // fades the light out at the glass edge
    voiceWeight = 17,  // 17..22: how much each voice owns this cell (they sum to 1)
    numPlanes = 23
};

inline double cellX (int column) noexcept { return (column + 0.5) / 48.0 - 1.0; }
inline double cellY (int row) noexcept { return 1.0 - (row + 0.5) / 48.0; }

// Fills numPlanes * cellCount floats, plane after plane, for the model.
void fillPlanes (const ModelShape& model, float* planes) noexcept;

} // namespace sorvanta::light
