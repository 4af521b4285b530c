// analysis/analyse.cpp: the whole analysis of a record's times, and the verdict on its noise.
#include "analysis/analysis.h"

void AnalyseRecord(ResultRecord* record, const PlatformCache* caches, int32_t cacheCount) {
    CacheAnalysis* analysis = &record->analysis;
    *analysis = CacheAnalysis{};
    SetAnalysisCaches(analysis, caches, cacheCount);
    if (record->probed) {
        FindProbeLevels(&record->probeCurve, caches, cacheCount, &record->probeFindings);
        SetProbeEdges(analysis, &record->probeFindings);
    }
    FillSizeFigures(analysis, 0, record);
    FillSizeFigures(analysis, 1, record);
    FindDrops(analysis);
    JudgeDrops(analysis);
    FindLevelFigures(analysis);
    JudgeNoise(analysis, record->noiseRead ? &record->noise : nullptr, &record->verdict);
}
