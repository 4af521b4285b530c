// platform/linux/stops.cpp: the process stopped and continued (Ctrl-Z, SIGSTOP, then fg or SIGCONT).
//
// A stop can fall inside a timed interval, which then holds the stop too;
// the only sign of it is the SIGCONT that every continuation brings, and a
// handler counts them. It runs before the interrupted code goes on, so a
// count read after the interval has seen every stop inside it.
#include <signal.h>

#include <atomic>
#include <cerrno>

#include "platform/platform.h"

namespace {

// Lock-free, so that a signal handler may touch them.
std::atomic<uint32_t> continuations{0};
std::atomic<void (*)()> resumedHook{nullptr};
static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<void (*)()>::is_always_lock_free);

void OnContinue(int) {
    int savedErrno = errno;
    continuations.fetch_add(1);
    if (void (*resumed)() = resumedHook.load()) resumed();
    errno = savedErrno;
}

void WatchContinuations() {
    static const bool watched = [] {
        struct sigaction action {};
        action.sa_handler = OnContinue;
        action.sa_flags = SA_RESTART;  // a read or a wait in progress goes on
        sigemptyset(&action.sa_mask);
        return sigaction(SIGCONT, &action, nullptr) == 0;
    }();
    (void)watched;
}

}  // namespace

uint32_t PlatformContinueCount() {
    WatchContinuations();
    return continuations.load();
}

void PlatformOnContinue(void (*resumed)()) {
    WatchContinuations();
    resumedHook.store(resumed);
}
