// platform/linux/streams.cpp: the standard streams, as terminals and as pipes.
#include <poll.h>
#include <unistd.h>

#include "platform/platform.h"

bool PlatformIsTerminal(PlatformStandardStream stream) {
    int fd = stream == standardInput ? STDIN_FILENO : stream == standardOutput ? STDOUT_FILENO : STDERR_FILENO;
    return isatty(fd) == 1;
}

// A pipe or socket whose reader has gone polls as an error.
bool PlatformStandardOutputReaderGone() {
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    return poll(&out, 1, 0) == 1 && (out.revents & POLLERR);
}
