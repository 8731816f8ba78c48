// The engine's unrolled block loops with the AVX-512 kernels inline. Built with AVX-512F for this
// file only (see CMakeLists.txt); used only after a run-time check of the processor. Contraction
// is off, so every product and sum rounds as in the portable loops.

#include "dsp/engine/ChorusRunStages.h"

#if SORVANTA_X86_KERNELS
namespace sorvanta::avx512 {

const FixedRunList& fixedRuns() noexcept
{
    return FixedRuns<8>::list;
}

} // namespace sorvanta::avx512
#endif
