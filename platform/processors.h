// platform/processors.h: the start processor, the current one, the available ones, pinning (linux/processors.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// The processor the program started on, taken before anything could move it.
int32_t PlatformStartProcessor();
// The processor the calling thread runs on now; -1 when unknown.
int32_t PlatformCurrentProcessor();
// The processors this program may run on, as "0-3,8"; empty when unknown.
void PlatformAvailableProcessors(char* out, size_t size);
int32_t PlatformProcessorAvailable(int32_t cpu);
// Keeps the process on one processor: 1, or 0 with the reason in `reason`.
int32_t PlatformPinToProcessor(int32_t cpu, char* reason, size_t size);
