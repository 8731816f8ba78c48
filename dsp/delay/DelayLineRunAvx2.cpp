// Built with AVX2 for this file only; called only after a run-time check of the processor.
// Four samples per vector, each lane evaluating readDelayLine's expressions in its order: the
// floor is exact, the weights are the shared template, the taps are summed from +0.0 in tap
// order. Contraction is off, so no product and sum fuse.

#include "dsp/delay/FractionalDelay.h"

#if SORVANTA_X86_KERNELS
#include <immintrin.h>

namespace sorvanta {

namespace {

// Smallest and largest of four integers.
inline void rangeOf(__m128i v, int& lowest, int& highest) noexcept
{
    const __m128i swapPairs = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
    __m128i lo = _mm_min_epi32(v, swapPairs);
    __m128i hi = _mm_max_epi32(v, swapPairs);
    lo = _mm_min_epi32(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(2, 3, 0, 1)));
    hi = _mm_max_epi32(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(2, 3, 0, 1)));
    lowest = _mm_cvtsi128_si32(lo);
    highest = _mm_cvtsi128_si32(hi);
}

} // namespace

namespace avx2 {

int readDelayLineVectors(const float* line, int firstIndex, const double* delays, int n, double* out) noexcept
{
    typedef double V4 __attribute__((vector_size(32)));
    const __m128i mask = _mm_set1_epi32(delayLineMask);
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i slot = _mm_and_si128(_mm_add_epi32(_mm_set1_epi32(firstIndex + i), lanes), mask);
        const __m256d position = _mm256_sub_pd(_mm256_cvtepi32_pd(slot), _mm256_loadu_pd(delays + i));
        const __m256d whole = _mm256_round_pd(position, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m128i base = _mm256_cvttpd_epi32(whole);
        V4 w[6];
        lagrangeWeightsOf<V4>(reinterpret_cast<V4>(_mm256_sub_pd(position, whole)), w);
        V4 sum = {0.0, 0.0, 0.0, 0.0};

        // Consecutive samples read nearly consecutive slots: when the four lanes' integer
        // positions lie within eight slots and need no wrap-around, tap k of every lane is in the
        // eight slots from the lowest position's tap k, so one load and one permutation per tap
        // replace the gathers. The same floats either way.
        int lowest = 0;
        int highest = 0;
        rangeOf(base, lowest, highest);
        const int windowStart = lowest - 2;
        if (highest - lowest <= 7 && windowStart >= 0 && windowStart + 5 + 8 <= delayLineLength)
        {
            const __m256i offset = _mm256_castsi128_si256(_mm_sub_epi32(base, _mm_set1_epi32(lowest)));
            for (int k = 0; k < 6; ++k)
            {
                const __m256 window = _mm256_loadu_ps(line + windowStart + k);
                const __m256 taps = _mm256_permutevar8x32_ps(window, offset);
                sum += w[k] * reinterpret_cast<V4>(_mm256_cvtps_pd(_mm256_castps256_ps128(taps)));
            }
        }
        else
        {
            for (int k = 0; k < 6; ++k)
            {
                const __m128i index = _mm_and_si128(_mm_add_epi32(base, _mm_set1_epi32(k - 2)), mask);
                const V4 tap = reinterpret_cast<V4>(_mm256_cvtps_pd(_mm_i32gather_ps(line, index, 4)));
                sum += w[k] * tap;
            }
        }
        _mm256_storeu_pd(out + i, reinterpret_cast<__m256d>(sum));
    }
    return i; // the rest, fewer than a vector, is the caller's: readDelayLine is not built here
}

} // namespace avx2

} // namespace sorvanta
#endif
