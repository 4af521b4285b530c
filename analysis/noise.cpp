// analysis/noise.cpp: the run's noise, read around its steps, and the verdict on a disturbed result set.
//
// The counters are read before the first step and after each step, so that
// nothing but the transform lies inside a timed interval. The steal of a
// step is that of the processor it began on (the one of --cpu when pinned).
#include <cstring>

#include "analysis/analysis.h"
#include "platform/platform.h"

RunNoise runNoise;

void StartNoiseReadings() {
    runNoise = RunNoise{};
    runNoise.lastProcessor = PlatformCurrentProcessor();
    runNoise.lastSteal = runNoise.lastProcessor >= 0 ? PlatformStealMs(runNoise.lastProcessor) : -1;
    runNoise.lastSwitches = PlatformInvoluntarySwitches();
    runNoise.stealMs = runNoise.lastSteal >= 0 ? 0 : -1;
    runNoise.involuntarySwitches = runNoise.lastSwitches >= 0 ? 0 : -1;
}

void ReadNoiseAfterStep() {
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

void JudgeNoise(const CacheAnalysis* analysis, const RunNoise* noise, NoiseVerdict* verdict) {
    *verdict = NoiseVerdict{};
    for (int32_t precision = 0; precision < 2; precision++)
        for (int32_t k = 0; k < analysis->sizeCount[precision]; k++)
            verdict->timedMs += analysis->sizes[precision][k].timedMs;
    char steal[96] = "", spread[96] = "";
    if (noise && noise->stealMs >= 0 && verdict->timedMs > 0.0) {
        verdict->stealShare = static_cast<double>(noise->stealMs) / verdict->timedMs;
        // Steal is counted in ticks: only what lies beyond one tick is sure.
        int64_t sure = noise->stealMs - PlatformStealResolutionMs();
        if (static_cast<double>(sure) > disturbedStealShare * verdict->timedMs)
            PlatformFormatC(steal, sizeof steal, "the hypervisor took %.1f%% of the timed time (%lld ms)",
                            verdict->stealShare * 100.0, static_cast<long long>(noise->stealMs));
    }
    // The spread that the fields' rounding cannot explain: the fastest and
    // the second pass may each be off by the rounding.
    const SizeFigure* worst = nullptr;
    int32_t worstPrecision = 0;
    double worstExcess = disturbedSpread;
    for (int32_t precision = 0; precision < 2; precision++)
        for (int32_t k = 0; k < analysis->sizeCount[precision]; k++) {
            const SizeFigure* size = &analysis->sizes[precision][k];
            double excess = size->spread - 2.0 * size->rounding;
            if (size->passesTimed >= 2 && excess > worstExcess) {
                worst = size;
                worstPrecision = precision;
                worstExcess = excess;
            }
        }
    if (worst)
        PlatformFormatC(spread, sizeof spread, "%s %dK's passes spread %.0f%%", worstPrecision ? "DP" : "SP",
                        worst->sizeK, worst->spread * 100.0);
    verdict->disturbed = steal[0] != '\0' || spread[0] != '\0';
    PlatformFormatC(verdict->reason, sizeof verdict->reason, "%s%s%s", steal, steal[0] && spread[0] ? ", and " : "",
                    spread);
}
