// analysis/levels.cpp: the data and unified cache levels that working sets are held against, and their names.
#include <cmath>
#include <cstring>

#include "analysis/analysis.h"
#include "platform/platform.h"

bool CacheHoldsData(const PlatformCache* cache) { return strcmp(cache->type, "Instruction") != 0; }

void SetAnalysisCaches(CacheAnalysis* analysis, const PlatformCache* caches, int32_t count) {
    analysis->cachesKnown = caches != nullptr;
    analysis->cacheCount = 0;
    analysis->levelCount = 0;
    for (int32_t k = 0; caches && k < count && k < platformCacheMax; k++) {
        analysis->caches[analysis->cacheCount++] = caches[k];
        if (!CacheHoldsData(&caches[k])) continue;
        // One entry a level, kept ascending: the largest data cache of the level.
        int32_t at = 0;
        while (at < analysis->levelCount && analysis->levels[at].level < caches[k].level) at++;
        LevelFigures* level = &analysis->levels[at];
        if (at < analysis->levelCount && level->level == caches[k].level) {
            if (caches[k].bytes > level->bytes) {
                level->bytes = caches[k].bytes;
                level->sharedBy = caches[k].sharedBy;
            }
            continue;
        }
        memmove(level + 1, level, sizeof *level * static_cast<size_t>(analysis->levelCount - at));
        *level = LevelFigures{};
        level->level = caches[k].level;
        level->bytes = caches[k].bytes;
        level->sharedBy = caches[k].sharedBy;
        analysis->levelCount++;
    }
}

int32_t HoldingLevel(const CacheAnalysis* analysis, int64_t bytes) {
    if (!analysis->cachesKnown || analysis->levelCount == 0) return levelUnknown;
    for (int32_t k = 0; k < analysis->levelCount; k++)
        if (analysis->levels[k].bytes >= bytes) return analysis->levels[k].level;
    return levelMemory;
}

void LevelName(char out[16], int32_t level) {
    if (level == levelUnknown)
        out[0] = '\0';
    else if (level == levelMemory)
        PlatformFormatC(out, 16, "memory");
    else
        PlatformFormatC(out, 16, "L%d", level);
}

void FormatBytes(char out[24], int64_t bytes) {
    const double kb = static_cast<double>(bytes) / 1024.0, mb = kb / 1024.0, gb = mb / 1024.0;
    if (bytes < 1024)
        PlatformFormatC(out, 24, "%lld B", static_cast<long long>(bytes));
    else if (std::round(kb) < 1024.0)
        PlatformFormatC(out, 24, "%.0f KB", kb);
    else if (std::round(mb * 10.0) < 100.0)
        PlatformFormatC(out, 24, "%.*f MB", std::round(mb * 10.0) == std::round(mb) * 10.0 ? 0 : 1, mb);
    else if (std::round(mb) < 1024.0)
        PlatformFormatC(out, 24, "%.0f MB", mb);
    else
        PlatformFormatC(out, 24, "%.*f GB", gb < 10.0 && std::round(gb * 10.0) != std::round(gb) * 10.0 ? 1 : 0, gb);
}
