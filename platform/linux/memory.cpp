// platform/linux/memory.cpp: aligned blocks and committed pages for the workspace.
#include <sys/mman.h>

#include <cstdlib>

#include "platform/platform.h"

static int32_t failuresPending = 0;

static bool FailThisAllocation() {
    if (failuresPending <= 0) return false;
    failuresPending--;
    return true;
}

void PlatformFailNextAllocations(int32_t count) { failuresPending = count; }

void* PlatformAllocateAligned(size_t bytes, size_t alignment) {
    if (FailThisAllocation()) return nullptr;
    size_t rounded = (bytes + alignment - 1) / alignment * alignment;  // aligned_alloc wants a multiple
    return std::aligned_alloc(alignment, rounded);
}

void PlatformFreeAligned(void* block) { std::free(block); }

void* PlatformAllocatePages(size_t bytes) {
    if (FailThisAllocation()) return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void PlatformFreePages(void* block, size_t bytes) {
    if (block) munmap(block, bytes);
}
