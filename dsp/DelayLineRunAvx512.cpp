// Built with AVX-512F for this file only; called only after a run-time check of the processor.
// Eight samples per vector, each lane evaluating readDelayLine's expressions in its order: the
// floor is exact, the weights are the shared template, the taps are summed from +0.0 in tap
// order. Contraction is off, so no product and sum fuse.

#include "dsp/FractionalDelay.h"

#if SORVANTA_X86_KERNELS
#include <immintrin.h>

namespace sorvanta {

int readDelayLineVectorsAvx512(const float* line, int firstIndex, const double* delays, int n, double* out) noexcept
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
        for (int k = 0; k < 6; ++k)
        {
            const __m256i index = _mm256_and_si256(_mm256_add_epi32(base, _mm256_set1_epi32(k - 2)), mask);
            const V8 tap = reinterpret_cast<V8>(_mm512_cvtps_pd(_mm256_i32gather_ps(line, index, 4)));
            sum += w[k] * tap;
        }
        _mm512_storeu_pd(out + i, reinterpret_cast<__m512d>(sum));
    }
    return i; // the rest, fewer than a vector, is the caller's: readDelayLine is not built here
}

} // namespace sorvanta
#endif
