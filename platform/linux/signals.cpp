// platform/linux/signals.cpp: the signals that end or stop the program, Ctrl-C, and the exit at once.
//
// Each handler calls the function the program gave for it, then does what
// the signal's default would have done: an ending signal is raised again
// with its default in place, so that the status and the core dump are the
// signal's own; a stop stops the process as the shell expects.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/platform.h"

namespace {

// Signals whose default ends the program, and that it may catch. Not among
// them: SIGPIPE and SIGXFSZ, ignored so that the write fails instead;
// SIGINT, Ctrl-C's own; and the faults, left to the fault guard of the
// processor probes and to the sanitizers.
constexpr int endingSignals[] = {SIGHUP,  SIGQUIT, SIGTERM,   SIGALRM, SIGUSR1,
                                 SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT};

// What the program gave; lock-free, so that the handlers may read them.
using Hook = void (*)();
std::atomic<Hook> beforeEnding{nullptr};
std::atomic<Hook> beforeStop{nullptr};
std::atomic<Hook> onInterrupt{nullptr};
static_assert(std::atomic<Hook>::is_always_lock_free);

void Call(const std::atomic<Hook>& hook) {
    if (Hook call = hook.load()) call();
}

// The handler is reset to the default on entry: the signal raised again
// ends the program as it would have.
void OnEndingSignal(int signal) {
    Call(beforeEnding);
    raise(signal);
}

// The stop itself, with the signal's own default so that the shell reports
// it as usual; the handler is back once the process goes on.
void OnTerminalStop(int signal) {
    int savedErrno = errno;
    Call(beforeStop);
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
    sigaction(signal, &handler, nullptr);
    errno = savedErrno;
}

void OnInterrupt(int) {
    int savedErrno = errno;
    Call(onInterrupt);
    errno = savedErrno;
}

// False, and the signal left as it is, when it was ignored.
bool Catch(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return false;
    action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    return true;
}

}  // namespace

void PlatformOnEndingSignals(void (*before)()) {
    beforeEnding = before;
    for (int signal : endingSignals) Catch(signal, OnEndingSignal, SA_RESETHAND);
}

void PlatformOnTerminalStop(void (*stopping)()) {
    beforeStop = stopping;
    Catch(SIGTSTP, OnTerminalStop, SA_RESTART);
}

// No SA_RESTART: a read that waits for a line (a question) returns at Ctrl-C.
bool PlatformOnInterrupt(void (*interrupted)()) {
    onInterrupt = interrupted;
    if (!Catch(SIGINT, OnInterrupt, 0)) return false;
    PlatformHoldInterrupts(false);
    return true;
}

void PlatformHoldInterrupts(bool held) {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(held ? SIG_BLOCK : SIG_UNBLOCK, &interrupt, nullptr);
}

void PlatformEndNow(int32_t status) { _exit(status); }
