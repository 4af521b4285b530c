// platform/signals.h: the signals that end or stop the program, Ctrl-C, and the exit at once (linux/signals.cpp).
#pragma once

#include <cstdint>

// Every function below that gives a handler leaves a signal that was
// ignored when the program started (nohup, a background job) ignored. The
// functions given are called from inside the signal handler: they may only
// do what a handler may (a terminal's mode put back, a lock-free flag set,
// PlatformEndNow).

// Calls `before` on each signal whose default ends the program and that it
// may catch (SIGHUP, SIGTERM, SIGQUIT ...; not Ctrl-C, and not SIGPIPE or
// SIGXFSZ, which PlatformIgnoreWriteSignals turns into failed writes), then
// ends the program as that signal does, status and core dump alike.
void PlatformOnEndingSignals(void (*before)());
// Calls `stopping` on Ctrl-Z (SIGTSTP), then stops the process as the
// signal's default does, so that the shell reports the stop as usual.
// PlatformOnContinue (stops.h) is told when it goes on.
void PlatformOnTerminalStop(void (*stopping)());
// Calls `interrupted` on every Ctrl-C (SIGINT). A Ctrl-C held back by a
// blocked mask before the call comes now. False when Ctrl-C is ignored.
bool PlatformOnInterrupt(void (*interrupted)());
// Holds Ctrl-C back (`held`), or lets it come, one that came meanwhile at once.
void PlatformHoldInterrupts(bool held);
// Ends the program now with `status`: no buffer is flushed, no exit handler
// runs. Async-signal-safe.
[[noreturn]] void PlatformEndNow(int32_t status);
