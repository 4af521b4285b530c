// platform/linux/noise.cpp: what took the processor from a run: the hypervisor's steal, the scheduler's switches;
// how busy the other processors were.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

// The fields of a "cpuN " line from `p` on: up to `capacity` numbers, how
// many it holds (fewer where the line ends); -1 for a field that is no number.
int32_t ParseTickFields(const char* p, const char* lineEnd, int64_t* fields, int32_t capacity) {
    int32_t count = 0;
    while (count < capacity) {
        while (p < lineEnd && *p == ' ') p++;
        if (p == lineEnd) break;
        if (*p < '0' || *p > '9') return -1;
        int64_t value = 0;
        for (; p < lineEnd && *p >= '0' && *p <= '9'; p++) {
            if (value > (INT64_MAX / 8 - 9) / 10) return -1;  // no sense in such a figure; a few are summed
            value = value * 10 + (*p - '0');
        }
        fields[count++] = value;
    }
    return count;
}

// A line "cpuN user nice system idle iowait irq softirq [steal ...]": the
// ticks of processor N into the entry of `ticks` that `cpus` names for it,
// unless it has some already; 1 when it took them.
int32_t TakeTicksLine(const char* line, const char* lineEnd, const int32_t* cpus, int32_t count,
                      PlatformProcessorTicks* ticks) {
    const char* p = line + 3;
    if (lineEnd - line < 5 || memcmp(line, "cpu", 3) != 0 || *p < '0' || *p > '9') return 0;
    int32_t cpu = 0;
    for (; p < lineEnd && *p >= '0' && *p <= '9'; p++)
        if ((cpu = cpu * 10 + (*p - '0')) > 1 << 24) return 0;
    if (p == lineEnd || *p != ' ') return 0;
    int64_t fields[8];
    const int32_t fieldCount = ParseTickFields(p, lineEnd, fields, 8);
    if (fieldCount < 7) return 0;
    for (int32_t k = 0; k < count; k++) {
        if (cpus[k] != cpu || ticks[k].busy >= 0) continue;
        ticks[k].idle = fields[3] + fields[4];
        ticks[k].busy = fields[0] + fields[1] + fields[2] + fields[5] + fields[6] + (fieldCount > 7 ? fields[7] : 0);
        return 1;
    }
    return 0;
}

}  // namespace

int64_t PlatformParseStealMs(const char* statText, size_t length, int32_t cpu, int64_t ticksPerSecond) {
    if (ticksPerSecond <= 0 || cpu < 0) return -1;
    char name[16];
    int nameLength = snprintf(name, sizeof name, "cpu%d ", cpu);
    const char* end = statText + length;
    for (const char* line = statText; line < end;) {
        const char* lineEnd = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        if (!lineEnd) lineEnd = end;
        if (lineEnd - line > nameLength && memcmp(line, name, static_cast<size_t>(nameLength)) == 0) {
            // user nice system idle iowait irq softirq steal ...: the eighth number.
            int64_t fields[8];
            if (ParseTickFields(line + nameLength, lineEnd, fields, 8) != 8) return -1;
            const int64_t ticks = fields[7];
            if (ticks > INT64_MAX / 1000) return -1;
            return ticks * 1000 / ticksPerSecond;
        }
        line = lineEnd + 1;
    }
    return -1;
}

int32_t PlatformParseProcessorTicks(const char* statText, size_t length, const int32_t* cpus, int32_t count,
                                    PlatformProcessorTicks* ticks) {
    for (int32_t k = 0; k < count; k++) ticks[k] = PlatformProcessorTicks{-1, -1};
    int32_t found = 0;
    const char* end = statText + length;
    for (const char* line = statText; line < end;) {
        const char* lineEnd = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        if (!lineEnd) lineEnd = end;
        found += TakeTicksLine(line, lineEnd, cpus, count, ticks);
        line = lineEnd + 1;
    }
    return found;
}

int32_t PlatformReadProcessorTicks(const int32_t* cpus, int32_t count, PlatformProcessorTicks* ticks) {
    for (int32_t k = 0; k < count; k++) ticks[k] = PlatformProcessorTicks{-1, -1};
    FILE* stat = fopen("/proc/stat", "re");
    if (!stat) return 0;
    // The processors' lines come first: read up to the first line of another kind.
    char* line = nullptr;
    size_t capacity = 0;
    int32_t found = 0;
    for (ssize_t length; (length = getline(&line, &capacity, stat)) > 0 && strncmp(line, "cpu", 3) == 0;)
        found += TakeTicksLine(line, line + length - (line[length - 1] == '\n'), cpus, count, ticks);
    free(line);
    fclose(stat);
    return found;
}

int64_t PlatformStealMs(int32_t cpu) {
    // Read here, not through the files service, whose last failure is that
    // of a user's file and must stay so between the steps of a run.
    FILE* stat = fopen("/proc/stat", "re");
    if (!stat) return -1;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    char* line = nullptr;
    size_t capacity = 0;
    int64_t ms = -1;
    for (ssize_t length; ms < 0 && (length = getline(&line, &capacity, stat)) > 0;)
        ms = PlatformParseStealMs(line, static_cast<size_t>(length), cpu, ticksPerSecond);
    free(line);
    fclose(stat);
    return ms;
}

int64_t PlatformStealResolutionMs() {
    long ticks = sysconf(_SC_CLK_TCK);
    return ticks > 0 ? (1000 + ticks - 1) / ticks : 10;
}

int64_t PlatformInvoluntarySwitches() {
    rusage usage;
    if (getrusage(RUSAGE_THREAD, &usage) != 0) return -1;
    return usage.ru_nivcsw;
}
