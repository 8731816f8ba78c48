// Built with AVX2 enabled for this file only (see CMakeLists.txt); called only after a run-time
// check of the processor. AVX2 does not include FMA, and contraction is off, so every product
// and sum is rounded exactly as in the portable kernels.

#include "dsp/circuit/StateSpaceKernel.h"

#include "dsp/circuit/StateSpaceKernelBody.h"

#if SORVANTA_X86_KERNELS
namespace sorvanta::avx2 {

const KernelTable& kernelTable() noexcept
{
    static const KernelTable table = makeKernelTable<4>();
    return table;
}

} // namespace sorvanta::avx2
#endif
