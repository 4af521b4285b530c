// platform/stops.h: stops and continuations of the process (Ctrl-Z, SIGSTOP) (linux/stops.cpp).
#pragma once

#include <cstdint>

// The process may be stopped (Ctrl-Z, SIGSTOP) and continued at any moment,
// inside a timed interval too. The number of continuations, counted from the
// first call of either function on: an interval during which it changed held
// a stop.
uint32_t PlatformContinueCount();
// Calls `resumed` on every continuation, from inside the signal handler: it
// may only do what a handler may (a terminal's mode put back). Null: none.
void PlatformOnContinue(void (*resumed)());
