#pragma once

// Flushes denormal numbers to zero (inputs and results) for the life of the object and puts
// the previous mode back afterwards. The audio path runs under it: denormals cost hundreds of
// cycles each on x86, and the output bits depend on the mode, so every build sets the same one.

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <xmmintrin.h>
#define SORVANTA_DENORMALS_MXCSR 1
#elif defined(__aarch64__) && !defined(_MSC_VER)
#define SORVANTA_DENORMALS_FPCR 1
#endif

namespace sorvanta {

class DenormalGuard
{
public:
    DenormalGuard() noexcept
    {
#if SORVANTA_DENORMALS_MXCSR
        saved = _mm_getcsr();
        _mm_setcsr(saved | 0x8040u); // flush to zero | denormals are zero
#elif SORVANTA_DENORMALS_FPCR
        asm volatile("mrs %0, fpcr" : "=r"(saved));
        const std::uint64_t flushed = saved | (std::uint64_t{1} << 24); // FZ
        asm volatile("msr fpcr, %0" : : "r"(flushed));
#endif
    }

    ~DenormalGuard()
    {
#if SORVANTA_DENORMALS_MXCSR
        _mm_setcsr(saved);
#elif SORVANTA_DENORMALS_FPCR
        asm volatile("msr fpcr, %0" : : "r"(saved));
#endif
    }

    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#if SORVANTA_DENORMALS_MXCSR
    unsigned int saved = 0;
#elif SORVANTA_DENORMALS_FPCR
    std::uint64_t saved = 0;
#endif
};

} // namespace sorvanta
