// Built with AVX2 enabled for this file only (see CMakeLists.txt); called only after a run-time
// check of the processor. AVX2 does not include FMA, and contraction is off, so every product
// and sum is rounded exactly as in the portable kernels.

#include "dsp/StateSpaceKernel.h"

#include "dsp/StateSpaceKernelBody.h"

namespace sorvanta {

#if SORVANTA_X86_KERNELS

const KernelTable& avx2KernelTable() noexcept
{
    static const KernelTable table = makeKernelTable<4>();
    return table;
}

#endif

} // namespace sorvanta
