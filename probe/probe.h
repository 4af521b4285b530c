// probe/probe.h: the capacity probe, what the other folders may use.
//
// On one processor, over working sets from 4 KB to beyond the largest cache,
// it measures two curves in one buffer:
// - latency: dependent loads over a random cyclic permutation of the set's
//   cache lines (each load's address is what the load before it read, so no
//   two overlap and no prefetcher guesses the next), in ns per load;
// - bandwidth: a sequential read sweep of the set, in GB/s (10^9 bytes).
// Each point of either curve is the minimum of its repeats, repeated until
// the two lowest agree within probeAgreement or the point has spent
// probePointCapMs; the probe measures no further size once it has spent
// probeBudgetMs. A latency slower than a larger set's just after it is
// measured again, within this processor's own caches and the budget. The
// buffer takes transparent huge pages where the system offers them, so
// that the reach of the translation buffers does not pass for a cache's
// edge; the curve says which page size it got. Everything is timed through
// the platform's clock; nothing is written anywhere.
//
// Contents, by the file that defines them:
//   sizes.cpp    probeLeastBytes, probeSizesPerOctave, probeMostBytesFloor, ProbeMostBytes,
//                ProbeSizes: the working sets
//   cycle.cpp    LinkCycle: the random cyclic permutation of a set's lines
//   loops.cpp    ChaseLoads, SweepRead: the two timed loops
//   repeats.cpp  probeAgreement, ProbeRepeats, AddRepeat, RepeatsDone, RepeatAgain: the rule of repeats
//   doubtful.cpp probeDoubtfulShare, probeAgainRounds, DoubtfulPoints: the points to measure again
//   probe.cpp    probePointCapMs, probeBudgetMs, DefaultProbeSettings, RunProbe
#pragma once

#include <cstddef>
#include <cstdint>

// ---- sizes.cpp -----------------------------------------------------------

// The smallest working set, and the sizes to an octave (2^(1/n) apart,
// rounded to whole lines).
inline constexpr int64_t probeLeastBytes = 4096;
inline constexpr int32_t probeSizesPerOctave = 8;
// The stride of both loops: one cache line of every x86-64 processor.
inline constexpr int64_t probeLineBytes = 64;
// The largest working set is at least twice the largest reported cache, and
// never less than this: reported cache lists are often wrong (a virtual
// machine's 56-byte caches), and beyond 64 MB lies memory on nearly every
// processor of one socket.
inline constexpr int64_t probeMostBytesFloor = int64_t{64} << 20;
// Twice `largestCacheBytes`, at least probeMostBytesFloor, and at most a
// quarter of `availableBytes` (memory the rest of the machine keeps using);
// 0 when that leaves less than probeLeastBytes.
int64_t ProbeMostBytes(int64_t largestCacheBytes, uint64_t availableBytes);
// probeLeastBytes * 2^(k / perOctave) for k = 0, 1 ..., each a whole number
// of lines and larger than the one before, up to the first that reaches
// `mostBytes`; how many (at most `capacity`) into `sizes`.
int32_t ProbeSizes(int64_t mostBytes, int32_t perOctave, int64_t* sizes, int32_t capacity);

// ---- cycle.cpp -----------------------------------------------------------

// Links the first `lines` lines of `buffer` into one random cycle (Sattolo's
// shuffle, from `seed`): the first word of each line holds the address of
// the next. `order` is room for `lines` indices.
void LinkCycle(char* buffer, int64_t lines, uint32_t* order, uint64_t seed);

// ---- loops.cpp -----------------------------------------------------------

// Follows the cycle from `start` for `loads` dependent loads; returns where
// it ended, where the next repeat goes on.
void* ChaseLoads(void* start, int64_t loads);
// Reads the first `bytes` of `buffer` (a multiple of 64) `laps` times in
// order; returns a sum of what it read, so that no read can be left out.
uint64_t SweepRead(const char* buffer, int64_t bytes, int64_t laps);

// ---- repeats.cpp ---------------------------------------------------------

// Two repeats agree when the slower of the two fastest is at most this
// share above the fastest.
inline constexpr double probeAgreement = 0.02;
// The repeats of one point of one curve, in nanoseconds each.
struct ProbeRepeats {
    int32_t count;
    double fastest, second;  // 0.0 until there are so many
    double spentNs;          // every repeat's time
};
void AddRepeat(ProbeRepeats* repeats, double ns);
// True once the two fastest agree, or the repeats have spent `capNs`.
bool RepeatsDone(const ProbeRepeats* repeats, double capNs);
// True when the two fastest agree.
bool RepeatsAgree(const ProbeRepeats* repeats);
// Starts a point's repeats over, with a cap of its own, its fastest so far
// kept as one repeat: a faster one must then be met by a second, and a
// repeat as slow as before agrees with it.
void RepeatAgain(ProbeRepeats* repeats);

// ---- doubtful.cpp --------------------------------------------------------

// A point slower than a size of the octave after it by more than this share
// is doubtful; the probe measures its latency again, in at most
// probeAgainRounds rounds after the others, within its budget.
inline constexpr double probeDoubtfulShare = 0.10;
inline constexpr int32_t probeAgainRounds = 2;
// The doubtful points among the first `considered` of `count` latencies
// (0.0: not measured), each against the perOctave after it, by index in
// order into `doubtful` (room for `count`); how many.
int32_t DoubtfulPoints(const double* latencyNs, int32_t count, int32_t considered, int32_t perOctave,
                       int32_t* doubtful);

// ---- probe.cpp -----------------------------------------------------------

// A point's time cap, for each of its two curves, and the probe's budget:
// the sizes that the budget leaves unmeasured are left out of the curve
// (ProbeCurve.budgetSpent). With 57 sizes the caps alone allow 2.3 s.
inline constexpr double probePointCapMs = 12.0;
inline constexpr double probeBudgetMs = 3000.0;
inline constexpr int32_t probePointMax = 160;

struct ProbeSettings {
    int32_t cpu;        // the processor it runs on, pinned there
    int64_t mostBytes;  // the largest working set (ProbeMostBytes)
    int32_t perOctave;
    double pointCapMs;
    double budgetMs;
    // Doubtful points are measured again up to this working set: twice the
    // largest cache below the last level. Beyond, the processors sharing the
    // last level move the curve from moment to moment, and measuring again
    // would spend the budget on them. 0: none again.
    int64_t againMostBytes;
    int (*stopAsked)();  // asked between points; null: never stopped
};

// One point of the curves.
struct ProbePoint {
    int64_t bytes;     // the working set
    double latencyNs;  // per dependent load, the fastest repeat
    double readGBs;    // of the sweep, the fastest repeat
    int32_t latencyRepeats, readRepeats;
    int32_t latencyAgreed, readAgreed;  // 0: the cap ended the repeats first
};

struct ProbeCurve {
    int32_t cpu;
    int64_t pageBytes;      // the buffer's pages: the huge page size when all are huge, else the small one
    int64_t hugeBytes;      // of the buffer, in huge pages; -1 when the system does not say
    int64_t bufferBytes;    // the largest working set measured for
    char hugePageMode[16];  // the system's: "always", "madvise", "never"; empty when unknown
    int32_t pointCount;
    ProbePoint points[probePointMax];
    int32_t budgetSpent;    // 1: the budget ended the curve before mostBytes
    int32_t stopped;        // 1: stopAsked ended it
    double seconds;         // all of it, the buffer and the cycles included
    char failure[200];      // why there is no curve; empty when there is one
    char affinityLost[80];  // why the process stays pinned after it; empty when it does not
};

// The settings of a default probe of processor `cpu`: to twice the largest
// cache it reports, within this machine's memory.
void DefaultProbeSettings(int32_t cpu, ProbeSettings* settings);
// Pins the process to settings->cpu, measures the curve, and lets the
// process run on the processors it had before again (curve->affinityLost
// says when the system refused); 0 with curve->failure set when it could
// not measure (a processor it may not run on, no memory for the buffer).
int32_t RunProbe(const ProbeSettings* settings, ProbeCurve* curve);
