// probe/cycle.cpp: a random cyclic permutation of a working set's lines, linked through their first words.
//
// Sattolo's shuffle gives a single cycle through every line, each
// permutation of that kind equally likely: a chase from any line visits all
// of them before it returns, in an order no prefetcher can follow.
#include "probe/probe.h"

namespace {

// splitmix64: a fixed sequence from the seed, so that every probe chases
// the same cycle of a size.
uint64_t NextRandom(uint64_t* state) {
    uint64_t z = (*state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

}  // namespace

void LinkCycle(char* buffer, int64_t lines, uint32_t* order, uint64_t seed) {
    if (lines <= 0) return;
    for (int64_t k = 0; k < lines; k++) order[k] = static_cast<uint32_t>(k);
    uint64_t state = seed;
    for (int64_t k = lines - 1; k > 0; k--) {
        const int64_t j = static_cast<int64_t>(NextRandom(&state) % static_cast<uint64_t>(k));  // j < k: one cycle
        const uint32_t t = order[k];
        order[k] = order[j];
        order[j] = t;
    }
    // order[] as a cycle: line order[k] leads to line order[k + 1], the last back to the first.
    for (int64_t k = 0; k < lines; k++) {
        char* line = buffer + static_cast<int64_t>(order[k]) * probeLineBytes;
        char* next = buffer + static_cast<int64_t>(order[k + 1 < lines ? k + 1 : 0]) * probeLineBytes;
        *reinterpret_cast<char**>(line) = next;
    }
}
