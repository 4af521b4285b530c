// fft/scalar/butterfly_loop.h: the radix-2 butterfly loop behind every scalar kernel.
//
// Files here are named butterflies_<set>.cpp: butterflies_sp.cpp and
// butterflies_dp.cpp instantiate this loop for one element type each, with
// double as the working type; butterflies_extended.cpp instantiates it for both
// element types with long double, the version 2 edition's extended set.
#pragma once

#include <cstdint>

// Legend (W the working type, E the stored element type):
//   sbWiden(v)              : v at working precision (exact)
//   sbButterfly(x, y, w)    : t = w*y; y = x - t; x = t + x
//     p1 = y.im*w.im   p2 = y.re*w.re   tr = p2 - p1
//     p3 = w.re*y.im   p4 = w.im*y.re   ti = p4 + p3
//     y = (x.re - tr, x.im - ti)   x = (tr + x.re, ti + x.im)
// Everything is evaluated in W and rounded to E only on storing: for single
// precision elements the products are exact in double, tr and ti are rounded
// once to double, and each stored sum is rounded to double and then to float.

template <typename W>
struct sbFactor {
    W re, im;
};

template <typename W, typename Complex>
static inline sbFactor<W> sbWiden(const Complex& v)
{
    return {static_cast<W>(v.re), static_cast<W>(v.im)};
}

template <typename W, typename Complex>
static inline void sbButterfly(Complex* __restrict x, Complex* __restrict y, sbFactor<W> w)
{
    using E = decltype(x->re);
    const W xr = x->re, xi = x->im;
    const W yr = y->re, yi = y->im;
    const W p1 = yi * w.im;
    const W p2 = yr * w.re;
    const W tr = p2 - p1;
    const W p3 = w.re * yi;
    const W p4 = w.im * yr;
    const W ti = p4 + p3;
    y->re = static_cast<E>(xr - tr);
    y->im = static_cast<E>(xi - ti);
    x->re = static_cast<E>(tr + xr);
    x->im = static_cast<E>(ti + xi);
}

// Q butterflies per group with the factors w1..wQ of set: x = base[start+k+q],
// y = base[start+k+q+span/2] for k = 0, span, 2*span, ... below count. The body
// runs at least once (callers pass count >= span). The x and y elements of a
// call never overlap, since start + Q <= span/2 (or Q = span/2 at start 0).
template <int Q, typename W, typename Complex, typename Set>
static inline void sbButterflyGroups(int32_t count, int32_t start, int32_t span, Complex* base,
                                     const Set& set)
{
    const sbFactor<W> w1 = sbWiden<W>(set.w1);
    const sbFactor<W> w2 = sbWiden<W>(set.w2);
    const sbFactor<W> w3 = sbWiden<W>(set.w3);
    const sbFactor<W> w4 = sbWiden<W>(set.w4);
    Complex* __restrict const x = base + start;
    Complex* __restrict const y = x + span / 2;
    int32_t k = 0;
    do {
        sbButterfly(x + k, y + k, w1);
        if constexpr (Q >= 2) sbButterfly(x + k + 1, y + k + 1, w2);
        if constexpr (Q == 4) {
            sbButterfly(x + k + 2, y + k + 2, w3);
            sbButterfly(x + k + 3, y + k + 3, w4);
        }
        k += span;
    } while (k < count);
}
