// platform/noise.h: the time others took: steal and involuntary switches (linux/noise.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// Milliseconds that the hypervisor took from processor `cpu` since boot (the
// steal column of /proc/stat); -1 when the system does not say. The parser
// behind it reads the text of /proc/stat, in ticks of `ticksPerSecond`.
int64_t PlatformStealMs(int32_t cpu);
int64_t PlatformParseStealMs(const char* statText, size_t length, int32_t cpu, int64_t ticksPerSecond);
// The steps in which the system counts steal (10 ms with 100 ticks a second).
int64_t PlatformStealResolutionMs();
// Involuntary context switches of the calling thread so far; -1 when unknown.
int64_t PlatformInvoluntarySwitches();
