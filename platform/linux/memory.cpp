// platform/linux/memory.cpp: aligned blocks and committed pages for the workspace, huge pages for the probe.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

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

int64_t PlatformPageBytes() { return sysconf(_SC_PAGESIZE); }

void* PlatformAllocateHugePages(size_t bytes) {
    if (FailThisAllocation()) return nullptr;
    char mode[32];
    PlatformHugePageMode(nullptr, mode, sizeof mode);
    const bool offered = strcmp(mode, "always") == 0 || strcmp(mode, "madvise") == 0;
    const size_t huge = offered ? static_cast<size_t>(PlatformHugePageSize(nullptr)) : 0;
    const size_t page = static_cast<size_t>(PlatformPageBytes());
    const size_t align = huge > page ? huge : page;
    if (bytes == 0 || bytes > SIZE_MAX / 2 - align) return nullptr;
    bytes = (bytes + page - 1) / page * page;
    // Mapped one alignment larger, then cut to an aligned block of `bytes`;
    // not populated, so that the advice comes before the first touch.
    const size_t mapped = bytes + align;
    void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    char* base = static_cast<char*>(mapping);
    char* block = base + (align - reinterpret_cast<uintptr_t>(base) % align) % align;
    if (block > base) munmap(base, static_cast<size_t>(block - base));
    const size_t tail = static_cast<size_t>(base + mapped - (block + bytes));
    if (tail > 0) munmap(block + bytes, tail);
    if (huge > 0) madvise(block, bytes, MADV_HUGEPAGE);  // advice only: small pages where no huge one is free
    for (size_t at = 0; at < bytes; at += page) block[at] = 1;
    return block;
}
