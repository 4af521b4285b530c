// platform/memory.h: aligned blocks and whole pages of memory (linux/memory.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// A block aligned to `alignment` bytes (a power of two); null on failure.
void* PlatformAllocateAligned(size_t bytes, size_t alignment);
void PlatformFreeAligned(void* block);
// Whole pages of committed read-write memory from the operating system.
void* PlatformAllocatePages(size_t bytes);
void PlatformFreePages(void* block, size_t bytes);
// Makes the next `count` allocations of either kind fail (for tests).
void PlatformFailNextAllocations(int32_t count);
