// The engine's unrolled block loops with the AVX2 kernels inline. Built with AVX2 for this file
// only (see CMakeLists.txt); used only after a run-time check of the processor. Contraction is
// off, so every product and sum rounds as in the portable loops.

#include "dsp/ChorusRunStages.h"

namespace sorvanta {

#if SORVANTA_X86_KERNELS
const FixedRunList& avx2FixedRuns() noexcept
{
    return FixedRuns<4>::list;
}
#endif

} // namespace sorvanta
