// fft/driver_loops.h: the permutation, block gather and stage loops shared by both precisions.
//
// drivers_sp.cpp and drivers_dp.cpp instantiate these for their element type,
// TwiddleSet and kernel choice; the scale factor s arrives already rounded to
// the element type.
#pragma once

#include <cmath>
#include <cstdint>

#include "fft/fft.h"

// data[i] <-> data[bitReverse[i]], every element multiplied by s exactly once.
template <typename Complex, typename Element>
static inline void dlPermute(Complex* __restrict data, const int32_t* __restrict reverse, int32_t n,
                             Element s)
{
    for (int32_t i = 0; i < n; i++) {
        const int32_t r = reverse[i];
        if (r < i) continue;
        const Complex a = data[i];
        const Complex b = data[r];
        data[i] = {s * b.re, s * b.im};
        data[r] = {s * a.re, s * a.im};
    }
}

// Block = the decimated subsequence column[0], column[stride], ... (blockPoints
// of them) in bit-reversed order, each multiplied by s.
template <typename Complex, typename Element>
static inline void dlGather(Complex* __restrict block, const Complex* __restrict column,
                            const int32_t* __restrict reverse, int32_t blockPoints, int32_t stride, Element s)
{
    for (int32_t k = 0; k < blockPoints; k++) {
        const int32_t r = reverse[k];
        if (r < k) continue;
        const Complex a = column[r * stride];
        const Complex b = column[k * stride];
        block[k] = {s * a.re, s * a.im};
        block[r] = {s * b.re, s * b.im};
    }
}

// Radix-2 stages with half-spans firstHalf, 2*firstHalf, ... below count over
// base, factors from table (count/2 entries spaced for this count). Twiddle-major:
// each kernel call sweeps the whole array with the factors of offsets j..j+3.
template <typename Complex, typename Set, typename Kernel>
static inline void dlStages(Complex* base, int32_t count, const Complex* __restrict table, int32_t firstHalf,
                            Set& set, Kernel (*choose)(int32_t))
{
    for (int32_t half = firstHalf; half < count; half *= 2) {
        const int32_t span = 2 * half;
        const int32_t d = count / span;
        const Kernel kernel = choose(half);
        if (half <= 2) {
            set.w1 = table[0];
            if (half == 2) set.w2 = table[d];
            kernel(count, 0, span, base);
            continue;
        }
        const Complex* w = table;
        for (int32_t j = 0; j < half; j += 4) {
            set.w1 = w[0];
            set.w2 = w[d];
            set.w3 = w[2 * d];
            set.w4 = w[3 * d];
            kernel(count, j, span, base);
            w += 4 * d;
        }
    }
}

// i reversed over bits bits.
static inline int32_t dlReverseBits(int32_t i, int32_t bits)
{
    int32_t r = 0;
    for (int32_t t = 0; t < bits; t++) r = 2 * r | ((i >> t) & 1);
    return r;
}

// The blocked transform of data into work: block i (of nb = n/B) takes the i-th
// decimated subsequence to work[ri*B], ri = i reversed over log2(nb) bits, which
// realises the full m-bit reversal; the stages with half-span below B finish
// there while the block is in the cache, the outer stages then run over all of
// work. B = 2^min(m, 13).
template <typename Complex, typename Element, typename Set, typename Kernel>
static inline void dlBurst(int32_t m, int32_t n, Complex* work, const Complex* data,
                           const Complex* shortTable, const Complex* table, Element s, Set& set,
                           Kernel (*choose)(int32_t))
{
    const int32_t m1 = m < blockExponentCap ? m : blockExponentCap;
    const int32_t blockPoints = static_cast<int32_t>(std::pow(2.0, m1));
    const int32_t nb = n / blockPoints;
    const int32_t mo = m - m1;
    const int32_t* const reverse = fftWorkspace.bitReverse;
    for (int32_t i = 0; i < nb; i++) {
        Complex* const block = work + dlReverseBits(i, mo) * blockPoints;
        dlGather(block, data + i, reverse, blockPoints, nb, s);
        dlStages(block, blockPoints, shortTable, 1, set, choose);
    }
    dlStages(work, n, table, blockPoints, set, choose);
}
