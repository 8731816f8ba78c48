#include "editor/LightShading.h"

#include "dsp/circuit/StateSpaceKernel.h"
#include "editor/LightShadingPass.h"

#include <algorithm>
#include <cmath>

#if SORVANTA_EDITOR_AVX2
// Built with AVX2 in a file of its own; call only after checking.
namespace sorvanta::avx2
{
void shadeLightCells (const light::ShadingConstants& k, const float* planes, float* grid) noexcept;
}
#endif

namespace sorvanta::light
{
namespace
{
    float smoothstep (float x) noexcept { return (3.0f - 2.0f * x) * x * x; }

    ShadingConstants frameConstants (const ModelShape& m, const FrameState& f) noexcept
    {
        ShadingConstants k {};
        const int n = m.voices;
        const float D = 0.15f + 0.85f * f.depth;
        k.act = smoothstep (clamp01 (f.modelFade)) * f.activity * 0.78f;
        k.beam = D * 0.45f * (float) m.symmetry;
        k.cR = std::cos (2.0f * f.orbitPhase);
        k.sR = std::sin (2.0f * f.orbitPhase);
        // The facing pair has room for livelier sparks, stronger pulses and brighter beam
        // cores than the crowded rings.
        const float cA = 0.5f + 0.5f * std::cos (f.pulsePhase);
        if (n == 2)
        {
            k.wob = (0.8f * cA + 0.45f) * 0.5f;
            k.k1 = 1.25f, k.k2 = 2.2f, k.k3 = 0.55f;
        }
        else
        {
            k.wob = (0.35f * cA + 0.3f) * 0.5f;
            k.k1 = 1.0f, k.k2 = 1.6f, k.k3 = 0.3f;
        }

        // The voices take turns to glow as the orbit turns; each one breathes with the
        // oscillator output that drives its side, more so at greater depth.
        const float twoPiF = (float) twoPi;
        for (int i = 0; i < n; ++i)
        {
            const float lfo = i % 2 == 0 ? f.lfoA : f.lfoB;
            const float breath = 1.0f + 0.25f * D * lfo;
            const float slot = twoPiF * (float) i / (float) n;
            const float turn = m.style == 2 ? std::cos (2.0f * f.orbitPhase - slot)
                                            : std::cos ((float) m.symmetry * (slot + (float) m.firstAngle())
                                                        + 2.0f * f.orbitPhase + 2.2f);
            const float v = 0.5f + 0.5f * turn;
            k.voice[i] = v * v * breath;
        }

        // Three sparks circling close to the centre at different speeds and directions.
        constexpr float sparkSpeed[3] = { 0.6f, -0.8f, 0.6f };
        for (int j = 0; j < 3; ++j)
        {
            const float a = sparkSpeed[j] * f.orbitPhase + twoPiF * (float) j / 3.0f;
            const float r = 0.085f + 0.03f * std::sin (2.0f * (float) j + 0.7f * f.orbitPhase);
            k.sparkX[j] = r * std::cos (a);
            k.sparkY[j] = r * std::sin (a);
        }

        // Moving the beam pulses is a rotation of their harmonics.
        for (int h = 1; h <= 3; ++h)
        {
            k.pulseCos[h - 1] = std::cos (1.5f * (float) h * f.pulsePhase);
            k.pulseSin[h - 1] = std::sin (1.5f * (float) h * f.pulsePhase);
        }

        const auto& style = styleRows[(size_t) m.style];
        std::copy (style.begin(), style.end(), k.s);
        k.yScale = m.yScale;
        k.voices = n;
        return k;
    }
}

void shadeCells (const ModelShape& model, const FrameState& frame, const float* planes, float* grid) noexcept
{
    const ShadingConstants k = frameConstants (model, frame);
#if SORVANTA_EDITOR_AVX2
    const KernelIsa isa = defaultKernelIsa();
    if (isa == KernelIsa::avx2 || isa == KernelIsa::avx512)
    {
        avx2::shadeLightCells (k, planes, grid);
        return;
    }
#endif
    shadeCellRows (k, planes, grid);
}

} // namespace sorvanta::light
