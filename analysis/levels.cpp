// analysis/levels.cpp: the data and unified cache levels that working sets are held against, and their names.
#include <cmath>
#include <cstring>

#include "analysis/analysis.h"
#include "platform/platform.h"

// Only the exact type "Instruction" is turned away, so unified caches count as holding data.
bool CacheHoldsData(const PlatformCache* cache) { return strcmp(cache->type, "Instruction") != 0; }

// Fills levels in ascending level order and returns their number, 0 for null caches. The caller's
// array needs room for platformCacheMax entries, as the loop reads no more caches than that.
int32_t DataLevels(const PlatformCache* caches, int32_t count, PlatformCache* levels) {
    int32_t levelCount = 0;
    for (int32_t k = 0; caches && k < count && k < platformCacheMax; k++) {
        if (!CacheHoldsData(&caches[k])) continue;
        // One entry a level, kept ascending: the largest data cache of the level.
        int32_t at = 0;
        while (at < levelCount && levels[at].level < caches[k].level) at++;
        // On equal sizes the entry already kept stays.
        if (at < levelCount && levels[at].level == caches[k].level) {
            if (caches[k].bytes > levels[at].bytes) levels[at] = caches[k];
            continue;
        }
        // Opens the slot at `at`: with L1 and L3 kept, an arriving L2 gets index 1 and L3 moves to
        // index 2.
        memmove(&levels[at + 1], &levels[at], sizeof *levels * static_cast<size_t>(levelCount - at));
        levels[at] = caches[k];
        levelCount++;
    }
    return levelCount;
}

// Resets every level's figures, so measured edges must be stored after this call, and HoldingLevel
// gives real levels only once it has run.
void SetAnalysisCaches(CacheAnalysis* analysis, const PlatformCache* caches, int32_t count) {
    analysis->cachesKnown = caches != nullptr;
    analysis->cacheCount = 0;
    for (int32_t k = 0; caches && k < count && k < platformCacheMax; k++)
        analysis->caches[analysis->cacheCount++] = caches[k];
    PlatformCache levels[platformCacheMax];
    analysis->levelCount = DataLevels(caches, count, levels);
    for (int32_t k = 0; k < analysis->levelCount; k++) {
        LevelFigures* level = &analysis->levels[k];
        *level = LevelFigures{};
        level->level = levels[k].level;
        level->bytes = levels[k].bytes;
        level->sharedBy = levels[k].sharedBy;
    }
}

// A probe's edge, where one above 0 was found, takes precedence over the nominal size.
int64_t LevelCapacity(const CacheAnalysis* analysis, const LevelFigures* level) {
    return analysis->probed && level->edgeBytes[1] > 0 ? level->edgeBytes[1] : level->bytes;
}

// Levels ascend, so the first whose capacity reaches bytes is the nearest; an exact fit still
// counts as held.
int32_t HoldingLevel(const CacheAnalysis* analysis, int64_t bytes) {
    if (!analysis->cachesKnown || analysis->levelCount == 0) return levelUnknown;
    for (int32_t k = 0; k < analysis->levelCount; k++)
        if (LevelCapacity(analysis, &analysis->levels[k]) >= bytes) return analysis->levels[k].level;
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

// Units are chosen by the rounded value, so "1024 KB" never appears: 1048575 bytes rounds to 1024
// KB and prints as "1 MB". Below 10 MB a decimal shows only when it is not zero, as in "1.5 MB".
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
