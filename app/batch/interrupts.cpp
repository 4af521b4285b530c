// app/batch/interrupts.cpp: Ctrl-C, from the program's first moment to its last export.
//
// Before the log entry, the first Ctrl-C ends the run after the current
// step and a second one ends the program at once (status 130: no entry was
// written). The entry is appended with Ctrl-C held back, so that the
// status never says "no entry" of an entry in the log. Once the run is
// complete, any Ctrl-C ends only the exports not yet begun.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "app/batch/batch.h"

namespace {

volatile sig_atomic_t interrupts = 0;
volatile sig_atomic_t endAtInterrupt = 0;
volatile sig_atomic_t runComplete = 0;  // the entry was written or failed: only exports remain

void OnInterrupt(int) {
    interrupts = interrupts + 1;
    if (runComplete || (interrupts == 1 && !endAtInterrupt)) return;
    PutTerminalBack();
    _exit(exitCancelled);
}

void SetInterruptsHeld(bool held) {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(held ? SIG_BLOCK : SIG_UNBLOCK, &interrupt, nullptr);
}

}  // namespace

void InstallInterruptHandler() {
    struct sigaction action {};
    // A program started with Ctrl-C ignored (a background job) keeps it so.
    if (sigaction(SIGINT, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
    action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    // One that arrived before this moment, held back by a blocked mask, comes now.
    SetInterruptsHeld(false);
}

bool Interrupted() { return interrupts > 0; }

void EndAtInterrupt() {
    endAtInterrupt = 1;
    if (interrupts > 0) _exit(exitCancelled);
}

int WriteEntryHoldingInterrupts(int (*writeEntry)()) {
    SetInterruptsHeld(true);
    int result = writeEntry();
    runComplete = 1;
    SetInterruptsHeld(false);  // a Ctrl-C that came meanwhile is taken now
    return result;
}

bool ExportWanted(const QString& file, bool* exported) {
    if (file.isEmpty()) return false;
    if (!runComplete || !Interrupted()) return true;
    fprintf(stderr, "%s: Not written (interrupted)\n", qPrintable(file));
    *exported = false;
    return false;
}
