// Built with AVX2 for this file only; called only after a run-time check of the processor. The
// delay-time pass's loops (DelayTimesPass.h) on four lanes; the same bits as the baseline build.

#include "dsp/driver/DelayTimesPass.h"

#if SORVANTA_X86_KERNELS
namespace sorvanta
{
namespace avx2
{
    void computeDelayTimes (const LfoRun& run, int model, int voice, double sampleRate, double* newest) noexcept
    {
        delaysForModel (run, model, voice, sampleRate, newest);
    }
}
}
#endif
