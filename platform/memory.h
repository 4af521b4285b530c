// platform/memory.h: aligned blocks, whole pages and huge pages of memory (linux/memory.cpp, linux/huge_pages.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// A block aligned to `alignment` bytes (a power of two); null on failure.
void* PlatformAllocateAligned(size_t bytes, size_t alignment);
void PlatformFreeAligned(void* block);
// Whole pages of committed read-write memory from the operating system.
void* PlatformAllocatePages(size_t bytes);
void PlatformFreePages(void* block, size_t bytes);
// The size of the system's small pages, in bytes.
int64_t PlatformPageBytes();
// Makes the next `count` allocations of any kind fail (for tests).
void PlatformFailNextAllocations(int32_t count);

// Committed read-write pages aligned to the huge page size, advised to be
// huge pages (madvise) where the system's mode is "always" or "madvise";
// freed with PlatformFreePages. Null on failure.
void* PlatformAllocateHugePages(size_t bytes);

// ---- huge_pages.cpp: transparent huge pages, where the system offers them --

// How many bytes of [block, block + bytes) the kernel holds in huge pages
// now: the AnonHugePages of the mapping that holds `block` in
// /proc/self/smaps, at most `bytes`; -1 when the system does not say.
int64_t PlatformHugePageBytes(const void* block, size_t bytes);
// The same from an smaps text: the AnonHugePages of the mapping whose
// address range holds `address`; -1 when no mapping does or it has no such line.
int64_t PlatformParseSmapsHugeBytes(const char* text, size_t length, uint64_t address);
// The size of one transparent huge page (hpage_pmd_size); 0 without them.
// `root` is the folder that holds enabled and hpage_pmd_size, null for
// this machine's /sys/kernel/mm/transparent_hugepage.
int64_t PlatformHugePageSize(const char* root);
// The system's mode, the bracketed word of "always [madvise] never":
// "always", "madvise" or "never"; empty when the system does not say.
void PlatformHugePageMode(const char* root, char* out, size_t size);
