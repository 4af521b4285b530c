// platform/noise.h: the time others took: steal, involuntary switches, the processors' busy time (linux/noise.cpp).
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

// Ticks that a processor spent busy and idle since boot, from its line of
// /proc/stat: busy is every column but idle and iowait (user, nice, system,
// irq, softirq, steal: a neighbour's steal is another guest's work on it),
// idle is idle and iowait. -1 each when the system does not say.
struct PlatformProcessorTicks {
    int64_t busy;
    int64_t idle;
};
// The ticks of each of `count` processors in `cpus`, read at once; returns
// how many of them the system shows. The parser behind it reads a text of
// /proc/stat.
int32_t PlatformReadProcessorTicks(const int32_t* cpus, int32_t count, PlatformProcessorTicks* ticks);
int32_t PlatformParseProcessorTicks(const char* statText, size_t length, const int32_t* cpus, int32_t count,
                                    PlatformProcessorTicks* ticks);
