// app/batch/interrupts.cpp: Ctrl-C, from the program's first moment to its last export.
//
// Before the log entry, the first Ctrl-C ends the run after the current
// step and a second one ends the program at once (status 130: no entry was
// written). The entry is appended with Ctrl-C held back, so that the
// status never says "no entry" of an entry in the log. Once the run is
// complete, any Ctrl-C ends only the exports not yet begun.
#include <atomic>
#include <cstdio>

#include "app/batch/batch.h"
#include "platform/platform.h"

namespace {

// Touched by the signal handler: lock-free.
std::atomic<int> interrupts{0};
std::atomic<bool> endAtInterrupt{false};
std::atomic<bool> runComplete{false};  // the entry was written or failed: only exports remain
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void OnInterrupt() {
    int count = ++interrupts;
    if (runComplete || (count == 1 && !endAtInterrupt)) return;
    PutTerminalBack();
    PlatformEndNow(exitCancelled);
}

}  // namespace

// A program started with Ctrl-C ignored (a background job) keeps it so; one
// that arrived before this moment, held back by a blocked mask, comes now.
void InstallInterruptHandler() { PlatformOnInterrupt(OnInterrupt); }

bool Interrupted() { return interrupts > 0; }

void EndAtInterrupt() {
    endAtInterrupt = true;
    if (interrupts > 0) PlatformEndNow(exitCancelled);
}

int WriteEntryHoldingInterrupts(int (*writeEntry)()) {
    PlatformHoldInterrupts(true);
    int result = writeEntry();
    runComplete = true;
    PlatformHoldInterrupts(false);  // a Ctrl-C that came meanwhile is taken now
    return result;
}

bool ExportWanted(const QString& file, bool* exported) {
    if (file.isEmpty()) return false;
    if (!runComplete || !Interrupted()) return true;
    fprintf(stderr, "%s: Not written (interrupted)\n", VisibleText(file.toUtf8()).constData());
    *exported = false;
    return false;
}
