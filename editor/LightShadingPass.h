#pragma once

// The per-cell loop of the light field's shading, built twice: for the baseline instruction set
// (LightShading.cpp) and for AVX2 (LightShadingAvx2.cpp), which runs the same expressions on
// eight lanes instead of four. Each value goes through the same operations in the same order
// either way, so the pictures are the same. Everything here has internal linkage and calls no
// inline function of another header, so the AVX2 file's code can never stand in for the
// baseline's. Private to the editor.

#include "editor/LightShading.h"

#include <cmath>

namespace sorvanta::light
{
// Everything that is the same for every cell of a frame.
struct ShadingConstants
{
    float act, beam, cR, sR, wob, k1, k2, k3;
    float voice[maxVoices];
    float sparkX[3], sparkY[3];
    float pulseCos[3], pulseSin[3];
    float s[7]; // the model's style row
    float yScale;
    int voices;
};

namespace
{
    // The library's max, min and clamp, spelled out: the same comparisons, no shared code.
    inline float largerOf (float a, float b) noexcept { return a < b ? b : a; }
    inline float smallerOf (float a, float b) noexcept { return b < a ? b : a; }
    inline float clamp01 (float x) noexcept { return x < 0.0f ? 0.0f : (1.0f < x ? 1.0f : x); }
    inline float squareRoot (float x) noexcept
    {
#if defined(__GNUC__)
        return __builtin_sqrtf (x);
#else
        return std::sqrt (x);
#endif
    }

    // exp(-z) for the glow falloffs: (1 - z/16)^16 by four squarings, exactly 0 from z = 16 on.
    inline float fastDecay (float z) noexcept
    {
        float v = 1.0f - z / 16.0f;
        v = v > 0.0f ? v : 0.0f;
        v *= v;
        v *= v;
        v *= v;
        v *= v;
        return v;
    }

    // Writes valuesPerCell * cellCount floats into grid, cell after cell in row order.
    inline void shadeCellRows (const ShadingConstants& k, const float* planes, float* grid) noexcept
    {
        const float* s = k.s;
        const float* P[numPlanes];
        for (int p = 0; p < numPlanes; ++p)
            P[p] = planes + (size_t) p * cellCount;

        // Per colour: response to the glow, to the beams and pulses, and the tint of the dimmed
        // surround. Blue has the largest weights, so the light saturates through blue to white.
        constexpr float glowWeight[3] = { 0.14f, 0.55f, 1.55f };
        constexpr float beamWeight[3] = { 0.95f, 1.5f, 1.8f };
        constexpr float tint[3] = { 0.003f, 0.007f, 0.022f };

        float cellXs[gridSide];
        for (int c = 0; c < gridSide; ++c)
            cellXs[c] = ((float) c + 0.5f) / 48.0f - 1.0f;

        // A row at a time, into one array per value, so that the loop over the cells of a row
        // runs on vector registers; then interleaved into the grid's cell order.
        float rowValues[valuesPerCell][gridSide];

        for (int r = 0; r < gridSide; ++r)
        {
            const float y = 1.0f - ((float) r + 0.5f) / 48.0f;
            float sparkDy[3];
            for (int j = 0; j < 3; ++j)
                sparkDy[j] = (y - k.sparkY[j]) * (y - k.sparkY[j]);

            const int row = r * gridSide;

            // Past the glass edge the rim fade is 0, and with it every light term: such a cell
            // leaves the still picture as it is (multipliers 1, additions 0), which is what the
            // shading below gives there too. Only the cells of the disc are worked out.
            const float* fade = P[rimFade] + row;
            int first = 0, end = gridSide;
            while (first < end && ! (fade[first] > 0.0f))
                ++first;
            while (end > first && ! (fade[end - 1] > 0.0f))
                --end;
            for (int c = 0; c < gridSide; ++c)
                if (c < first || c >= end)
                    for (int v = 0; v < valuesPerCell; ++v)
                        rowValues[v][c] = v < 3 ? 1.0f : 0.0f;

            for (int c = first; c < end; ++c)
            {
                const int i = row + c;

                // Voices a model does not have weigh 0 and have brightness 0.
                float L = 0.0f;
                for (int v = 0; v < maxVoices; ++v)
                    L += k.voice[v] * P[voiceWeight + v][i];

                // Swirl: the folded spiral turned by the orbit and bent by the one-fold spiral.
                const float W = k.beam * (k.cR * P[twistCos][i] + k.sR * P[twistSin][i]);
                const float W2 = W * W, W4 = W2 * W2, W6 = W4 * W2;
                const float cosW = 1.0f - W2 / 2.0f + W4 / 24.0f - W6 / 720.0f;
                const float sinW = W * (1.0f - W2 / 6.0f + W4 / 120.0f - W6 / 5040.0f);
                const float P4 = P[swirlCos][i], P5 = P[swirlSin][i];
                const float U = 0.5f + 0.5f * (cosW * (P4 * k.cR - P5 * k.sR) - sinW * (P4 * k.sR + P5 * k.cR));
                const float U2 = U * U;
                const float X = s[0] * U + s[1] * U2 + s[2] * (U2 * U2) + s[3] * L;

                // Glow around the boxes, reaching further where the pattern and voices are bright.
                const float Y = P[boxDistance][i] / ((s[4] + s[5] * X + s[6] * L) * k.yScale);
                const float a1 = fastDecay (Y * Y);
                const float a2 = fastDecay (Y / 2.2f);
                const float inside = P[boxInside][i], radial = P[radialMask][i];
                const float g1 = (1.0f - 0.72f * inside) * a1;
                const float am = (0.85f * X * radial + 0.5f * L + 0.12f) * g1 + 0.16f * a2 * (0.7f * X + 0.3f);
                const float bN = 0.5f * largerOf (X - 0.75f, 0.0f) * g1 * radial
                                 + 0.32f * (0.9f * L + 0.1f) * P[boxRim][i] * radial;

                const float H = P[beamPulse][i] + k.pulseCos[0] * P[beamPulse + 1][i] - k.pulseSin[0] * P[beamPulse + 2][i]
                                + k.pulseCos[1] * P[beamPulse + 3][i] - k.pulseSin[1] * P[beamPulse + 4][i]
                                + k.pulseCos[2] * P[beamPulse + 5][i] - k.pulseSin[2] * P[beamPulse + 6][i];
                const float pulse = (1.0f - fastDecay (1.25f * largerOf (H, 0.0f))) * k.k1;

                float spark = 0.0f;
                for (int j = 0; j < 3; ++j)
                {
                    const float dx = cellXs[c] - k.sparkX[j];
                    spark += fastDecay (69.44444f * (dx * dx + sparkDy[j]));
                }

                const float fL = am + ((k.k2 * pulse + P[beamBase][i]) * (1.0f - 0.5f * inside) + k.wob * spark)
                                          * (1.0f - 0.5f * smallerOf (am, 1.0f));
                const float G = squareRoot (squareRoot (fL)) * fL * 1.15f;
                const float Bv = 1.9f * ((1.0f - 0.6f * inside) * k.k3 * pulse + bN) + 0.3f * G * G;
                const float nI = clamp01 (1.0f - 1.15f * X - 0.3f * L);

                // Where the light is strong it replaces the still picture; around it the picture
                // dims a little and takes a faint blue tint.
                const float act2 = k.act * P[rimFade][i];
                const float aS = 2.5f * act2;
                const float act3 = (1.0f - fastDecay (1.28f * nI * a1)) * act2;
                const float keep = 1.0f - act3;
                const float o = 1.0f - 0.6f * (1.0f - fastDecay (1.8f * act2 * G));

                for (int ch = 0; ch < 3; ++ch)
                {
                    const float T = 1.0f - fastDecay ((glowWeight[ch] * G + beamWeight[ch] * Bv) * aS);
                    const float q = (1.0f - T) * o;
                    rowValues[ch][c] = keep * q;
                    rowValues[ch + 3][c] = 255.0f * (T + tint[ch] * act3 * q);
                }
            }

            float* out = grid + (size_t) row * valuesPerCell;
            for (int c = 0; c < gridSide; ++c)
                for (int v = 0; v < valuesPerCell; ++v)
                    out[c * valuesPerCell + v] = rowValues[v][c];
        }
    }
} // namespace
} // namespace sorvanta::light
