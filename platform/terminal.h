// platform/terminal.h: the terminal on standard input, its key mode and the keys typed on it (linux/terminal.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// Takes the terminal on standard input for a key-at-a-time mode: each key
// is read at once and not echoed, while Ctrl-C and Ctrl-Z still raise their
// signals. Remembers the mode the terminal was given in and changes
// nothing yet. False when standard input is no terminal: nothing is taken,
// and the functions below that set a mode do nothing.
bool PlatformTakeTerminal();
// The given mode back, and the terminal no longer taken.
void PlatformReleaseTerminal();
// The taken terminal in the key mode (`keys`) or in the mode it was given
// in. Async-signal-safe.
void PlatformSetTerminalMode(bool keys);
// The key mode again when the terminal is in another one now: a shell that
// set its own in between (bg, then fg) without the program being stopped.
void PlatformKeepKeyMode();
// The program runs as the terminal's foreground job, or the terminal is not
// its controlling one, so that no job control applies. A mode is set only
// then: a background job that set its mode, or read it, would be stopped
// for it. Async-signal-safe.
bool PlatformTerminalInFront();
// Whether typed bytes wait to be read on standard input, waiting at most
// `waitMs` milliseconds for them (0: only a look).
bool PlatformTerminalInputWaiting(int32_t waitMs);
// Reads what has been typed, at most `size` bytes: the count, 0 at the
// end, negative on failure.
int64_t PlatformReadTerminal(unsigned char* bytes, size_t size);
