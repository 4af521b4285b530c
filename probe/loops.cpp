// probe/loops.cpp: the two timed loops: a chase of dependent loads, and a sequential read.
//
// The chase's loads depend on each other alone: the loop's own count and
// branch run beside them and add nothing to their latency. The sweep keeps
// eight sums, each depending on nothing but its own previous value, so that
// the caches' delivery, not the additions, sets its pace.
#include <emmintrin.h>

#include "probe/probe.h"

void* ChaseLoads(void* start, int64_t loads) {
    void* const* p = static_cast<void* const*>(start);
    for (int64_t k = 0; k < loads; k++) p = static_cast<void* const*>(*p);
    return const_cast<void*>(static_cast<const void*>(p));
}

// a, b, c, d += the four 16-byte words (SSE2, which every x86-64 processor
// has) of the line at `line`.
#define PROBE_ADD_LINE(a, b, c, d, line)                \
    do {                                                \
        a = _mm_add_epi64(a, _mm_load_si128(line));     \
        b = _mm_add_epi64(b, _mm_load_si128(line + 1)); \
        c = _mm_add_epi64(c, _mm_load_si128(line + 2)); \
        d = _mm_add_epi64(d, _mm_load_si128(line + 3)); \
    } while (0)

uint64_t SweepRead(const char* buffer, int64_t bytes, int64_t laps) {
    __m128i s0 = _mm_setzero_si128(), s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0, s7 = s0;
    for (int64_t lap = 0; lap < laps; lap++) {
        const __m128i* p = reinterpret_cast<const __m128i*>(buffer);
        const __m128i* end = reinterpret_cast<const __m128i*>(buffer + bytes);
        for (; p + 8 <= end; p += 8) {  // two lines a turn
            PROBE_ADD_LINE(s0, s1, s2, s3, p);
            PROBE_ADD_LINE(s4, s5, s6, s7, p + 4);
        }
        if (p + 4 <= end) PROBE_ADD_LINE(s0, s1, s2, s3, p);
    }
    const __m128i sum = _mm_add_epi64(_mm_add_epi64(_mm_add_epi64(s0, s1), _mm_add_epi64(s2, s3)),
                                      _mm_add_epi64(_mm_add_epi64(s4, s5), _mm_add_epi64(s6, s7)));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(sum)) +
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
}

#undef PROBE_ADD_LINE
