// platform/linux/noise.cpp: what took the processor from a run: the hypervisor's steal, the scheduler's switches.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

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
            const char* p = line + nameLength;
            int64_t ticks = -1;
            for (int field = 0; field < 8; field++) {
                while (p < lineEnd && *p == ' ') p++;
                if (p == lineEnd || *p < '0' || *p > '9') return -1;
                ticks = 0;
                for (; p < lineEnd && *p >= '0' && *p <= '9'; p++) {
                    if (ticks > (INT64_MAX / 1000 - 9) / 10) return -1;  // no sense in such a figure
                    ticks = ticks * 10 + (*p - '0');
                }
            }
            return ticks * 1000 / ticksPerSecond;
        }
        line = lineEnd + 1;
    }
    return -1;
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
