// platform/linux/files.cpp: files read whole, appended whole or not at all, and replaced whole.
//
// Every write is checked to its close. An append that fails part-way is cut
// back to the length the file had before it; a replacement is written to a
// temporary file beside the target and renamed over it only when complete.
#include <fcntl.h>
#include <limits.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

// The growth step of a read whose size is not known beforehand.
constexpr size_t fsFirstReadBytes = 64 * 1024;

// Opens without waiting for the other end of a pipe, then makes the
// descriptor blocking again so that reads and writes wait as usual.
int OpenWithoutWaiting(const char* path, int flags, mode_t mode) {
    int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Writes until every byte is out or a write fails; returns the bytes written.
size_t WriteAll(int fd, const char* bytes, size_t length) {
    size_t written = 0;
    while (written < length) {
        ssize_t n = write(fd, bytes + written, length - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    return written;
}

// A delayed write error (a network file system, a quota) shows only here.
int SyncedAndClosed(int fd) {
    int ok = fsync(fd) == 0 || errno == EINVAL;  // EINVAL: a kind of file that keeps nothing to sync
    if (close(fd) != 0) ok = 0;
    return ok;
}

// A device or a pipe named as an output is written as it stands, never
// replaced by a file of its name.
int32_t WriteInPlace(const char* path, const char* bytes, size_t length) {
    int fd = OpenWithoutWaiting(path, O_WRONLY | O_TRUNC, 0);
    if (fd < 0) return fileCannotOpen;
    int ok = WriteAll(fd, bytes, length) == length;
    if (close(fd) != 0) ok = 0;
    return ok ? fileDone : fileCannotWrite;
}

// The folder part of a path ("." for none), into out of PATH_MAX bytes.
int FolderOf(const char* path, char* out) {
    const char* slash = strrchr(path, '/');
    if (!slash) {
        strcpy(out, ".");
        return 1;
    }
    size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (length >= PATH_MAX) return 0;
    memcpy(out, path, length);
    out[length] = '\0';
    return 1;
}

}  // namespace

int32_t PlatformReadWholeFile(const char* path, size_t limit, PlatformFileBytes* file) {
    *file = PlatformFileBytes{};
    int fd = OpenWithoutWaiting(path, O_RDONLY, 0);
    if (fd < 0) return fileCannotOpen;
    struct stat status;
    if (fstat(fd, &status) != 0 ||
        !(S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
        close(fd);
        return fileCannotOpen;
    }
    size_t known = S_ISREG(status.st_mode) ? static_cast<size_t>(status.st_size) : 0;
    if (known > limit) {
        close(fd);
        return fileTooLarge;
    }
    // One byte beyond the limit tells a larger input from one of the limit.
    size_t capacity = known > 0 ? known + 1 : (fsFirstReadBytes < limit + 1 ? fsFirstReadBytes : limit + 1);
    char* bytes = static_cast<char*>(malloc(capacity));
    size_t length = 0;
    int32_t result = bytes ? fileDone : fileCannotRead;
    while (result == fileDone) {
        if (length == capacity) {
            if (capacity > limit) {
                result = fileTooLarge;
                break;
            }
            size_t grown = capacity > (limit + 1) / 2 ? limit + 1 : capacity * 2;
            char* larger = static_cast<char*>(realloc(bytes, grown));
            if (!larger) {
                result = fileCannotRead;
                break;
            }
            bytes = larger;
            capacity = grown;
        }
        ssize_t n = read(fd, bytes + length, capacity - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = fileCannotRead;
        if (n <= 0) break;
        length += static_cast<size_t>(n);
    }
    close(fd);
    if (result == fileDone && length > limit) result = fileTooLarge;
    if (result != fileDone) {
        free(bytes);
        return result;
    }
    file->bytes = bytes;
    file->length = length;
    return fileDone;
}

void PlatformFreeFileBytes(PlatformFileBytes* file) {
    free(file->bytes);
    *file = PlatformFileBytes{};
}

// The stream is read by one caller at a time, a character at a time: it
// takes no lock per character, which would otherwise be most of a long
// log's reading once the process has a second thread.
FILE* PlatformOpenByteStream(const char* bytes, size_t length) {
    FILE* stream = fmemopen(const_cast<char*>(bytes), length, "r");
    if (stream) __fsetlocking(stream, FSETLOCKING_BYCALLER);
    return stream;
}

int32_t PlatformAppendFile(const char* path, const char* bytes, size_t length) {
    int fd = OpenWithoutWaiting(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return fileCannotOpen;
    struct stat status;
    int regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // Appenders that lock too wait here, so the length before this append,
    // and the cut back to it, are exact beside them.
    if (regular)
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    off_t start = regular ? lseek(fd, 0, SEEK_END) : 0;
    // One write call in the normal case; a short write continues where it stopped.
    size_t written = WriteAll(fd, bytes, length);
    int ok = written == length;
    // Synced while the lock is held, so that a late error can still be undone.
    if (ok && regular && fdatasync(fd) != 0) ok = 0;
    // Cut back, unless something was appended after the part written.
    if (!ok && regular && start >= 0 && fstat(fd, &status) == 0 &&
        status.st_size == start + static_cast<off_t>(written))
        (void)!ftruncate(fd, start);
    if (close(fd) != 0) ok = 0;
    return ok ? fileDone : fileCannotWrite;
}

int32_t PlatformReplaceFile(const char* path, const char* bytes, size_t length) {
    // A symbolic link keeps pointing where it did: its target is replaced.
    char resolved[PATH_MAX];
    struct stat status;
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode) && realpath(path, resolved)) path = resolved;
    int exists = stat(path, &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) return fileCannotOpen;
    if (exists && !S_ISREG(status.st_mode)) return WriteInPlace(path, bytes, length);

    char temporary[PATH_MAX + 16];
    if (!FolderOf(path, temporary)) return fileCannotOpen;
    strcat(temporary, "/.zyntrel-XXXXXX");
    int fd = mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) return fileCannotOpen;
    // The new file gets the old one's permissions and owner, or those a
    // newly created file would get.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, exists ? status.st_mode & 07777 : 0666 & ~mask);
    // Only the superuser may give a file away; otherwise it stays the writer's.
    if (exists) (void)!fchown(fd, status.st_uid, status.st_gid);
    int ok = WriteAll(fd, bytes, length) == length;
    if (!SyncedAndClosed(fd)) ok = 0;
    if (ok && rename(temporary, path) != 0) ok = 0;
    if (!ok) unlink(temporary);
    return ok ? fileDone : fileCannotWrite;
}
