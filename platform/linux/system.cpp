// platform/linux/system.cpp: version query and memory status on Linux.
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

// Leading decimal digits at *text, saturating at the 32-bit maximum; moves
// *text past them. Returns 0 when there are none.
static uint32_t ParseNumber(const char** text) {
    uint64_t value = 0;
    while (**text >= '0' && **text <= '9') {
        value = value * 10 + static_cast<uint64_t>(**text - '0');
        if (value > UINT32_MAX) value = UINT32_MAX;
        (*text)++;
    }
    return static_cast<uint32_t>(value);
}

void PlatformParseRelease(const char* release, PlatformVersion* version) {
    uint32_t* fields[] = {&version->major, &version->minor, &version->build};
    for (uint32_t* field : fields) *field = 0;
    const char* p = release;
    for (int i = 0; i < 3; i++) {
        if (*p < '0' || *p > '9') break;
        *fields[i] = ParseNumber(&p);
        // Only a dot followed by a digit continues: "6.1.0-28" stops at '-'.
        if (*p != '.') break;
        p++;
    }
}

// Copies a value as the shell would read it: one pair of surrounding quotes
// removed, and inside double quotes a backslash escapes the next character.
static void Unquote(const char* value, size_t length, char* out, size_t size) {
    char quote = 0;
    if (length >= 2 && (value[0] == '"' || value[0] == '\'') && value[length - 1] == value[0]) {
        quote = value[0];
        value++;
        length -= 2;
    }
    size_t n = 0;
    for (size_t i = 0; i < length && n + 1 < size; i++) {
        if (quote == '"' && value[i] == '\\' && i + 1 < length) i++;
        out[n++] = value[i];
    }
    out[n] = '\0';
}

void PlatformParsePrettyName(const char* osRelease, char* out, size_t size) {
    static const char key[] = "PRETTY_NAME=";
    if (size == 0) return;
    out[0] = '\0';
    for (const char* line = osRelease; *line != '\0';) {
        const char* end = strchr(line, '\n');
        if (end == nullptr) end = line + strlen(line);
        if (strncmp(line, key, sizeof key - 1) == 0) {
            const char* value = line + sizeof key - 1;
            size_t length = static_cast<size_t>(end - value);
            while (length > 0 && (value[length - 1] == '\r' || value[length - 1] == ' ' || value[length - 1] == '\t'))
                length--;
            Unquote(value, length, out, size);
            return;
        }
        line = *end == '\n' ? end + 1 : end;
    }
}

// The os-release text of this system: /etc first, then the vendor's copy.
static void ReadOsRelease(char* text, size_t size) {
    text[0] = '\0';
    const char* paths[] = {"/etc/os-release", "/usr/lib/os-release"};
    for (const char* path : paths) {
        FILE* file = fopen(path, "r");
        if (file == nullptr) continue;
        size_t n = fread(text, 1, size - 1, file);
        fclose(file);
        text[n] = '\0';
        return;
    }
}

PlatformVersion PlatformVersionInfo() {
    PlatformVersion version = {};
    version.family = platformLinux;
    utsname names;
    if (uname(&names) == 0) PlatformParseRelease(names.release, &version);
    char osRelease[8192];
    ReadOsRelease(osRelease, sizeof osRelease);
    PlatformParsePrettyName(osRelease, version.servicePack, sizeof version.servicePack);
    return version;
}

// ---- memory status ---------------------------------------------------------

static PlatformMemory memoryOverride;

void PlatformOverrideMemory(uint64_t totalBytes, uint64_t availBytes) {
    memoryOverride.totalBytes = totalBytes;
    memoryOverride.availBytes = availBytes;
}

// A "Name:   1234 kB" figure of /proc/meminfo in bytes; 0 when absent.
static uint64_t MeminfoBytes(const char* text, const char* name) {
    size_t nameLength = strlen(name);
    for (const char* line = text; line != nullptr && *line != '\0';) {
        if (strncmp(line, name, nameLength) == 0 && line[nameLength] == ':') {
            unsigned long long kilobytes = 0;
            if (sscanf(line + nameLength + 1, "%llu", &kilobytes) == 1) return kilobytes * 1024;
            return 0;
        }
        line = strchr(line, '\n');
        if (line != nullptr) line++;
    }
    return 0;
}

PlatformMemory PlatformMemoryStatus() {
    if (memoryOverride.totalBytes != 0) return memoryOverride;
    PlatformMemory memory = {};
    struct sysinfo info;
    if (sysinfo(&info) == 0) {
        memory.totalBytes = static_cast<uint64_t>(info.totalram) * info.mem_unit;
        memory.availBytes = static_cast<uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
    }
    // MemAvailable counts the reclaimable page cache too, which is what
    // "free" means to a program about to allocate; kernels before 3.14 lack it.
    char text[8192];
    FILE* file = fopen("/proc/meminfo", "r");
    if (file != nullptr) {
        size_t n = fread(text, 1, sizeof text - 1, file);
        fclose(file);
        text[n] = '\0';
        uint64_t available = MeminfoBytes(text, "MemAvailable");
        if (available != 0) memory.availBytes = available;
        if (memory.totalBytes == 0) memory.totalBytes = MeminfoBytes(text, "MemTotal");
    }
    return memory;
}
