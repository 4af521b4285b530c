// app/batch/processor_pin.cpp: --cpu, the run kept on one processor.
#include <sched.h>

#include <cerrno>
#include <cstring>

#include "app/batch/batch.h"

namespace {

// Reads which processors the calling thread may run on and narrows that set to one. Listing,
// membership test and pinning all start from the kernel's current mask, so a refused pin can name
// the processors that would have been accepted.
bool AllowedSet(cpu_set_t* set) {
    CPU_ZERO(set);
    return sched_getaffinity(0, sizeof *set, set) == 0;
}

}  // namespace

QString AvailableProcessors() {
    cpu_set_t set;
    if (!AllowedSet(&set)) return QString();
    QStringList ranges;
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
        if (!CPU_ISSET(cpu, &set)) continue;
        int last = cpu;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set)) last++;
        // Processors 0, 1, 2, 3 and 6 come out as "0-3,6".
        ranges << (last == cpu ? QString::number(cpu) : QString("%1-%2").arg(cpu).arg(last));
        // The loop's own increment then steps past the end of this range.
        cpu = last;
    }
    return ranges.join(',');
}

bool ProcessorAvailable(int cpu) {
    cpu_set_t set;
    // The bounds are tested first, so CPU_ISSET never gets an index outside the set.
    return cpu >= 0 && cpu < CPU_SETSIZE && AllowedSet(&set) && CPU_ISSET(cpu, &set);
}

bool PinToProcessor(int cpu, QString* reason) {
    if (!ProcessorAvailable(cpu)) {
        *reason = QString("processor %1 is not available (available: %2)").arg(cpu).arg(AvailableProcessors());
        return false;
    }
    // The calling thread performs the whole run; threads made later inherit its set.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
        *reason = QString("cannot run on processor %1: %2").arg(cpu).arg(strerror(errno));
        return false;
    }
    return true;
}
