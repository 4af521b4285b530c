// fft/simd/sse2_permute.cpp: the SSE2 bit-reversal permutation with scaling of FftPlainDP.
#include "fft/simd/simd_lanes.h"

// (s, s) lives at bytes 128..143 of simdConstants, past the kernels' factors;
// bytes 16..31 hold the first element of a swap while the second one moves.
// Multiplying by s, a power of two, is exact, so the numbers equal those of
// the scalar permutation; an element with r = i is scaled once, as it is read
// twice before either store. The slot and data never overlap (restrict), so
// the copy out of the slot takes the value from the register that filled it
// instead of waiting on the store just made.
void Sse2PermuteDP(ComplexDP* data, const int32_t* reverse, int32_t n, double s)
{
    double* const d = slDoubles();
    double* __restrict const slot = d + 2;
    _mm_store_pd(d + 16, _mm_set1_pd(s));
    const __m128d scale = _mm_load_pd(d + 16);
    double* __restrict const v = reinterpret_cast<double*>(data);
    for (int32_t i = 0; i < n; i++) {
        const int32_t r = reverse[i];
        if (r < i) continue;
        _mm_store_pd(slot, _mm_mul_pd(_mm_load_pd(v + 2 * i), scale));
        _mm_store_pd(v + 2 * i, _mm_mul_pd(_mm_load_pd(v + 2 * r), scale));
        _mm_store_pd(v + 2 * r, _mm_load_pd(slot));
    }
}
