// Built with AVX2 for this file only; called only after a run-time check of the processor. The
// light field's per-cell loop (LightShadingPass.h) on eight lanes; the same bits as the baseline
// build.

#include "editor/LightShadingPass.h"

#if SORVANTA_EDITOR_AVX2
namespace sorvanta::avx2
{
void shadeLightCells (const light::ShadingConstants& k, const float* planes, float* grid) noexcept
{
    light::shadeCellRows (k, planes, grid);
}
} // namespace sorvanta::avx2
#endif
