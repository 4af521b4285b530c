// fft/simd/sse_sp.cpp: the SSE single precision kernels, two complex singles per vector.
//
// Half-span 1 has no SSE kernel (its partners share a vector). Elements are
// read and written with aligned 16-byte accesses: x and its partner start on
// even indices (start is a multiple of 4, half-span 2 or a multiple of 4).
#include "fft/simd/simd_lanes.h"

// Two factors in one vector, (a.re, a.im, b.re, b.im). Each is read with an
// 8-byte load, the width the driver stores it with, so the loads take the
// values straight from the pending stores.
static inline __m128 ssFactors(const ComplexSP& a, const ComplexSP& b)
{
    const __m128 lo = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&a));
    return _mm_loadh_pi(lo, reinterpret_cast<const __m64*>(&b));
}

// V vectors (2V butterflies) per side of a group. Layout: A of factors
// 2v+1, 2v+2 at c[4v..4v+3], their B at c[4V+4v..4V+4v+3]. Both x - t are
// stored to the partners first, then x is reloaded and the x + t stored.
template <int V>
static inline void ssGroups(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    float* const c = slFloats();
    const TwiddleSetSP& set = twiddleSetSP;
#pragma GCC unroll 2
    for (int32_t v = 0; v < V; v++) {
        const __m128 w = v == 0 ? ssFactors(set.w1, set.w2) : ssFactors(set.w3, set.w4);
        _mm_store_ps(c + 4 * v, slImagsSP(w));
        _mm_store_ps(c + 4 * V + 4 * v, slRealsSP(w));
    }
    __m128 a[V], b[V];
#pragma GCC unroll 2
    for (int32_t v = 0; v < V; v++) {
        a[v] = _mm_load_ps(c + 4 * v);
        b[v] = _mm_load_ps(c + 4 * V + 4 * v);
    }
    const int32_t half = span >> 1;  // span is a positive power of two
    slGroups(count, start, span, [&](int32_t k) {
        float* const x = reinterpret_cast<float*>(base + k);
        float* const y = reinterpret_cast<float*>(base + k + half);
        __m128 t[V];
#pragma GCC unroll 2
        for (int32_t v = 0; v < V; v++) t[v] = slProductSP(_mm_load_ps(y + 4 * v), a[v], b[v]);
#pragma GCC unroll 2
        for (int32_t v = 0; v < V; v++) _mm_store_ps(y + 4 * v, _mm_sub_ps(_mm_load_ps(x + 4 * v), t[v]));
#pragma GCC unroll 2
        for (int32_t v = 0; v < V; v++) _mm_store_ps(x + 4 * v, _mm_add_ps(_mm_load_ps(x + 4 * v), t[v]));
    });
}

// (k, k+1) against (k+2, k+3), one vector each: c[0..3] = A, c[4..7] = B of w1, w2.
void SseButterfly2SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    ssGroups<1>(count, start, span, base);
}

// (j+k .. j+k+3) against the four elements L further, two vectors per side:
// c[0..7] = A, c[8..15] = B of w1..w4.
void SseButterfly4SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    ssGroups<2>(count, start, span, base);
}
