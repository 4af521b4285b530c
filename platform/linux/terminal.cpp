// platform/linux/terminal.cpp: the terminal on standard input in a key-at-a-time mode, and the keys typed on it.
//
// The modes are read and set only while the program is the terminal's
// foreground job: tcsetattr from a background job stops it (SIGTTOU), and
// the program would then wait for a fg that puts the mode back itself.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/platform.h"

namespace {

struct TerminalModes {
    termios given{};  // the mode the terminal had when the program took it
    termios keys{};   // key at a time, unechoed
};
TerminalModes modes;
// Read by the signal handlers; the modes are filled before it is set.
std::atomic<bool> taken{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void SetMode(const termios* mode) {
    if (PlatformTerminalInFront()) tcsetattr(STDIN_FILENO, TCSANOW, mode);
}

}  // namespace

bool PlatformTakeTerminal() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &modes.given) != 0) return false;
    modes.keys = modes.given;
    modes.keys.c_lflag &= ~(ICANON | ECHO);  // ISIG stays: Ctrl-C still raises SIGINT, Ctrl-Z SIGTSTP
    modes.keys.c_cc[VMIN] = 0;
    modes.keys.c_cc[VTIME] = 0;
    taken = true;
    return true;
}

void PlatformReleaseTerminal() {
    PlatformSetTerminalMode(false);
    taken = false;
}

void PlatformSetTerminalMode(bool keys) {
    if (taken) SetMode(keys ? &modes.keys : &modes.given);
}

void PlatformKeepKeyMode() {
    termios now;
    if (!taken || !PlatformTerminalInFront() || tcgetattr(STDIN_FILENO, &now) != 0) return;
    if ((now.c_lflag & (ICANON | ECHO)) != (modes.keys.c_lflag & (ICANON | ECHO)) || now.c_cc[VMIN] != 0 ||
        now.c_cc[VTIME] != 0)
        tcsetattr(STDIN_FILENO, TCSANOW, &modes.keys);
}

bool PlatformTerminalInFront() {
    pid_t group = tcgetpgrp(STDIN_FILENO);
    return group < 0 ? errno == ENOTTY : group == getpgrp();
}

bool PlatformTerminalInputWaiting(int32_t waitMs) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, waitMs) > 0;
}

int64_t PlatformReadTerminal(unsigned char* bytes, size_t size) { return read(STDIN_FILENO, bytes, size); }
