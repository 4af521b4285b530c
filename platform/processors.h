// platform/processors.h: the start processor, the current one, the available ones, pinning and back
// (linux/processors.cpp).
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

// The processors the process may run on, kept so that a pin can be undone.
struct PlatformAffinity {
    uint64_t bits[16];  // processor k is bit k % 64 of bits[k / 64]
    int32_t known;      // 0: the system did not say
};
void PlatformSaveAffinity(PlatformAffinity* affinity);
// The process may run on the processors of `affinity` again: 1, or 0 when
// it was not known or the system refused.
int32_t PlatformRestoreAffinity(const PlatformAffinity* affinity);
