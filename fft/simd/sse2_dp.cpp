// fft/simd/sse2_dp.cpp: the SSE2 double precision kernels, one complex double per vector.
//
// Each product and sum is one double precision operation in the scalar
// kernels' order, so these give the scalar kernels' results bit for bit.
// Elements are read and written with aligned 16-byte accesses.
#include "fft/simd/simd_lanes.h"

// Factor q of the double precision TwiddleSet.
static inline const ComplexDP& s2Factor(int32_t q)
{
    const TwiddleSetDP& set = twiddleSetDP;
    return q == 0 ? set.w1 : q == 1 ? set.w2 : q == 2 ? set.w3 : set.w4;
}

// Q butterflies per group. Layout: A of factor q at d[2q..2q+1], B at
// d[2Q+2q..2Q+2q+1]. With one butterfly x + t is stored before x - t; with two
// or four all x - t are stored first, then x is reloaded and all x + t stored.
template <int Q>
static inline void s2Groups(int32_t count, int32_t start, int32_t span, ComplexDP* base)
{
    double* const d = slDoubles();
#pragma GCC unroll 4
    for (int32_t q = 0; q < Q; q++) {
        const __m128d w = _mm_loadu_pd(&s2Factor(q).re);
        _mm_store_pd(d + 2 * q, slImagsDP(w));
        _mm_store_pd(d + 2 * Q + 2 * q, slRealsDP(w));
    }
    __m128d a[Q], b[Q];
#pragma GCC unroll 4
    for (int32_t q = 0; q < Q; q++) {
        a[q] = _mm_load_pd(d + 2 * q);
        b[q] = _mm_load_pd(d + 2 * Q + 2 * q);
    }
    const int32_t half = span >> 1;  // span is a positive power of two
    slGroups(count, start, span, [&](int32_t k) {
        double* const x = reinterpret_cast<double*>(base + k);
        double* const y = reinterpret_cast<double*>(base + k + half);
        __m128d t[Q];
#pragma GCC unroll 4
        for (int32_t q = 0; q < Q; q++) t[q] = slProductDP(_mm_load_pd(y + 2 * q), a[q], b[q]);
        if constexpr (Q == 1) {
            const __m128d xv = _mm_load_pd(x);
            _mm_store_pd(x, _mm_add_pd(xv, t[0]));
            _mm_store_pd(y, _mm_sub_pd(xv, t[0]));
        } else {
#pragma GCC unroll 4
            for (int32_t q = 0; q < Q; q++) _mm_store_pd(y + 2 * q, _mm_sub_pd(_mm_load_pd(x + 2 * q), t[q]));
#pragma GCC unroll 4
            for (int32_t q = 0; q < Q; q++) _mm_store_pd(x + 2 * q, _mm_add_pd(_mm_load_pd(x + 2 * q), t[q]));
        }
    });
}

// Neighbours (k, k+1): d[0..1] = A, d[2..3] = B of w1.
void Sse2Butterfly1DP(int32_t count, int32_t start, int32_t span, ComplexDP* base)
{
    s2Groups<1>(count, start, span, base);
}

// (k, k+1) against (k+2, k+3): d[0..3] = A, d[4..7] = B of w1, w2.
void Sse2Butterfly2DP(int32_t count, int32_t start, int32_t span, ComplexDP* base)
{
    s2Groups<2>(count, start, span, base);
}

// (j+k .. j+k+3) against the four elements L further: d[0..7] = A,
// d[8..15] = B of w1..w4.
void Sse2Butterfly4DP(int32_t count, int32_t start, int32_t span, ComplexDP* base)
{
    s2Groups<4>(count, start, span, base);
}
