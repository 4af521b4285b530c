// analysis/analyse.cpp: the whole analysis of the result set in the records.
#include "analysis/analysis.h"

void AnalyseResults(const PlatformCache* caches, int32_t cacheCount, CacheAnalysis* analysis) {
    *analysis = CacheAnalysis{};
    SetAnalysisCaches(analysis, caches, cacheCount);
    FillSizeFigures(analysis, 0, resultsTable.sp);
    FillSizeFigures(analysis, 1, resultsTable.dp);
    FindDrops(analysis);
    FindLevelFigures(analysis);
}
