// platform/linux/huge_pages.cpp: transparent huge pages: the system's mode and page size, and how many a block got.
//
// A large buffer on 4 KB pages shows the reach of the translation buffers
// as steps of its own; on 2 MB pages those steps lie far beyond the caches.
// The kernel gives huge pages to an anonymous mapping aligned to their size
// that is advised before its pages are first touched (memory.cpp); smaps
// says how many it gave.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/attribute_file.h"
#include "platform/platform.h"

namespace {

constexpr char thpRoot[] = "/sys/kernel/mm/transparent_hugepage";

// A hexadecimal number at *p, which it moves past; false when there is none.
bool ParseHex(const char** p, const char* end, uint64_t* value) {
    const char* start = *p;
    *value = 0;
    for (; *p < end; (*p)++) {
        char c = **p;
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0 || *value >> 60) break;
        *value = *value << 4 | static_cast<uint64_t>(digit);
    }
    return *p > start;
}

}  // namespace

void PlatformHugePageMode(const char* root, char* out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    char path[4200], text[256];
    snprintf(path, sizeof path, "%s/enabled", root ? root : thpRoot);
    ReadAttribute(path, text, sizeof text);
    const char* open = strchr(text, '[');
    const char* close = open ? strchr(open, ']') : nullptr;
    if (!close) return;
    snprintf(out, size, "%.*s", static_cast<int>(close - open - 1), open + 1);
}

int64_t PlatformHugePageSize(const char* root) {
    char mode[32];
    PlatformHugePageMode(root, mode, sizeof mode);
    if (mode[0] == '\0') return 0;  // a kernel without transparent huge pages
    char path[4200], text[64];
    snprintf(path, sizeof path, "%s/hpage_pmd_size", root ? root : thpRoot);
    ReadAttribute(path, text, sizeof text);
    char* end;
    long long bytes = strtoll(text, &end, 10);
    // Older kernels do not show the size: x86-64's is 2 MB.
    if (end == text || *end != '\0' || bytes <= 0) return int64_t{2} << 20;
    return bytes;
}

int64_t PlatformParseSmapsHugeBytes(const char* text, size_t length, uint64_t address) {
    static const char key[] = "AnonHugePages:";
    const char* end = text + length;
    bool inside = false;
    for (const char* line = text; line < end;) {
        const char* lineEnd = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        if (!lineEnd) lineEnd = end;
        // A mapping's header, "start-end perms offset dev inode path", begins with hex digits and a dash.
        const char* p = line;
        uint64_t low, high;
        if (ParseHex(&p, lineEnd, &low) && p < lineEnd && *p == '-') {
            p++;
            if (ParseHex(&p, lineEnd, &high) && p < lineEnd && *p == ' ') {
                inside = address >= low && address < high;
                line = lineEnd + 1;
                continue;
            }
        }
        if (inside && static_cast<size_t>(lineEnd - line) > sizeof key - 1 && memcmp(line, key, sizeof key - 1) == 0) {
            char* after;
            long long kb = strtoll(line + sizeof key - 1, &after, 10);
            while (after < lineEnd && *after == ' ') after++;
            if (kb < 0 || kb > INT64_MAX / 1024 || lineEnd - after < 2 || memcmp(after, "kB", 2) != 0) return -1;
            return kb * 1024;
        }
        line = lineEnd + 1;
    }
    return -1;
}

int64_t PlatformHugePageBytes(const void* block, size_t bytes) {
    // Read here, not through the files service, whose last failure is that
    // of a user's file; a few hundred KB, read whole.
    FILE* smaps = fopen("/proc/self/smaps", "re");
    if (!smaps) return -1;
    size_t used = 0, capacity = 1 << 16;
    char* text = static_cast<char*>(malloc(capacity));
    for (size_t n; text && (n = fread(text + used, 1, capacity - used, smaps)) > 0;) {
        used += n;
        if (used == capacity) {
            char* larger = capacity < (size_t{64} << 20) ? static_cast<char*>(realloc(text, capacity * 2)) : nullptr;
            if (!larger) {
                free(text);
                text = nullptr;
                break;
            }
            text = larger;
            capacity *= 2;
        }
    }
    const bool read = text && !ferror(smaps);
    fclose(smaps);
    int64_t huge = read ? PlatformParseSmapsHugeBytes(text, used, reinterpret_cast<uintptr_t>(block)) : -1;
    free(text);
    return huge > static_cast<int64_t>(bytes) ? static_cast<int64_t>(bytes) : huge;
}
