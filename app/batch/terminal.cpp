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
// The terminal is touched only while the program is its foreground job: a
// background job that set its mode, or read it, would be stopped for it.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "app/batch/batch.h"
#include "platform/headless/headless.h"

namespace {

// How long the bytes after an ESC may take to arrive and still belong to
// one key; terminals send a key's sequence in one piece.
constexpr int escFollowMs = 50;

// Signals whose default ends the program, and that it may catch: the
// terminal is put back before each ends it. Not among them: SIGPIPE and
// SIGXFSZ, which the program ignores so that the write fails instead;
// SIGINT, Ctrl-C's own (interrupts.cpp); and the faults, left to the fault
// guard of the processor probes and to the sanitizers.
constexpr int endingSignals[] = {SIGHUP,  SIGQUIT, SIGTERM,   SIGALRM, SIGUSR1,
                                 SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT};

struct TerminalState {
    termios given{};  // the mode the terminal had when the program took it
    termios keys{};   // key at a time, unechoed
    EscKeyReader reader;
};
TerminalState ts;
// Read by the signal handlers.
volatile sig_atomic_t taken = 0;    // stdin is a terminal whose mode the program changes
volatile sig_atomic_t keyMode = 0;  // the key mode is wanted now (a run, no question)

// The program's terminal is stdin's, and it runs as the terminal's
// foreground job (or the terminal is not its controlling one, so that no
// job control applies). Safe in a signal handler.
bool InForeground() {
    pid_t group = tcgetpgrp(STDIN_FILENO);
    return group < 0 ? errno == ENOTTY : group == getpgrp();
}

void SetMode(const termios* mode) {
    if (InForeground()) tcsetattr(STDIN_FILENO, TCSANOW, mode);
}

// The key mode, when it is wanted and the terminal is not in it: after a
// continuation, or a shell that set its own mode without stopping the job
// (bg, then fg).
void KeepKeyMode() {
    termios now;
    if (!keyMode || !InForeground() || tcgetattr(STDIN_FILENO, &now) != 0) return;
    if ((now.c_lflag & (ICANON | ECHO)) != (ts.keys.c_lflag & (ICANON | ECHO)) || now.c_cc[VMIN] != 0 ||
        now.c_cc[VTIME] != 0)
        tcsetattr(STDIN_FILENO, TCSANOW, &ts.keys);
}

void OnContinue() {
    if (keyMode) SetMode(&ts.keys);
}

// Ctrl-Z: the terminal as it was given, then the stop itself, with the
// signal's own default so that the shell reports it as usual.
void OnTerminalStop(int signal) {
    int savedErrno = errno;
    PutTerminalBack();
    struct sigaction stop {
    }, handler{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(signal, &stop, &handler);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    raise(signal);  // held back until unblocked: the process stops there
    sigprocmask(SIG_UNBLOCK, &just, nullptr);
    // Continued: OnContinue has put the key mode back.
    sigaction(signal, &handler, nullptr);
    errno = savedErrno;
}

// The handler is reset to the default on entry: the signal raised again
// ends the program as it would have, status and core dump alike.
void OnEndingSignal(int signal) {
    PutTerminalBack();
    raise(signal);
}

void Catch(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    // A signal ignored when the program started (nohup, a background job) stays so.
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
    action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Reads what was typed since the last look; each lone Esc is an Esc press.
// An ESC that ends what has arrived waits a moment for the rest of its key.
// Nothing is read that has not arrived, whatever the terminal's mode.
void PollTerminal() {
    if (!InForeground()) return;  // a background job's keys are not its own
    KeepKeyMode();
    unsigned char bytes[64];
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        ssize_t count;
        while (poll(&input, 1, 0) > 0 && (count = read(STDIN_FILENO, bytes, sizeof bytes)) > 0)
            for (int presses = EscKeysFeed(&ts.reader, bytes, static_cast<size_t>(count)); presses > 0; presses--)
                HeadlessPressEsc();
        if (!EscKeysPending(&ts.reader)) return;
        if (poll(&input, 1, escFollowMs) <= 0) {
            if (EscKeysTimeOut(&ts.reader)) HeadlessPressEsc();
            return;
        }
    }
}

}  // namespace

void InstallTerminal() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &ts.given) != 0) return;
    ts.keys = ts.given;
    ts.keys.c_lflag &= ~(ICANON | ECHO);  // ISIG stays: Ctrl-C still raises SIGINT, Ctrl-Z SIGTSTP
    ts.keys.c_cc[VMIN] = 0;
    ts.keys.c_cc[VTIME] = 0;
    for (int signal : endingSignals) Catch(signal, OnEndingSignal, SA_RESETHAND);
    Catch(SIGTSTP, OnTerminalStop, SA_RESTART);
    PlatformOnContinue(OnContinue);
    taken = 1;
    keyMode = 1;
    SetMode(&ts.keys);
    HeadlessSetEscPoller(PollTerminal);
}

void RestoreTerminal() {
    HeadlessSetEscPoller(nullptr);
    keyMode = 0;
    PutTerminalBack();
    taken = 0;
}

void SetQuestionMode(bool asking) {
    if (!taken) return;
    keyMode = !asking;
    SetMode(asking ? &ts.given : &ts.keys);
}

void PutTerminalBack() {
    if (taken) SetMode(&ts.given);
}
