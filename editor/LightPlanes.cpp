#include "editor/LightPlanes.h"

#include <algorithm>
#include <cmath>

namespace sorvanta::light
{
namespace
{
    double clamp01 (double x) noexcept { return std::clamp (x, 0.0, 1.0); }
    double smoothstep (double x) noexcept { return (3.0 - 2.0 * x) * x * x; }
    double square (double x) noexcept { return x * x; }

    // Pulse shape of a beam as the weights of its mean and first harmonics: a single wide
    // pulse for the two facing voices, a sharper travelling one for the rings.
    struct PulseShape
    {
        double c0, c1, c2, c3, c4;
    };
    constexpr PulseShape pairPulse { 0.22, 0.3125, 0.46875, 0.1875, 0.03125 };
    constexpr PulseShape ringPulse { 0.1, 0.375, 0.5, 0.125, 0.0 };

    // Everything one cell collects from the voices.
    struct CellSums
    {
        double dmin = 9.0;
        double A[8] {};
        double weight[maxVoices] {};
    };

    void addVoice (const ModelShape& m, int i, double ca, double sa, double x, double y, CellSums& sums) noexcept
    {
        const int n = m.voices;
        const double along = ca * x + sa * y;
        const double across = ca * y - sa * x;

        // Rounded box along the voice's ray, corner radius 0.1.
        const double qx = std::abs (along - m.distance) - m.halfLength + 0.1;
        const double qy = std::abs (across) - m.halfWidth + 0.1;
        const double d = std::sqrt (square (std::max (qx, 0.0)) + square (std::max (qy, 0.0)))
                         + std::min (std::max (qx, qy), 0.0) - 0.1;
        sums.dmin = std::min (sums.dmin, d);
        // The tiny floor keeps far cells owned by someone, so the weights always normalise.
        sums.weight[i] = std::exp (-std::max (d, 0.0) / 0.085) + 0.000001;

        // Beam from the centre towards the box, widening as it goes.
        const double beamLength = m.distance - 0.6 * m.halfLength;
        const double tc = clamp01 (along / beamLength);
        const double wd = n == 2 ? 0.05 + 0.05 * tc : 0.072 + 0.045 * tc;
        double gb = std::exp (-(square (along - tc * beamLength) + square (across)) / square (wd));

        double phi;
        const PulseShape* shape;
        if (n == 2)
        {
            phi = tc * twoPi * 0.8;
            shape = &pairPulse;
        }
        else
        {
            // Ring beams start faint at the centre, so the middle does not blow out.
            gb *= 0.35 + 0.65 * smoothstep (clamp01 (tc / 0.45));
            // Pulses run around the ring in turn; the six-voice ring runs as two interleaved
            // triples, so opposite beams pulse together.
            const int slot = n == 6 ? i % 3 : i;
            const int slots = n == 6 ? 3 : n;
            phi = tc * (twoPi / 2.0) - twoPi * slot / slots;
            shape = &ringPulse;
        }

        auto& A = sums.A;
        A[0] += shape->c0 * gb;
        A[1] += shape->c1 * gb;
        A[2] += shape->c2 * gb * std::cos (phi);
        A[3] += shape->c2 * gb * std::sin (phi);
        A[4] += shape->c3 * gb * std::cos (2.0 * phi);
        A[5] += shape->c3 * gb * std::sin (2.0 * phi);
        A[6] += shape->c4 * gb * std::cos (3.0 * phi);
        A[7] += shape->c4 * gb * std::sin (3.0 * phi);
    }
}

void fillPlanes (const ModelShape& m, float* planes) noexcept
{
    const int n = m.voices;
    double ca[maxVoices] {}, sa[maxVoices] {};
    for (int i = 0; i < n; ++i)
    {
        ca[i] = std::cos (m.voiceAngle (i));
        sa[i] = std::sin (m.voiceAngle (i));
    }
    const double q = n > 3 ? 2.0 : 4.0;

    const auto plane = [planes] (int p, int cell) -> float& { return planes[(size_t) p * cellCount + (size_t) cell]; };

    for (int r = 0; r < gridSide; ++r)
    {
        const double y = cellY (r);
        for (int c = 0; c < gridSide; ++c)
        {
            const double x = cellX (c);
            const double rho = std::sqrt (x * x + y * y);
            const double theta = std::atan2 (y, x);
            const int cell = r * gridSide + c;

            CellSums sums;
            double weightSum = 0.0;
            for (int i = 0; i < n; ++i)
            {
                addVoice (m, i, ca[i], sa[i], x, y, sums);
                weightSum += sums.weight[i];
            }

            const double dmin = sums.dmin;
            plane (boxDistance, cell) = (float) std::max (dmin, 0.0);
            plane (boxRim, cell) = (float) std::exp (-square ((dmin - 0.015) / 0.06));
            plane (boxInside, cell) = (float) smoothstep (clamp01 (0.45 - dmin / 0.11));
            plane (radialMask, cell) = (float) (n > 3 ? smoothstep (clamp01 ((rho - 0.12) / 0.26))
                                                      : smoothstep (clamp01 ((rho - 0.02) / 0.34)));
            plane (swirlCos, cell) = (float) std::cos (m.symmetry * theta + q * rho);
            plane (swirlSin, cell) = (float) std::sin (m.symmetry * theta + q * rho);
            plane (twistCos, cell) = (float) std::cos (theta + 5.0 * rho);
            plane (twistSin, cell) = (float) std::sin (theta + 5.0 * rho);
            plane (beamBase, cell) = (float) std::min (sums.A[0], 0.4);
            for (int h = 1; h < 8; ++h)
                plane (beamPulse + h - 1, cell) = (float) sums.A[h];
            plane (rimFade, cell) = (float) std::clamp ((1.0 - rho) * 4.0, 0.0, 1.0);
            for (int i = 0; i < maxVoices; ++i)
                plane (voiceWeight + i, cell) = i < n ? (float) (sums.weight[i] / weightSum) : 0.0f;
        }
    }
}

} // namespace sorvanta::light
