// Built with AVX2 for this file only; called only after a run-time check of the processor. The
// lit frame's loops (ScreenComposePass.h) on eight lanes; the same bits as the baseline build.

#include "editor/ScreenComposePass.h"

#if SORVANTA_EDITOR_AVX2
namespace sorvanta::avx2
{
void composeLitFrame (const LitFrame& frame) noexcept
{
    sorvanta::composeLitFrame (frame);
}
} // namespace sorvanta::avx2
#endif
