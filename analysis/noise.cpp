// analysis/noise.cpp: the run's noise, read around its steps, and the verdict on a disturbed result set.
//
// The counters are read before the first step and after each step, so that
// nothing but the transform lies inside a timed interval. The steal of a
// step is that of the processor it began on (the one of --cpu when pinned).
// The neighbours are the other processors of that processor's last-level
// cache: their busy ticks over their ticks is the share of their time they
// were busy, summed over the steps (so weighted by each step's time), and
// per size; the system counts ticks of 10 ms, so a size's own share counts
// only once its steps lasted a tick of every neighbour.
#include <algorithm>
#include <cstring>

#include "analysis/analysis.h"
#include "platform/platform.h"

RunNoise runNoise;

namespace {

// The step the records will measure next: the one a reading after the
// last step, or before the first, belongs to.
void NoteNextStep(RunNoise* noise) {
    noise->nextPrecision = runState.phase == 2 ? 1 : 0;
    noise->nextSizeIndex = runSettings.minSizeIndex + runState.sizeStep;
}

}  // namespace

void StartNeighbourTicks(RunNoise* noise, int32_t processor, const int32_t* sharers, int32_t count,
                         const PlatformProcessorTicks* ticks) {
    noise->neighbourCount = 0;
    noise->neighbourBusyTicks = noise->neighbourTicks = 0;
    for (int32_t k = 0; k < count && noise->neighbourCount < neighbourMax; k++)
        if (sharers[k] != processor) {
            noise->lastNeighbourTicks[noise->neighbourCount] = ticks[k];
            noise->neighbours[noise->neighbourCount++] = sharers[k];
        }
    for (int32_t p = 0; p < 2; p++)
        for (int32_t i = 0; i < sizeCountMax; i++) noise->sizeBusyTicks[p][i] = noise->sizeTicks[p][i] = 0;
}

void AddNeighbourTicks(RunNoise* noise, int32_t precision, int32_t sizeIndex, const PlatformProcessorTicks* ticks) {
    int64_t busy = 0, all = 0;
    for (int32_t k = 0; k < noise->neighbourCount; k++) {
        const PlatformProcessorTicks& last = noise->lastNeighbourTicks[k];
        const bool known = last.busy >= 0 && ticks[k].busy >= last.busy && ticks[k].idle >= last.idle;
        if (known) {
            busy += ticks[k].busy - last.busy;
            all += ticks[k].busy - last.busy + ticks[k].idle - last.idle;
        }
        noise->lastNeighbourTicks[k] = ticks[k];
    }
    noise->neighbourBusyTicks += busy;
    noise->neighbourTicks += all;
    if (precision >= 0 && precision < 2 && sizeIndex >= 0 && sizeIndex < sizeCountMax) {
        noise->sizeBusyTicks[precision][sizeIndex] += busy;
        noise->sizeTicks[precision][sizeIndex] += all;
    }
}

double NeighbourBusyShare(const RunNoise* noise) {
    if (noise->neighbourCount == 0 || noise->neighbourTicks <= 0) return -1.0;
    return static_cast<double>(noise->neighbourBusyTicks) / static_cast<double>(noise->neighbourTicks);
}

double NeighbourBusyMaximum(const RunNoise* noise, int32_t* precision, int32_t* sizeIndex) {
    double most = -1.0;
    *precision = *sizeIndex = -1;
    for (int32_t p = 0; p < 2; p++)
        for (int32_t i = 0; i < sizeCountMax; i++) {
            if (noise->neighbourCount == 0 || noise->sizeTicks[p][i] < noise->neighbourCount) continue;
            const double share =
                static_cast<double>(noise->sizeBusyTicks[p][i]) / static_cast<double>(noise->sizeTicks[p][i]);
            if (share > most) {
                most = share;
                *precision = p;
                *sizeIndex = i;
            }
        }
    return most;
}

bool NeighboursDisturbed(const RunNoise* noise) {
    const double share = NeighbourBusyShare(noise);
    return share >= 0.0 && share * noise->neighbourCount >= disturbedNeighbourProcessors;
}

void StartNoiseReadings() {
    runNoise = RunNoise{};
    runNoise.lastProcessor = PlatformCurrentProcessor();
    runNoise.lastSteal = runNoise.lastProcessor >= 0 ? PlatformStealMs(runNoise.lastProcessor) : -1;
    runNoise.lastSwitches = PlatformInvoluntarySwitches();
    runNoise.stealMs = runNoise.lastSteal >= 0 ? 0 : -1;
    runNoise.involuntarySwitches = runNoise.lastSwitches >= 0 ? 0 : -1;
    int32_t sharers[neighbourMax];
    int32_t count = runNoise.lastProcessor >= 0
                        ? PlatformLastLevelSharers(nullptr, runNoise.lastProcessor, sharers, neighbourMax)
                        : 0;
    count = std::min(count, neighbourMax);
    PlatformProcessorTicks ticks[neighbourMax];
    PlatformReadProcessorTicks(sharers, count, ticks);
    StartNeighbourTicks(&runNoise, runNoise.lastProcessor, sharers, count, ticks);
    NoteNextStep(&runNoise);
}

void ReadNoiseAfterStep() {
    PlatformProcessorTicks ticks[neighbourMax];
    PlatformReadProcessorTicks(runNoise.neighbours, runNoise.neighbourCount, ticks);
    AddNeighbourTicks(&runNoise, runNoise.nextPrecision, runNoise.nextSizeIndex, ticks);
    NoteNextStep(&runNoise);
    const int64_t switches = PlatformInvoluntarySwitches();
    const int32_t processor = PlatformCurrentProcessor();
    const int64_t steal = processor >= 0 ? PlatformStealMs(processor) : -1;
    // A step that moved to another processor is charged what its first one lost meanwhile.
    const int64_t stealOfFirst = processor == runNoise.lastProcessor ? steal
                                 : runNoise.lastProcessor >= 0       ? PlatformStealMs(runNoise.lastProcessor)
                                                                     : -1;
    if (runNoise.stealMs >= 0 && stealOfFirst >= 0 && runNoise.lastSteal >= 0 && stealOfFirst >= runNoise.lastSteal)
        runNoise.stealMs += stealOfFirst - runNoise.lastSteal;
    else
        runNoise.stealMs = -1;
    if (runNoise.involuntarySwitches >= 0 && switches >= runNoise.lastSwitches)
        runNoise.involuntarySwitches += switches - runNoise.lastSwitches;
    else
        runNoise.involuntarySwitches = -1;
    runNoise.steps++;
    runNoise.lastProcessor = processor;
    runNoise.lastSteal = steal;
    runNoise.lastSwitches = switches;
}

namespace {

void AddReason(NoiseVerdict* verdict, const char* text) {
    if (verdict->reasonCount < noiseReasonMax)
        PlatformFormatC(verdict->reasons[verdict->reasonCount++], sizeof verdict->reasons[0], "%s", text);
}

}  // namespace

void JudgeNoise(const CacheAnalysis* analysis, const RunNoise* noise, NoiseVerdict* verdict) {
    *verdict = NoiseVerdict{};
    verdict->neighbourBusyShare = verdict->neighbourBusyMaximum = -1.0;
    verdict->maximumPrecision = verdict->maximumSizeIndex = -1;
    for (int32_t precision = 0; precision < 2; precision++)
        for (int32_t k = 0; k < analysis->sizeCount[precision]; k++)
            verdict->timedMs += analysis->sizes[precision][k].timedMs;
    char text[200];
    if (noise && noise->stealMs >= 0 && verdict->timedMs > 0.0) {
        verdict->stealShare = static_cast<double>(noise->stealMs) / verdict->timedMs;
        // Steal is counted in ticks: only what lies beyond one tick is sure.
        int64_t sure = noise->stealMs - PlatformStealResolutionMs();
        if (static_cast<double>(sure) > disturbedStealShare * verdict->timedMs) {
            PlatformFormatC(text, sizeof text, "the hypervisor took %.1f%% of the timed time (%lld ms)",
                            verdict->stealShare * 100.0, static_cast<long long>(noise->stealMs));
            AddReason(verdict, text);
        }
    }
    if (noise) {
        verdict->neighbourBusyShare = NeighbourBusyShare(noise);
        verdict->neighbourBusyMaximum =
            NeighbourBusyMaximum(noise, &verdict->maximumPrecision, &verdict->maximumSizeIndex);
        verdict->neighbourCount = noise->neighbourCount;
        if (NeighboursDisturbed(noise)) {
            char most[48] = "";
            if (verdict->neighbourBusyMaximum >= 0.0)
                PlatformFormatC(most, sizeof most, "; %d%% during %s %dK", PercentOf(verdict->neighbourBusyMaximum),
                                verdict->maximumPrecision ? "DP" : "SP", SizeKOf(verdict->maximumSizeIndex));
            PlatformFormatC(text, sizeof text,
                            "the %d other processors of its last-level cache were busy %d%% of the time "
                            "(%.1f processors' worth%s)",
                            noise->neighbourCount, PercentOf(verdict->neighbourBusyShare),
                            verdict->neighbourBusyShare * noise->neighbourCount, most);
            AddReason(verdict, text);
        }
    }
    // The spread that the rounding cannot explain: the fastest and the
    // second pass may each be off by the rounding.
    const SizeFigure* worst = nullptr;
    int32_t worstPrecision = 0;
    for (int32_t precision = 0; precision < 2; precision++)
        for (int32_t k = 0; k < analysis->sizeCount[precision]; k++) {
            const SizeFigure* size = &analysis->sizes[precision][k];
            if (size->passesTimed < 2) continue;
            verdict->spreadJudged++;
            const double excess = size->spread - 2.0 * size->rounding;
            // MFLOPS and spreads come to a few digits: a spread of exactly 10% must not be lost in binary.
            if (excess < disturbedSpread - 1e-9) continue;
            verdict->spreadSizes++;
            if (!worst || size->spread > worst->spread) {
                worst = size;
                worstPrecision = precision;
            }
        }
    if (worst && verdict->spreadSizes >= disturbedSpreadShare * verdict->spreadJudged) {
        PlatformFormatC(text, sizeof text, "%d of its %d sizes' passes spread %d%% or more (%s %dK's %.0f%%)",
                        verdict->spreadSizes, verdict->spreadJudged, PercentOf(disturbedSpread),
                        worstPrecision ? "DP" : "SP", worst->sizeK, worst->spread * 100.0);
        AddReason(verdict, text);
    }
    verdict->disturbed = verdict->reasonCount > 0;
}
