// platform/linux/temporary_file.cpp: the file a replacement is written to before it takes the target's name.
//
// Unnamed (O_TMPFILE) where the file system has them, so that a process
// killed while writing leaves nothing behind; such a file gets a name only
// for the rename. Elsewhere it is named from the start, with the process id
// in the name, so that a leftover can be told from a file that a live
// process is still writing.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/file_places.h"

namespace {

constexpr char tfPrefix[] = ".zyntrel-";
constexpr int tfSerialDigits = 6;
constexpr int tfNameAttempts = 100;

// ".zyntrel-PID-NNNNNN", the serial different on each call.
void TfNextName(TemporaryFile* file) {
    static unsigned serial = 0;
    if (serial == 0) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        serial = static_cast<unsigned>(now.tv_nsec) | 1;
    }
    serial = serial * 1103515245u + 12345u;
    snprintf(file->name, sizeof file->name, "%s%ld-%0*u", tfPrefix, static_cast<long>(getpid()), tfSerialDigits,
             serial / 7 % 1000000u);
}

int TfCreateNamed(int folder, mode_t mode, TemporaryFile* file) {
    for (int attempt = 0; attempt < tfNameAttempts; attempt++) {
        TfNextName(file);
        int fd = openat(folder, file->name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            file->fd = fd;
            file->named = true;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// An unnamed file is given a name through /proc, which any user may do
// (linking the descriptor itself takes a privilege).
int TfLinkUnnamed(int folder, TemporaryFile* file) {
    char self[32];
    snprintf(self, sizeof self, "/proc/self/fd/%d", file->fd);
    for (int attempt = 0; attempt < tfNameAttempts; attempt++) {
        TfNextName(file);
        if (linkat(AT_FDCWD, self, folder, file->name, AT_SYMLINK_FOLLOW) == 0) {
            file->named = true;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// The name's process id when it is one of ours: the prefix, digits, '-' and
// the serial; 0 otherwise.
long TfOwnerProcess(const char* name) {
    if (strncmp(name, tfPrefix, sizeof tfPrefix - 1) != 0) return 0;
    const char* digits = name + sizeof tfPrefix - 1;
    char* end = nullptr;
    long pid = strtol(digits, &end, 10);
    if (end == digits || *digits < '0' || *digits > '9' || *end != '-' || pid <= 0) return 0;
    if (strlen(end + 1) != tfSerialDigits || strspn(end + 1, "0123456789") != tfSerialDigits) return 0;
    return pid;
}

}  // namespace

int CreateTemporary(int folder, mode_t mode, TemporaryFile* file) {
    *file = TemporaryFile{};
    int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
        // Without /proc it could never be given a name.
        char self[32];
        snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        if (faccessat(AT_FDCWD, self, F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
            file->fd = fd;
            return 0;
        }
        close(fd);
    }
    return TfCreateNamed(folder, mode, file);
}

int PutTemporaryInPlace(int folder, TemporaryFile* file, const char* name) {
    int error = file->named ? 0 : TfLinkUnnamed(folder, file);
    if (error == 0 && close(file->fd) != 0) error = errno;  // a late write error shows here
    file->fd = -1;
    if (error == 0 && renameat(folder, file->name, folder, name) != 0) error = errno;
    if (error == 0) return 0;
    DiscardTemporary(folder, file);
    return error;
}

void DiscardTemporary(int folder, TemporaryFile* file) {
    if (file->fd >= 0) close(file->fd);
    if (file->named) unlinkat(folder, file->name, 0);
    *file = TemporaryFile{};
}

void RemoveLeftoverTemporaries(int folder) {
    int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0) close(listing);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        long pid = TfOwnerProcess(entry->d_name);
        if (pid == 0 || pid == getpid()) continue;
        struct stat status;
        if (fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != geteuid())
            continue;
        // ESRCH only: a process of another user answers EPERM, and is alive.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        unlinkat(folder, entry->d_name, 0);
    }
    closedir(entries);
}
