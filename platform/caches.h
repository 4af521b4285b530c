// platform/caches.h: the processor caches, who shares the last level, frequency governors (linux/caches.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// One cache of a processor as the kernel describes it (cpuN/cache/indexK/).
struct PlatformCache {
    int32_t level;  // 1, 2, 3 ...
    char type[16];  // "Data", "Instruction" or "Unified"
    int64_t bytes;
    int32_t sharedBy;  // processors that share it; 0 when not shown
};
inline constexpr int32_t platformCacheMax = 16;
// The caches of processor `cpu`, by level and then type, into `caches` (at
// most `capacity`); returns how many. `root` is the folder that holds cpuN/,
// null for this machine's; tests give a tree of their own. A cache missing a
// field, or whose size does not fit 64 bits, is left out; a machine that
// shows none gives 0, never an error.
int32_t PlatformReadCaches(const char* root, int32_t cpu, PlatformCache* caches, int32_t capacity);
// A size as the kernel writes it: "48K", "32M", "1G" or a number of bytes;
// 0 when it is none of these or too large for 64 bits.
int64_t PlatformParseCacheSize(const char* text);
// Processors in a list as the kernel writes it, "0-3,8,10-11": how many it
// names, the first `capacity` of them into `cpus`; 0 when it is not one.
int32_t PlatformParseProcessorList(const char* text, int32_t* cpus, int32_t capacity);
// The processors that share processor `cpu`'s last-level data or unified
// cache (the shared_cpu_list of its highest level), itself among them: how
// many, the first `capacity` into `cpus`; 0 when the tree does not say.
int32_t PlatformLastLevelSharers(const char* root, int32_t cpu, int32_t* cpus, int32_t capacity);
// The processors' frequency governors under `root` (null: this machine's),
// the distinct ones joined by ","; empty when the system has none.
void PlatformFrequencyGovernor(const char* root, char* out, size_t size);
