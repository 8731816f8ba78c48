// The engine's unrolled block loops with the AVX2 kernels inline. Built with AVX2 for this file
// only (see CMakeLists.txt); used only after a run-time check of the processor. Contraction is
// off, so every product and sum rounds as in the portable loops.

#include "dsp/engine/ChorusRunStages.h"

#if SORVANTA_X86_KERNELS
namespace sorvanta::avx2 {

const FixedRunList& fixedRuns() noexcept
{
    return FixedRuns<4>::list;
}

const SideBySideRunList& sideBySideRuns() noexcept
{
    return SideBySideRuns<4>::list;
}

} // namespace sorvanta::avx2
#endif
