// fft/simd/amd3dnow_sp.cpp: the 3DNow! kernels, written in scalar single precision arithmetic.
//
// Processors of today no longer have 3DNow!, and use3dNow is set only where
// the processor reports it, so these run where tests set the flag by hand. A
// 3DNow! register holds one complex single as a pair of lanes; every packed
// multiply, add and subtract is emulated lane by lane in float, each result
// rounded to single precision as the instruction rounds it, in the
// instructions' order, so these give the SSE kernels' results bit for bit.
// Being scalar code they leave no MMX state behind, so the empty-MMX-state
// steps after the factors and after the loop have nothing to do.
#include "fft/fft.h"
#include "fft/simd/group_loop.h"

// One 3DNow! register: two single precision lanes.
struct amPair {
    float lo, hi;
};

// Legend: amLoad/amStore move 8 bytes; amMul, amAdd, amSub work lane by lane.
static inline amPair amLoad(const float* p)
{
    return {p[0], p[1]};
}
static inline amPair amLoad(const ComplexSP& v)
{
    return {v.re, v.im};
}
static inline void amStore(ComplexSP& v, amPair a)
{
    v.re = a.lo;
    v.im = a.hi;
}
static inline amPair amMul(amPair a, amPair b)
{
    return {a.lo * b.lo, a.hi * b.hi};
}
static inline amPair amAdd(amPair a, amPair b)
{
    return {a.lo + b.lo, a.hi + b.hi};
}
static inline amPair amSub(amPair a, amPair b)
{
    return {a.lo - b.lo, a.hi - b.hi};
}

// t = w*y from A = (w.im, -w.im) and B = (w.re, w.re): U = y*A, its lanes
// swapped, plus V = y*B.
static inline amPair amProduct(amPair y, amPair a, amPair b)
{
    const amPair u = amMul(y, a);
    const amPair swapped = {u.hi, u.lo};
    return amAdd(swapped, amMul(y, b));
}

// Writes A of w at c[0..1] and B of w at c[bAt..bAt+1].
static inline void amWriteFactor(float* c, int32_t bAt, const ComplexSP& w)
{
    c[0] = w.im;
    c[1] = -w.im;
    c[bAt] = w.re;
    c[bAt + 1] = w.re;
}

static inline float* amConstants()
{
    return reinterpret_cast<float*>(simdConstants);
}

// One butterfly on x and its partner y: t = w*y, then x + t and x - t stored,
// the sum first or last.
static inline void amButterfly(ComplexSP& x, ComplexSP& y, amPair a, amPair b, bool sumFirst)
{
    const amPair t = amProduct(amLoad(y), a, b);
    const amPair xv = amLoad(x);
    if (sumFirst) amStore(x, amAdd(xv, t));
    amStore(y, amSub(xv, t));
    if (!sumFirst) amStore(x, amAdd(xv, t));
}

// c[0..1] = A of w1, c[2..3] = B of w1. Neighbours (k, k+1); x + t is stored
// before x - t.
void Amd3DNowButterfly1SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    float* const c = amConstants();
    amWriteFactor(c, 2, twiddleSetSP.w1);
    const amPair a = amLoad(c), b = amLoad(c + 2);
    const int32_t half = span / 2;
    slGroups(count, start, span, [&](int32_t k) { amButterfly(base[k], base[k + half], a, b, true); });
}

// Interleaved per factor, unlike the SSE layout: c[0..3] = A, B of w1 and
// c[4..7] = A, B of w2. Per group, (k, k+2) and then (k+1, k+3), each storing
// x - t to the partner before x + t.
void Amd3DNowButterfly2SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    float* const c = amConstants();
    amWriteFactor(c, 2, twiddleSetSP.w1);
    amWriteFactor(c + 4, 2, twiddleSetSP.w2);
    const amPair a1 = amLoad(c), b1 = amLoad(c + 2);
    const amPair a2 = amLoad(c + 4), b2 = amLoad(c + 6);
    const int32_t half = span / 2;
    slGroups(count, start, span, [&](int32_t k) {
        amButterfly(base[k], base[k + half], a1, b1, false);
        amButterfly(base[k + 1], base[k + 1 + half], a2, b2, false);
    });
}

// The SSE layout: c[2q..2q+1] = A and c[8+2q..9+2q] = B of factor q+1. Per
// group the four products first, then the four x - t, then x reloaded and the
// four x + t.
void Amd3DNowButterfly4SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    float* const c = amConstants();
    const TwiddleSetSP& set = twiddleSetSP;
    amWriteFactor(c, 8, set.w1);
    amWriteFactor(c + 2, 8, set.w2);
    amWriteFactor(c + 4, 8, set.w3);
    amWriteFactor(c + 6, 8, set.w4);
    amPair a[4], b[4];
    for (int32_t q = 0; q < 4; q++) {
        a[q] = amLoad(c + 2 * q);
        b[q] = amLoad(c + 8 + 2 * q);
    }
    const int32_t half = span / 2;
    slGroups(count, start, span, [&](int32_t k) {
        amPair t[4];
        for (int32_t q = 0; q < 4; q++) t[q] = amProduct(amLoad(base[k + q + half]), a[q], b[q]);
        for (int32_t q = 0; q < 4; q++) amStore(base[k + q + half], amSub(amLoad(base[k + q]), t[q]));
        for (int32_t q = 0; q < 4; q++) amStore(base[k + q], amAdd(amLoad(base[k + q]), t[q]));
    });
}
