// Built with AVX2 and FMA for this file only; called only after a run-time check of the
// processor. Four values per vector through naturalLog's arithmetic (NaturalLogBody.h), with the
// product's rounding error from a fused multiply-add instead of Dekker's split: both give it
// exactly, so the bits are the same. Contraction stays off: no other product and sum fuse.

#include "dsp/math/NaturalLog.h"

#if SORVANTA_X86_KERNELS
#include "dsp/math/NaturalLogBody.h"

#include <immintrin.h>

namespace sorvanta {
namespace avx2 {

int naturalLogVectors(double* values, int n) noexcept
{
    typedef double V4 __attribute__((vector_size(32)));
    const __m256d lowest = _mm256_set1_pd(naturalLogLowest);
    const __m256d beyond = _mm256_set1_pd(naturalLogBeyond);
    const __m256i offsetBits = _mm256_set1_epi64x(0x3fe6000000000000);
    const __m256i exponentField = _mm256_set1_epi64x(0xfffll << 52);
    const __m256i entryField = _mm256_set1_epi64x(127);
    // An exponent k (0 to 511) as a double: its bits under those of 2^52, less 2^52.
    const __m256i twoTo52Bits = _mm256_set1_epi64x(0x4330000000000000);
    const __m256d twoTo52 = _mm256_set1_pd(4503599627370496.0);

    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_loadu_pd(values + i);
        const __m256d inDomain = _mm256_and_pd(_mm256_cmp_pd(x, lowest, _CMP_GE_OQ), _mm256_cmp_pd(x, beyond, _CMP_LT_OQ));
        if (_mm256_movemask_pd(inDomain) != 15)
        {
            for (int j = i; j < i + 4; ++j)
                values[j] = naturalLog(values[j]);
            continue;
        }

        const __m256i bits = _mm256_castpd_si256(x);
        const __m256i offset = _mm256_sub_epi64(bits, offsetBits);
        const __m256d z = _mm256_castsi256_pd(_mm256_sub_epi64(bits, _mm256_and_si256(offset, exponentField)));
        const __m256d k = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(offset, 52), twoTo52Bits)), twoTo52);

        // Each lane's table row (inverse, logHigh, logLow, unused), one load each, transposed.
        alignas(32) long long entry[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(entry), _mm256_and_si256(_mm256_srli_epi64(offset, 45), entryField));
        const __m256d row0 = _mm256_load_pd(&naturalLogTable::entries[entry[0]].inverse);
        const __m256d row1 = _mm256_load_pd(&naturalLogTable::entries[entry[1]].inverse);
        const __m256d row2 = _mm256_load_pd(&naturalLogTable::entries[entry[2]].inverse);
        const __m256d row3 = _mm256_load_pd(&naturalLogTable::entries[entry[3]].inverse);
        const __m256d evens01 = _mm256_unpacklo_pd(row0, row1); // inverse 0, 1, logLow 0, 1
        const __m256d odds01 = _mm256_unpackhi_pd(row0, row1);  // logHigh 0, 1, unused
        const __m256d evens23 = _mm256_unpacklo_pd(row2, row3);
        const __m256d odds23 = _mm256_unpackhi_pd(row2, row3);
        const __m256d inverse = _mm256_permute2f128_pd(evens01, evens23, 0x20);
        const __m256d logLow = _mm256_permute2f128_pd(evens01, evens23, 0x31);
        const __m256d logHigh = _mm256_permute2f128_pd(odds01, odds23, 0x20);

        const __m256d p = _mm256_mul_pd(z, inverse);
        const __m256d pError = _mm256_fmsub_pd(z, inverse, p);
        const V4 result = naturalLogBody::combineLog<V4>((V4) k, (V4) p, (V4) pError, (V4) logHigh, (V4) logLow);
        _mm256_storeu_pd(values + i, (__m256d) result);
    }
    return i;
}

} // namespace avx2
} // namespace sorvanta
#endif
