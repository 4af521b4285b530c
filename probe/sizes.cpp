// probe/sizes.cpp: the working sets of the probe, a fixed number to the octave.
#include <cmath>

#include "probe/probe.h"

int64_t ProbeMostBytes(int64_t largestCacheBytes, uint64_t availableBytes) {
    int64_t most = largestCacheBytes > probeMostBytesFloor / 2 ? 2 * largestCacheBytes : probeMostBytesFloor;
    const uint64_t allowed = availableBytes / 4;
    if (static_cast<uint64_t>(most) > allowed) most = static_cast<int64_t>(allowed);
    return most < probeLeastBytes ? 0 : most;
}

int32_t ProbeSizes(int64_t mostBytes, int32_t perOctave, int64_t* sizes, int32_t capacity) {
    int32_t count = 0;
    if (perOctave < 1) return 0;
    for (int32_t k = 0; count < capacity; k++) {
        const double exact = static_cast<double>(probeLeastBytes) * std::exp2(static_cast<double>(k) / perOctave);
        int64_t bytes = static_cast<int64_t>(std::llround(exact / probeLineBytes)) * probeLineBytes;
        if (count > 0 && bytes <= sizes[count - 1]) continue;  // many to the octave: small sizes coincide
        if (count > 0 && sizes[count - 1] >= mostBytes) break;
        sizes[count++] = bytes;
    }
    return count;
}
