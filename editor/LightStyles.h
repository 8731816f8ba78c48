#pragma once

// What the display's light field looks like for each chorus model: how many voice boxes sit
// in the ring and where, and the style coefficients that shape the glow around them.
//
// The box directions match the voice markers drawn in the model frames of the artwork, so the
// light lands on the markers.

#include <array>

namespace sorvanta::light
{
inline constexpr int maxVoices = 6;
inline constexpr double twoPi = 6.283185307179586;

// One model's geometry, in units of the disc radius.
struct ModelShape
{
    int voices;          // boxes in the ring (the model's chorus voices)
    int symmetry;        // folds of the swirl pattern
    double halfLength;   // box half-length along its ray
    double distance;     // box centre from the disc centre
    double halfWidth;    // box half-width across its ray
    int style;           // row of styleRows
    float yScale;        // how far the glow reaches beyond a box

    // Two voices face each other left and right; three or more start at the top.
    double firstAngle() const noexcept { return voices == 2 ? 0.0 : twoPi / 4.0; }
    double voiceAngle (int i) const noexcept { return firstAngle() + twoPi * i / voices; }
};

inline constexpr std::array<ModelShape, 4> modelShapes { {
    { 2, 2, 0.182, 0.322, 0.166, 0, 0.115f },
    { 3, 3, 0.182, 0.357, 0.16, 1, 0.105f },
    { 4, 2, 0.166, 0.385, 0.15, 2, 0.092f },
    { 6, 3, 0.152, 0.4185, 0.132, 2, 0.078f },
} };

// How the swirl pattern (s0..s2 on its powers), the voice mix (s3) and the glow's reach
// (s4..s6) combine into the light of a cell. Style 0 is soft and wide, style 1 more
// pattern-driven, style 2 lets the voice mix widen the glow.
using StyleRow = std::array<float, 7>;
inline constexpr std::array<StyleRow, 3> styleRows { {
    { 0.25f, 0.15f, 0.21f, 0.45f, 1.15f, 0.3f, 0.0f },
    { 0.5f, 0.3f, 0.42f, 0.0f, 0.9f, 0.55f, 0.0f },
    { 0.35f, 0.0f, 0.0f, 0.55f, 1.25f, 0.0f, 0.35f },
} };

} // namespace sorvanta::light
