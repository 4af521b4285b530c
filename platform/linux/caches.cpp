// platform/linux/caches.cpp: the processor's caches and frequency governors as sysfs describes them.
#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/attribute_file.h"
#include "platform/platform.h"

namespace {

// Turns the text files of a sysfs-like processor tree into numbers and short lists. Numbered
// folder entries are collected and sorted first, then the attribute files below each are read and
// parsed, and an entry without usable values is skipped. The two parsers work on plain text and
// answer malformed input with 0. A null root selects the system's own tree; another root must have
// the same layout.
constexpr char sysfsCpuRoot[] = "/sys/devices/system/cpu";

// Directory entries "<prefix><digits>" of `folder`, each number into
// `numbers`; returns how many (at most `capacity`).
int32_t NumberedEntries(const char* folder, const char* prefix, int32_t* numbers, int32_t capacity) {
    DIR* dir = opendir(folder);
    if (!dir) return 0;
    int32_t count = 0;
    size_t prefixLength = strlen(prefix);
    while (const dirent* entry = readdir(dir)) {
        const char* digits = entry->d_name + prefixLength;
        // The prefix is compared first, so the character after it is read only in a name long
        // enough to have one. Asking for a digit drops names like "cpufreq" and the signs and
        // spaces strtol would accept: "cpu12" gives 12.
        if (strncmp(entry->d_name, prefix, prefixLength) != 0 || *digits < '0' || *digits > '9') continue;
        char* end;
        long number = strtol(digits, &end, 10);
        if (*end != '\0' || number > INT32_MAX || count >= capacity) continue;
        numbers[count++] = static_cast<int32_t>(number);
    }
    closedir(dir);
    // readdir promises no order; sorting makes the results the same from run to run.
    std::sort(numbers, numbers + count);
    return count;
}

}  // namespace

// Returns how many processors are listed, even beyond `capacity`, so a null array with capacity 0
// just counts. "0-3,8" with capacity 4 stores 0, 1, 2, 3 and returns 5. A caller must not read
// more than `capacity` entries, and after a return of 0 the array may still hold numbers from
// before the malformed part.
int32_t PlatformParseProcessorList(const char* text, int32_t* cpus, int32_t capacity) {
    int32_t count = 0;  // listed so far; the first `capacity` of them stored
    for (const char* p = text; *p;) {
        char* end;
        long first = strtol(p, &end, 10);
        if (end == p || first < 0 || first > INT32_MAX) return 0;
        long last = first;
        p = end;
        if (*p == '-') {
            last = strtol(p + 1, &end, 10);
            if (end == p + 1 || last < first || last > INT32_MAX) return 0;
            p = end;
        }
        // Keeps the total within int32_t before the span is narrowed: with nothing counted yet,
        // "0-2147483647" would be 2147483648 processors and is refused.
        if (last - first >= INT32_MAX - count) return 0;
        const int32_t span = static_cast<int32_t>(last - first + 1);
        for (int32_t k = 0; k < span && count + k < capacity; k++) cpus[count + k] = static_cast<int32_t>(first) + k;
        count += span;
        if (*p == ',')
            p++;
        else if (*p)
            return 0;
    }
    return count;
}

// Bytes of a size such as "512K", which gives 512 << 10 = 524288; without a suffix the number is
// taken as bytes. Zero doubles as the failure value.
int64_t PlatformParseCacheSize(const char* text) {
    int64_t value = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9'; p++) {
        int digit = *p - '0';
        // Tested before multiplying, because signed overflow is undefined: at 922337203685477580 a
        // further 7 just reaches INT64_MAX, while an 8 is refused.
        if (value > (INT64_MAX - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    if (p == text || value == 0) return 0;
    int shift = 0;
    switch (*p) {
        case 'K':
        case 'k':
            shift = 10;
            p++;
            break;
        case 'M':
        case 'm':
            shift = 20;
            p++;
            break;
        case 'G':
        case 'g':
            shift = 30;
            p++;
            break;
        default: break;
    }
    while (*p == ' ' || *p == '\n' || *p == '\t') p++;
    // Text left after the suffix rejects the whole size, and the bound is shifted down instead of
    // the value up, so the test itself cannot overflow.
    if (*p != '\0' || value > (INT64_MAX >> shift)) return 0;
    return value << shift;
}

int32_t PlatformReadCaches(const char* root, int32_t cpu, PlatformCache* caches, int32_t capacity) {
    char folder[4096];
    snprintf(folder, sizeof folder, "%s/cpu%d/cache", root ? root : sysfsCpuRoot, cpu);
    int32_t indices[64];
    int32_t indexCount = NumberedEntries(folder, "index", indices, 64);
    int32_t count = 0;
    for (int32_t k = 0; k < indexCount && count < capacity; k++) {
        char path[4200], text[256];
        PlatformCache cache{};
        snprintf(path, sizeof path, "%s/index%d/level", folder, indices[k]);
        ReadAttribute(path, text, sizeof text);
        char* end;
        long level = strtol(text, &end, 10);
        // An unreadable level arrives as empty text, where strtol consumes nothing, so the entry
        // is skipped.
        if (end == text || *end != '\0' || level < 1 || level > 99) continue;
        cache.level = static_cast<int32_t>(level);
        snprintf(path, sizeof path, "%s/index%d/type", folder, indices[k]);
        ReadAttribute(path, cache.type, sizeof cache.type);
        snprintf(path, sizeof path, "%s/index%d/size", folder, indices[k]);
        ReadAttribute(path, text, sizeof text);
        cache.bytes = PlatformParseCacheSize(text);
        snprintf(path, sizeof path, "%s/index%d/shared_cpu_list", folder, indices[k]);
        ReadAttribute(path, text, sizeof text);
        cache.sharedBy = PlatformParseProcessorList(text, nullptr, 0);
        // Type and size are required, but a cache whose sharing list is unreadable is kept with
        // sharedBy 0.
        if (cache.type[0] != '\0' && cache.bytes > 0) caches[count++] = cache;
    }
    // By level, then by type name, so "Data" comes before "Instruction" within level 1.
    std::sort(caches, caches + count, [](const PlatformCache& a, const PlatformCache& b) {
        return a.level != b.level ? a.level < b.level : strcmp(a.type, b.type) < 0;
    });
    return count;
}

// Takes the sharing list of the highest-level cache that is not an instruction cache. As with the
// list parser, the result may exceed `capacity`.
int32_t PlatformLastLevelSharers(const char* root, int32_t cpu, int32_t* cpus, int32_t capacity) {
    char folder[4096];
    snprintf(folder, sizeof folder, "%s/cpu%d/cache", root ? root : sysfsCpuRoot, cpu);
    int32_t indices[64];
    const int32_t indexCount = NumberedEntries(folder, "index", indices, 64);
    long highest = 0;
    char list[4096] = "";
    for (int32_t k = 0; k < indexCount; k++) {
        char path[4200], text[256];
        snprintf(path, sizeof path, "%s/index%d/type", folder, indices[k]);
        ReadAttribute(path, text, sizeof text);
        if (text[0] == '\0' || strcmp(text, "Instruction") == 0) continue;
        snprintf(path, sizeof path, "%s/index%d/level", folder, indices[k]);
        ReadAttribute(path, text, sizeof text);
        char* end;
        long level = strtol(text, &end, 10);
        // Starting from 0, this also drops levels below 1; of several caches at one level, the
        // lowest index wins.
        if (end == text || *end != '\0' || level <= highest) continue;
        snprintf(path, sizeof path, "%s/index%d/shared_cpu_list", folder, indices[k]);
        ReadAttribute(path, list, sizeof list);
        highest = level;
    }
    // With no suitable cache the list is still empty and parses to 0.
    return PlatformParseProcessorList(list, cpus, capacity);
}

// Joins the distinct governors with commas, in the order of the processor numbers at which each
// first appears.
void PlatformFrequencyGovernor(const char* root, char* out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    const char* cpuRoot = root ? root : sysfsCpuRoot;
    // Static to keep 16 KiB off the stack; calls share it, so they must not overlap.
    static int32_t cpus[4096];
    int32_t cpuCount = NumberedEntries(cpuRoot, "cpu", cpus, 4096);
    for (int32_t k = 0; k < cpuCount; k++) {
        char path[4200], governor[64];
        snprintf(path, sizeof path, "%s/cpu%d/cpufreq/scaling_governor", cpuRoot, cpus[k]);
        ReadAttribute(path, governor, sizeof governor);
        if (governor[0] == '\0') continue;
        // Seen already: as the whole list, its first, last or a middle item.
        size_t length = strlen(governor), used = strlen(out);
        bool seen = false;
        // A hit counts only between list boundaries: in "ondemand,performance", "demand" is found
        // at offset 2 but follows an 'n', so it is not taken as listed.
        for (const char* at = strstr(out, governor); at && !seen; at = strstr(at + 1, governor))
            seen = (at == out || at[-1] == ',') && (at[length] == '\0' || at[length] == ',');
        // Room is needed for the comma, the name and the terminator: 11 characters used and a name
        // of 9 take 11 + 1 + 9 + 1 = 22 bytes. A name that does not fit is left out whole, and a
        // later, shorter one may still be added.
        if (seen || used + (used > 0) + length + 1 > size) continue;
        snprintf(out + used, size - used, "%s%s", used > 0 ? "," : "", governor);
    }
}
