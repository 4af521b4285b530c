// platform/headless/esc_key.cpp: the Esc key state, driven by presses.
//
// Like a real key, a press goes down and comes up again: it goes down at
// once, and comes up at the first reading that finds it down. Each change
// moves the state word on, so a press between two readings of a step shows
// as a difference between them, and so does a press just before a step's
// first reading (it comes up before the second).
#include <csignal>

#include "platform/headless/headless.h"

namespace {

volatile std::sig_atomic_t escDowns = 0;  // presses so far; a signal handler may add one
std::sig_atomic_t escUps = 0;             // of those, how many have come up again
bool escDownAtLastReading = false;
void (*escPoller)() = nullptr;

}  // namespace

void HeadlessPressEsc() { escDowns = escDowns + 1; }

void HeadlessSetEscPoller(void (*poller)()) { escPoller = poller; }

int16_t PlatformEscKeyState() {
    if (escPoller) escPoller();
    std::sig_atomic_t downs = escDowns;
    if (escDownAtLastReading) escUps = downs;
    escDownAtLastReading = downs > escUps;
    return static_cast<int16_t>(downs + escUps);
}
