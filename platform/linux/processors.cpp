// platform/linux/processors.cpp: the processor a thread runs on, the ones it may run on, pinning to one.
#include <sched.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

// Taken while the program loads, before any option could move it.
const int32_t startProcessor = sched_getcpu() >= 0 ? sched_getcpu() : 0;

// Pid 0 means the calling thread, so the answer follows that thread's own pinning; on false the
// contents of the set are not to be used.
bool AllowedSet(cpu_set_t* set) {
    CPU_ZERO(set);
    return sched_getaffinity(0, sizeof *set, set) == 0;
}

}  // namespace

int32_t PlatformStartProcessor() { return startProcessor; }

// Unlike the start processor, which falls back to 0, this passes on the -1 of a failed call.
int32_t PlatformCurrentProcessor() { return sched_getcpu(); }

// Writes runs as ranges: processors 0, 1, 2 and 5 give "0-2,5". The text stays empty when the set
// cannot be read.
void PlatformAvailableProcessors(char* out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    cpu_set_t set;
    if (!AllowedSet(&set)) return;
    size_t used = 0;
    // snprintf returns the length it wanted, so a cut-off entry takes `used` to `size` or beyond;
    // the loop must end there, or `size - used` would wrap around.
    for (int cpu = 0; cpu < CPU_SETSIZE && used < size; cpu++) {
        if (!CPU_ISSET(cpu, &set)) continue;
        int last = cpu;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set)) last++;
        const char* comma = used > 0 ? "," : "";
        int n = last == cpu ? snprintf(out + used, size - used, "%s%d", comma, cpu)
                            : snprintf(out + used, size - used, "%s%d-%d", comma, cpu, last);
        used += n > 0 ? static_cast<size_t>(n) : 0;
        cpu = last;
    }
}

int32_t PlatformProcessorAvailable(int32_t cpu) {
    cpu_set_t set;
    // The range test comes first because CPU_ISSET must not index outside the set.
    return cpu >= 0 && cpu < CPU_SETSIZE && AllowedSet(&set) && CPU_ISSET(cpu, &set);
}

// `reason` is written only on failure, when the result is 0.
int32_t PlatformPinToProcessor(int32_t cpu, char* reason, size_t size) {
    if (!PlatformProcessorAvailable(cpu)) {
        char available[256];
        PlatformAvailableProcessors(available, sizeof available);
        snprintf(reason, size, "processor %d is not available (available: %s)", cpu, available);
        return 0;
    }
    // The calling thread performs the whole run; threads made later inherit its set.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
        snprintf(reason, size, "cannot run on processor %d: %s", cpu, strerror(errno));
        return 0;
    }
    return 1;
}

// `known` stays 0 when the set cannot be read, and the restore then changes nothing.
void PlatformSaveAffinity(PlatformAffinity* affinity) {
    *affinity = PlatformAffinity{};
    cpu_set_t set;
    if (!AllowedSet(&set)) return;
    static_assert(CPU_SETSIZE <= 64 * sizeof affinity->bits / sizeof affinity->bits[0]);
    // Processor 70, for example, is bit 6 of bits[1]; the restore unpacks it the same way.
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
        if (CPU_ISSET(cpu, &set)) affinity->bits[cpu / 64] |= uint64_t{1} << (cpu % 64);
    affinity->known = 1;
}

int32_t PlatformRestoreAffinity(const PlatformAffinity* affinity) {
    if (!affinity->known) return 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
        if (affinity->bits[cpu / 64] >> (cpu % 64) & 1) CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}
