// app/batch/terminal.cpp: the terminal's key-at-a-time mode during a run, Esc presses, and job control.
//
// While a run is under way, stdin (when it is a terminal) reads each key at
// once, unechoed, so that a lone Esc is seen between two steps. The mode
// the terminal was given in is put back wherever the program leaves it:
//   - at the end of the run, and before a question, which reads a line;
//   - on Ctrl-Z (SIGTSTP), before the process stops, so that the shell
//     gets its terminal as it gave it; and on every continuation (fg,
//     SIGCONT) the key mode is set again, since the shell has set its own
//     in between and a read would otherwise wait for a whole line;
//   - on every signal that ends the program (SIGTERM, SIGHUP, SIGQUIT ...),
//     which then ends it as that signal does, and at a second Ctrl-C.
// The terminal is touched only while the program is its foreground job
// (the platform's terminal service sees to it).
#include <atomic>

#include "app/batch/batch.h"
#include "platform/headless/headless.h"

namespace {

// How long the bytes after an ESC may take to arrive and still belong to
// one key; terminals send a key's sequence in one piece.
constexpr int escFollowMs = 50;

struct TerminalState {
    bool taken = false;  // stdin is a terminal whose mode the program changes
    EscKeyReader reader;
};
TerminalState ts;
// The key mode is wanted now (a run, no question); read by the signal handlers.
std::atomic<bool> keyMode{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnContinue() {
    if (keyMode) PlatformSetTerminalMode(true);
}

// Reads what was typed since the last look; each lone Esc is an Esc press.
// An ESC that ends what has arrived waits a moment for the rest of its key.
// Nothing is read that has not arrived, whatever the terminal's mode.
void PollTerminal() {
    if (!PlatformTerminalInFront()) return;  // a background job's keys are not its own
    if (keyMode) PlatformKeepKeyMode();
    unsigned char bytes[64];
    for (;;) {
        int64_t count;
        while (PlatformTerminalInputWaiting(0) && (count = PlatformReadTerminal(bytes, sizeof bytes)) > 0)
            for (int presses = EscKeysFeed(&ts.reader, bytes, static_cast<size_t>(count)); presses > 0; presses--)
                HeadlessPressEsc();
        if (!EscKeysPending(&ts.reader)) return;
        if (!PlatformTerminalInputWaiting(escFollowMs)) {
            if (EscKeysTimeOut(&ts.reader)) HeadlessPressEsc();
            return;
        }
    }
}

}  // namespace

void InstallTerminal() {
    if (!PlatformTakeTerminal()) return;
    PlatformOnEndingSignals(PutTerminalBack);
    PlatformOnTerminalStop(PutTerminalBack);  // continued: OnContinue puts the key mode back
    PlatformOnContinue(OnContinue);
    ts.taken = true;
    keyMode = true;
    PlatformSetTerminalMode(true);
    HeadlessSetEscPoller(PollTerminal);
}

void RestoreTerminal() {
    HeadlessSetEscPoller(nullptr);
    keyMode = false;
    PlatformReleaseTerminal();
    ts.taken = false;
}

void SetQuestionMode(bool asking) {
    if (!ts.taken) return;
    keyMode = !asking;
    PlatformSetTerminalMode(!asking);
}

void PutTerminalBack() { PlatformSetTerminalMode(false); }
