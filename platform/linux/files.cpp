// platform/linux/files.cpp: appending a buffer to a file in one write.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

int PlatformAppendFile(const char* path, const char* bytes, size_t length) {
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    // One write call in the normal case, so that concurrent appenders never
    // interleave; a short write (signal, full disk) continues where it stopped.
    int ok = 1;
    size_t written = 0;
    while (written < length) {
        ssize_t n = write(fd, bytes + written, length - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = 0;
            break;
        }
        if (n == 0) {
            ok = 0;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // A delayed write error (NFS, quota) shows only here.
    if (close(fd) != 0) ok = 0;
    return ok;
}
