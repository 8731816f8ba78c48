// Built with AVX-512F enabled for this file only (see CMakeLists.txt); called only after a
// run-time check of the processor. Contraction is off, so no product and sum fuse into one
// rounding: every row's sum is rounded exactly as in the portable kernels.

#include "dsp/circuit/StateSpaceKernel.h"

#include "dsp/circuit/StateSpaceKernelBody.h"

#if SORVANTA_X86_KERNELS
namespace sorvanta::avx512 {

const KernelTable& kernelTable() noexcept
{
    static const KernelTable table = makeKernelTable<8>();
    return table;
}

} // namespace sorvanta::avx512
#endif
