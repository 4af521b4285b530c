// platform/system.h: the version query and the memory status (linux/system.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// Platform families of the version query: the three Windows families and
// Linux, a family of its own.
enum PlatformFamily : int32_t {
    platformWin32s = 0,
    platformWindows95 = 1,
    platformWindowsNt = 2,
    platformLinux = 3,
};

struct PlatformVersion {
    int32_t family;
    uint32_t major, minor, build;
    char servicePack[128];  // empty when there is none
};
PlatformVersion PlatformVersionInfo();
// The parsing behind PlatformVersionInfo on Linux: major, minor and build
// from a kernel release ("6.1.0-28-amd64" gives 6, 1, 0; missing numbers are
// 0), and PRETTY_NAME of os-release text, unquoted (empty when absent).
void PlatformParseRelease(const char* release, PlatformVersion* version);
void PlatformParsePrettyName(const char* osRelease, char* out, size_t size);

// Total and available physical memory in bytes.
struct PlatformMemory {
    uint64_t totalBytes;
    uint64_t availBytes;
};
PlatformMemory PlatformMemoryStatus();
// Makes PlatformMemoryStatus report these figures instead of the machine's
// (for tests of memory sizing); totalBytes 0 returns to the machine's.
void PlatformOverrideMemory(uint64_t totalBytes, uint64_t availBytes);
