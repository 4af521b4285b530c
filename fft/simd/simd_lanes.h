// fft/simd/simd_lanes.h: the simdConstants views and the lane arithmetic shared by the SSE and SSE2 kernels.
//
// Files here are named <instruction set>_<job>.cpp: sse_sp.cpp (SSE, single
// precision kernels), sse2_dp.cpp (SSE2 double precision kernels),
// sse2_permute.cpp (the SSE2 permutation of FftPlainDP), amd3dnow_sp.cpp (the
// 3DNow! kernels in scalar single precision); simd_install.cpp fills the table
// through which the drivers reach them; group_loop.h is the walk over the
// groups they all share.
//
// Every kernel writes its factor vectors to simdConstants from the TwiddleSet
// at the start of each call and then loads them from there, outside its loop:
//   A = (w.im, -w.im) per factor: imaginary parts with alternating sign
//   B = (w.re,  w.re) per factor: real parts twice
// Legend of the product t = w*y with y = (y.re, y.im) in one pair of lanes:
//   U  = y*A            = (y.re*w.im, -(y.im*w.im))
//   U' = U, lanes swapped = (-(y.im*w.im), y.re*w.im)
//   V  = y*B            = (y.re*w.re, y.im*w.re)
//   t  = U' + V         = (y.re*w.re - y.im*w.im, y.im*w.re + y.re*w.im)
// Each product and sum is rounded to the element type as it is formed, which in
// double precision is exactly the scalar kernels' arithmetic.
#pragma once

#include <emmintrin.h>

#include "fft/fft.h"
#include "fft/simd/group_loop.h"

// simdConstants as single (c[i]) and double (d[i]) precision values.
static inline float* slFloats()
{
    return reinterpret_cast<float*>(simdConstants);
}
static inline double* slDoubles()
{
    return reinterpret_cast<double*>(simdConstants);
}

// ---- single precision: two complex singles per vector ---------------------

// wv holds two factors (w.re, w.im, w'.re, w'.im); A and B of both, in lanes.
static inline __m128 slImagsSP(__m128 wv)
{
    const __m128 negateOdd = _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f);
    return _mm_xor_ps(_mm_shuffle_ps(wv, wv, _MM_SHUFFLE(3, 3, 1, 1)), negateOdd);
}
static inline __m128 slRealsSP(__m128 wv)
{
    return _mm_shuffle_ps(wv, wv, _MM_SHUFFLE(2, 2, 0, 0));
}

static inline __m128 slProductSP(__m128 y, __m128 a, __m128 b)
{
    const __m128 u = _mm_mul_ps(y, a);
    const __m128 swapped = _mm_shuffle_ps(u, u, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 v = _mm_mul_ps(y, b);
    return _mm_add_ps(swapped, v);
}

// ---- double precision: one complex double per vector ----------------------

static inline __m128d slImagsDP(__m128d w)
{
    const __m128d negateHigh = _mm_setr_pd(0.0, -0.0);
    return _mm_xor_pd(_mm_unpackhi_pd(w, w), negateHigh);
}
static inline __m128d slRealsDP(__m128d w)
{
    return _mm_unpacklo_pd(w, w);
}

static inline __m128d slProductDP(__m128d y, __m128d a, __m128d b)
{
    const __m128d u = _mm_mul_pd(y, a);
    const __m128d swapped = _mm_shuffle_pd(u, u, 1);
    const __m128d v = _mm_mul_pd(y, b);
    return _mm_add_pd(swapped, v);
}
