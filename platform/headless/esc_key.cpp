// platform/headless/esc_key.cpp: the Esc key state, driven by presses.
#include <csignal>

#include "platform/headless/headless.h"

// Each press moves the state word on, so two readings around a press differ.
static volatile std::sig_atomic_t escPresses = 0;
static void (*escPoller)() = nullptr;

void HeadlessPressEsc() { escPresses = escPresses + 1; }

void HeadlessSetEscPoller(void (*poller)()) { escPoller = poller; }

int16_t PlatformEscKeyState() {
    if (escPoller) escPoller();
    return static_cast<int16_t>(escPresses);
}
