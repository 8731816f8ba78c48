/*
 * Chooses at run time between the AVX2 and the baseline build of the same delay loops, and returns
 * the last sample's two waveform values as a pair.
 */
#include "dsp/driver/DelayTimes.h"

#include "dsp/circuit/StateSpaceKernel.h"
#include "dsp/driver/DelayTimesPass.h"

namespace sorvanta
{
#if SORVANTA_X86_KERNELS
// Built with AVX2 in a file of its own; call only after checking.
namespace avx2
{
    void computeDelayTimes (const LfoRun& run, int model, int voice, double sampleRate, double* newest) noexcept;
}
#endif

std::pair<double, double> computeDelayTimes (const LfoRun& run, int model, int voice, double sampleRate) noexcept
{
    double newest[2];
#if SORVANTA_X86_KERNELS
    const KernelIsa isa = defaultKernelIsa();
    // AVX-512 processors take the AVX2 loops too; there is no wider variant to call here.
    if (isa == KernelIsa::avx2 || isa == KernelIsa::avx512)
    {
        avx2::computeDelayTimes (run, model, voice, sampleRate, newest);
        return { newest[0], newest[1] };
    }
#endif
    delaysForModel (run, model, voice, sampleRate, newest);
    return { newest[0], newest[1] };
}
}
