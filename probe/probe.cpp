// probe/probe.cpp: a whole probe on one processor: one buffer, and rounds over the working sets until each point is done.
//
// A round measures every point not yet done once: it links the size's cycle
// (every line written), times one sweep (which also brings the set into the
// caches that hold it), then one chase along the cycle from where the
// point's last chase ended. Repeats of a point thus lie a round apart: a
// disturbance that lasts a few milliseconds (another task on this
// processor, a neighbour's burst) slows one of them, not two, and two
// repeats that agree are two quiet moments. A disturbance that outlasts a
// round slows them both; once every point is done, the points slower than
// a larger set after them are measured again (DoubtfulPoints). A repeat
// during which the process was stopped (Ctrl-Z) is not counted.
#include <algorithm>
#include <cstdio>

#include "platform/platform.h"
#include "probe/probe.h"

namespace {

// A repeat of either loop is long enough for the clock: the sweep reads at
// least this many bytes, the chase makes at least this many loads. The
// chase of a large set makes no more than chaseLoadsMost: a random sample
// of its lines, each repeat going on along the cycle, and every one of them
// as likely to miss as in a whole lap.
constexpr int64_t sweepBytesLeast = int64_t{1} << 20;
constexpr int64_t chaseLoadsLeast = int64_t{1} << 13;
constexpr int64_t chaseLoadsMost = int64_t{1} << 14;

volatile uint64_t sink;  // what the loops read goes somewhere

double NanosecondsSince(int64_t start) {
    return static_cast<double>(PlatformCounter() - start) * 1e9 / static_cast<double>(PlatformCounterFrequency());
}

// One point's repeats so far.
struct PointState {
    ProbeRepeats read, chase;
    void* at;  // where its next chase begins
};

// One timed repeat of `loop` into `repeats`, unless a stop fell inside it.
template <typename Loop>
void TimeRepeat(ProbeRepeats* repeats, Loop loop) {
    const uint32_t continued = PlatformContinueCount();
    const int64_t start = PlatformCounter();
    loop();
    const double ns = NanosecondsSince(start);
    if (PlatformContinueCount() == continued)
        AddRepeat(repeats, ns);
    else
        repeats->spentNs += ns;  // it still spends the point's cap
}

int64_t SweepLaps(int64_t bytes) { return std::max<int64_t>(1, (sweepBytesLeast + bytes - 1) / bytes); }
int64_t ChaseLoadsOf(int64_t bytes) { return std::clamp(bytes / probeLineBytes, chaseLoadsLeast, chaseLoadsMost); }

// One round's repeats of the point of `bytes`: those of its curves not done.
void MeasureOnce(char* buffer, uint32_t* order, int64_t bytes, double capNs, PointState* point) {
    LinkCycle(buffer, bytes / probeLineBytes, order, static_cast<uint64_t>(bytes));
    if (!point->at) point->at = buffer;
    const int64_t laps = SweepLaps(bytes), loads = ChaseLoadsOf(bytes);
    // The sweep brings the set into the caches before the chase, done or not.
    ProbeRepeats warm{};
    TimeRepeat(RepeatsDone(&point->read, capNs) ? &warm : &point->read,
               [&] { sink = sink + SweepRead(buffer, bytes, laps); });
    if (!RepeatsDone(&point->chase, capNs))
        TimeRepeat(&point->chase, [&] { point->at = ChaseLoads(point->at, loads); });
}

double LatencyOf(int64_t bytes, const PointState& state) {
    return state.chase.count > 0 ? state.chase.fastest / static_cast<double>(ChaseLoadsOf(bytes)) : 0.0;
}

void FillPoint(int64_t bytes, const PointState& state, ProbePoint* point) {
    point->bytes = bytes;
    point->readGBs = state.read.count > 0 ? static_cast<double>(bytes * SweepLaps(bytes)) / state.read.fastest : 0.0;
    point->latencyNs = LatencyOf(bytes, state);
    point->readRepeats = state.read.count;
    point->latencyRepeats = state.chase.count;
    point->readAgreed = RepeatsAgree(&state.read);
    point->latencyAgreed = RepeatsAgree(&state.chase);
}

// The points' measurement so far, for rounds over those not done.
struct Rounds {
    const ProbeSettings* settings;
    int64_t start;  // the probe's, for its budget
    char* buffer;
    uint32_t* order;
    const int64_t* sizes;
    int32_t sizeCount;
    PointState* points;
};

// Rounds until every point is done, the budget is spent or a stop is asked;
// how many sizes, from the first, have been measured.
int32_t MeasureRounds(const Rounds& r, ProbeCurve* curve) {
    const double capNs = r.settings->pointCapMs * 1e6, budgetNs = r.settings->budgetMs * 1e6;
    int32_t measured = 0;
    for (bool pending = true; pending && !curve->budgetSpent && !curve->stopped;) {
        pending = false;
        for (int32_t k = 0; k < r.sizeCount; k++) {
            PointState* point = &r.points[k];
            if (RepeatsDone(&point->read, capNs) && RepeatsDone(&point->chase, capNs)) {
                measured = std::max(measured, k + 1);
                continue;
            }
            if (NanosecondsSince(r.start) >= budgetNs) {
                curve->budgetSpent = 1;
                break;
            }
            if (r.settings->stopAsked && r.settings->stopAsked()) {
                curve->stopped = 1;
                break;
            }
            MeasureOnce(r.buffer, r.order, r.sizes[k], capNs, point);
            measured = std::max(measured, k + 1);
            pending = true;
        }
    }
    return measured;
}

// Once the whole curve is measured, its doubtful points within
// settings->againMostBytes again, in rounds of their own.
void MeasureDoubtfulAgain(const Rounds& r, ProbeCurve* curve) {
    int32_t considered = 0;
    while (considered < r.sizeCount && r.sizes[considered] <= r.settings->againMostBytes) considered++;
    for (int32_t round = 0; round < probeAgainRounds && !curve->budgetSpent && !curve->stopped; round++) {
        double latency[probePointMax];
        for (int32_t k = 0; k < r.sizeCount; k++) latency[k] = LatencyOf(r.sizes[k], r.points[k]);
        int32_t doubtful[probePointMax];
        const int32_t count = DoubtfulPoints(latency, r.sizeCount, considered, r.settings->perOctave, doubtful);
        if (count == 0) return;
        for (int32_t k = 0; k < count; k++) RepeatAgain(&r.points[doubtful[k]].chase);
        MeasureRounds(r, curve);
    }
}

// The probe proper, pinned to settings->cpu.
int32_t ProbePinned(const ProbeSettings* settings, ProbeCurve* curve) {
    const int64_t start = PlatformCounter();
    *curve = ProbeCurve{};
    curve->cpu = settings->cpu;
    curve->hugeBytes = -1;
    PlatformHugePageMode(nullptr, curve->hugePageMode, sizeof curve->hugePageMode);
    if (!PlatformPinToProcessor(settings->cpu, curve->failure, sizeof curve->failure)) return 0;
    int64_t sizes[probePointMax];
    const int32_t sizeCount = ProbeSizes(settings->mostBytes, settings->perOctave, sizes, probePointMax);
    if (sizeCount == 0) {
        snprintf(curve->failure, sizeof curve->failure, "too little memory for a probe");
        return 0;
    }
    // One buffer of whole huge pages for every size, so that all of it can be huge.
    const int64_t huge = PlatformHugePageSize(nullptr);
    const int64_t pages = std::max<int64_t>(huge, PlatformPageBytes());
    const int64_t bytes = (sizes[sizeCount - 1] + pages - 1) / pages * pages;
    const int64_t lines = sizes[sizeCount - 1] / probeLineBytes;
    char* buffer = static_cast<char*>(PlatformAllocateHugePages(static_cast<size_t>(bytes)));
    uint32_t* order = static_cast<uint32_t*>(PlatformAllocateAligned(static_cast<size_t>(lines) * 4, 64));
    if (!buffer || !order) {
        PlatformFreePages(buffer, static_cast<size_t>(bytes));
        PlatformFreeAligned(order);
        snprintf(curve->failure, sizeof curve->failure, "cannot allocate %lld MB for the probe's buffer",
                 static_cast<long long>(bytes >> 20));
        return 0;
    }
    curve->bufferBytes = bytes;
    curve->hugeBytes = PlatformHugePageBytes(buffer, static_cast<size_t>(bytes));
    curve->pageBytes = huge > 0 && curve->hugeBytes == bytes ? huge : PlatformPageBytes();
    PointState points[probePointMax] = {};
    const Rounds rounds{settings, start, buffer, order, sizes, sizeCount, points};
    const int32_t measured = MeasureRounds(rounds, curve);  // the curve's extent
    if (measured == sizeCount) MeasureDoubtfulAgain(rounds, curve);
    // Done when every point is: a budget spent in a later round leaves the curve whole.
    curve->budgetSpent = curve->budgetSpent && measured < sizeCount;
    for (int32_t k = 0; k < measured; k++) FillPoint(sizes[k], points[k], &curve->points[curve->pointCount++]);
    PlatformFreePages(buffer, static_cast<size_t>(bytes));
    PlatformFreeAligned(order);
    curve->seconds = NanosecondsSince(start) / 1e9;
    return 1;
}

}  // namespace

void DefaultProbeSettings(int32_t cpu, ProbeSettings* settings) {
    PlatformCache caches[platformCacheMax];
    const int32_t count = PlatformReadCaches(nullptr, cpu, caches, platformCacheMax);
    int64_t largest = 0, belowLast = 0;
    int32_t lastLevel = 0;
    for (int32_t k = 0; k < count; k++) {
        largest = std::max(largest, caches[k].bytes);
        lastLevel = std::max(lastLevel, caches[k].level);
    }
    for (int32_t k = 0; k < count; k++)
        if (caches[k].level < lastLevel) belowLast = std::max(belowLast, caches[k].bytes);
    *settings = ProbeSettings{};
    settings->cpu = cpu;
    settings->mostBytes = ProbeMostBytes(largest, PlatformMemoryStatus().availBytes);
    settings->perOctave = probeSizesPerOctave;
    settings->pointCapMs = probePointCapMs;
    settings->budgetMs = probeBudgetMs;
    settings->againMostBytes = 2 * belowLast;
}

int32_t RunProbe(const ProbeSettings* settings, ProbeCurve* curve) {
    PlatformAffinity affinity;
    PlatformSaveAffinity(&affinity);
    const int32_t measured = ProbePinned(settings, curve);
    // A probe pinned to the processor the process was pinned to changes nothing.
    if (!PlatformRestoreAffinity(&affinity) && affinity.known)
        snprintf(curve->affinityLost, sizeof curve->affinityLost,
                 "the processors this program may run on could not be given back");
    return measured;
}
