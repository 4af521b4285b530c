// fft/simd/group_loop.h: the walk over the butterfly groups that every SIMD kernel shares.
#pragma once

#include <cstdint>

// body(k) for the group offsets k = start, start + span, ... while
// k - start < count; at least once, as callers pass count >= span.
template <typename Body>
static inline void slGroups(int32_t count, int32_t start, int32_t span, Body body)
{
    int32_t k = start;
    do {
        body(k);
        k += span;
    } while (k - start < count);
}
