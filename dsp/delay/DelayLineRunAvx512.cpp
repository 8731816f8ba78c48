// Built with AVX-512F for this file only; called only after a run-time check of the processor.
// Eight samples per vector, each lane evaluating readDelayLine's expressions in its order: the
// floor is exact, the weights are the shared template, the taps are summed from +0.0 in tap
// order. Contraction is off, so no product and sum fuse.

#include "dsp/delay/FractionalDelay.h"

#if SORVANTA_X86_KERNELS
#include <immintrin.h>

namespace sorvanta {

namespace {

// Smallest and largest of eight integers.
inline void rangeOf(__m256i v, int& lowest, int& highest) noexcept
{
    const __m256i swapHalves = _mm256_permute2x128_si256(v, v, 1);
    __m256i lo = _mm256_min_epi32(v, swapHalves);
    __m256i hi = _mm256_max_epi32(v, swapHalves);
    lo = _mm256_min_epi32(lo, _mm256_shuffle_epi32(lo, _MM_SHUFFLE(1, 0, 3, 2)));
    hi = _mm256_max_epi32(hi, _mm256_shuffle_epi32(hi, _MM_SHUFFLE(1, 0, 3, 2)));
    lo = _mm256_min_epi32(lo, _mm256_shuffle_epi32(lo, _MM_SHUFFLE(2, 3, 0, 1)));
    hi = _mm256_max_epi32(hi, _mm256_shuffle_epi32(hi, _MM_SHUFFLE(2, 3, 0, 1)));
    lowest = _mm256_cvtsi256_si32(lo);
    highest = _mm256_cvtsi256_si32(hi);
}

} // namespace

namespace avx512 {

int readDelayLineVectors(const float* line, int firstIndex, const double* delays, int n, double* out) noexcept
{
    typedef double V8 __attribute__((vector_size(64)));
    const __m256i mask = _mm256_set1_epi32(delayLineMask);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i slot = _mm256_and_si256(_mm256_add_epi32(_mm256_set1_epi32(firstIndex + i), lanes), mask);
        const __m512d position = _mm512_sub_pd(_mm512_cvtepi32_pd(slot), _mm512_loadu_pd(delays + i));
        const __m512d whole = _mm512_roundscale_pd(position, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m256i base = _mm512_cvttpd_epi32(whole);
        V8 w[6];
        lagrangeWeightsOf<V8>(reinterpret_cast<V8>(_mm512_sub_pd(position, whole)), w);
        V8 sum = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

        // Eight consecutive samples read nearly consecutive slots: when all their taps lie in
        // sixteen slots that need no wrap-around, one load and a permutation per tap replace the
        // gathers, which are slow on many processors. The same floats either way.
        int lowest = 0;
        int highest = 0;
        rangeOf(base, lowest, highest);
        const int windowStart = lowest - 2;
        if (highest - lowest <= 10 && windowStart >= 0 && windowStart + 16 <= delayLineLength)
        {
            const __m512 window = _mm512_loadu_ps(line + windowStart);
            const __m256i offset = _mm256_sub_epi32(base, _mm256_set1_epi32(lowest));
            for (int k = 0; k < 6; ++k)
            {
                const __m256i index = _mm256_add_epi32(offset, _mm256_set1_epi32(k));
                const __m256 taps = _mm512_castps512_ps256(_mm512_permutexvar_ps(_mm512_castsi256_si512(index), window));
                sum += w[k] * reinterpret_cast<V8>(_mm512_cvtps_pd(taps));
            }
        }
        else
        {
            for (int k = 0; k < 6; ++k)
            {
                const __m256i index = _mm256_and_si256(_mm256_add_epi32(base, _mm256_set1_epi32(k - 2)), mask);
                const V8 tap = reinterpret_cast<V8>(_mm512_cvtps_pd(_mm256_i32gather_ps(line, index, 4)));
                sum += w[k] * tap;
            }
        }
        _mm512_storeu_pd(out + i, reinterpret_cast<__m512d>(sum));
    }
    return i; // the rest, fewer than a vector, is the caller's: readDelayLine is not built here
}

} // namespace avx512

} // namespace sorvanta
#endif
