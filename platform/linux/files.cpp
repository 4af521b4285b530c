// platform/linux/files.cpp: files read whole, appended whole or not at all, and replaced whole.
//
// Every write is checked to its close. An append that fails part-way is cut
// back to the length the file had before it; a replacement is written to a
// temporary file beside the target, whole or piece by piece, and renamed
// over it only when complete.
// Both reach their file through FindFilePlace, which follows a link only
// where the kernel's rule for shared folders allows it.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/linux/file_places.h"
#include "platform/platform.h"

namespace {

// The reason of the failure being reported, in words.
struct FileErrorState {
    bool noted = false;
    char text[160] = {};
};
FileErrorState fe;

// A name that became a link between looking and opening is looked at again,
// this many times in all.
constexpr int fsPlaceAttempts = 4;

// The growth step of a read whose size is not known beforehand.
constexpr size_t fsFirstReadBytes = 64 * 1024;

// Opens without waiting for the other end of a pipe, then makes the
// descriptor blocking again so that reads and writes wait as usual.
int OpenWithoutWaiting(const char* path, int flags, mode_t mode) {
    int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The same, in a held folder, a name that must not be a link.
int OpenInFolder(int folder, const char* name, int flags, mode_t mode) {
    int fd = openat(folder, name, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// A path longer than the kernel takes in one call: its folder reached one
// name at a time, the file opened there as open() would.
int OpenReadingByNames(const char* path) {
    const char* slash = strrchr(path, '/');
    if (!slash || strlen(slash + 1) > NAME_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // A name ending in a slash is a folder's: reached as one, or the
    // reason it is none (missing, a file), as open() would give it.
    if (slash[1] == '\0') return OpenFolderByNames(path, strlen(path));
    int folder = slash == path ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                               : OpenFolderByNames(path, static_cast<size_t>(slash - path));
    if (folder < 0) return -1;
    int fd = openat(folder, slash + 1, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    int reason = errno;
    close(folder);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    errno = reason;
    return fd;
}

// An object that a link of /proc named (a pipe, a terminal), opened anew.
int OpenObject(int object, int flags) {
    char self[32];
    snprintf(self, sizeof self, "/proc/self/fd/%d", object);
    return OpenWithoutWaiting(self, flags, 0);
}

// The result of a failure to reach or open the file: a refused link is a
// failure to write there, as the kernel's rule would make it.
int32_t CannotReach(int reason) {
    NoteFileError(reason);
    return reason == reasonForeignLink ? fileCannotWrite : fileCannotOpen;
}

// Writes until every byte is out or a write fails; returns the bytes written.
size_t WriteAll(int fd, const char* bytes, size_t length) {
    size_t written = 0;
    while (written < length) {
        ssize_t n = write(fd, bytes + written, length - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) NoteFileError(errno);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    return written;
}

// A device or a pipe is written in place, a regular file beside its target.
enum ReplacementKind { inPlace, besideTarget };

}  // namespace

// A replacement under way: the file written and, beside a target, its
// temporary file and the folder held open for the rename.
struct PlatformReplacement {
    ReplacementKind kind = inPlace;
    int fd = -1;  // the device or pipe, or the temporary file
    FilePlace place;
    TemporaryFile temporary;
    bool written = true;  // false once a write failed: later pieces are not written
};

namespace {

// A device or a pipe named as an output is written as it stands, never
// replaced by a file of its name.
int32_t BeginInPlace(int fd, PlatformReplacement* replacement) {
    if (fd < 0) return CannotReach(errno);
    replacement->kind = inPlace;
    replacement->fd = fd;
    return fileDone;
}

// A regular file is written beside its target and renamed over it; it gets
// the mode and owner of the file it replaces, or those of a new file (the
// umask, a folder's default ACL).
int32_t BeginBesideTarget(const struct stat* replaced, PlatformReplacement* replacement) {
    const int folder = replacement->place.folder;
    RemoveLeftoverTemporaries(folder);
    int error = CreateTemporary(folder, replaced ? 0600 : 0666, &replacement->temporary);
    if (error != 0) return CannotReach(error);
    if (replaced) {
        fchmod(replacement->temporary.fd, replaced->st_mode & 07777);
        // Only the superuser may give a file away; otherwise it stays the writer's.
        (void)!fchown(replacement->temporary.fd, replaced->st_uid, replaced->st_gid);
    }
    replacement->kind = besideTarget;
    replacement->fd = replacement->temporary.fd;
    return fileDone;
}

// The place of `path` and how it is written; fileDone or the failure.
int32_t BeginReplacement(const char* path, PlatformReplacement* replacement) {
    FilePlace& place = replacement->place;
    struct stat status;
    bool exists = false;
    for (int attempt = 1;; attempt++) {
        int error = FindFilePlace(path, &place);
        if (error != 0) return CannotReach(error);
        if (place.object >= 0) return BeginInPlace(OpenObject(place.object, O_WRONLY | O_TRUNC), replacement);
        exists = fstatat(place.folder, place.name, &status, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT) return CannotReach(errno);
        // A link where the walk found none was put there since: walk again.
        if (!(exists && S_ISLNK(status.st_mode))) break;
        CloseFilePlace(&place);
        if (attempt == fsPlaceAttempts) return CannotReach(ELOOP);
    }
    if (exists && S_ISDIR(status.st_mode)) return CannotReach(EISDIR);
    if (exists && !S_ISREG(status.st_mode))
        return BeginInPlace(OpenInFolder(place.folder, place.name, O_WRONLY | O_TRUNC, 0), replacement);
    return BeginBesideTarget(exists ? &status : nullptr, replacement);
}

}  // namespace

void NoteFileError(int reason) {
    if (reason == 0) {
        fe = FileErrorState{};
        return;
    }
    if (fe.noted) return;  // the first failure is the cause; the cleaning up after it is not
    fe.noted = true;
    const char* text = reason == reasonForeignLink ? "a link in a shared folder, owned by another user"
                       : reason == reasonNotAFile  ? "not a regular file, a pipe or a character device"
                                                   : strerror(reason);
    snprintf(fe.text, sizeof fe.text, "%s", text);
}

const char* PlatformFileError() { return fe.text; }

void PlatformIgnoreWriteSignals() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

int32_t PlatformReadWholeFile(const char* path, size_t limit, PlatformFileBytes* file) {
    *file = PlatformFileBytes{};
    NoteFileError(0);
    int fd = OpenWithoutWaiting(path, O_RDONLY, 0);
    if (fd < 0 && errno == ENAMETOOLONG) fd = OpenReadingByNames(path);
    if (fd < 0) return CannotReach(errno);
    struct stat status;
    if (fstat(fd, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
        NoteFileError(S_ISDIR(status.st_mode) ? EISDIR : reasonNotAFile);
        close(fd);
        return fileCannotOpen;
    }
    size_t known = S_ISREG(status.st_mode) ? static_cast<size_t>(status.st_size) : 0;
    if (known > limit) {
        NoteFileError(EFBIG);
        close(fd);
        return fileTooLarge;
    }
    // One byte beyond the limit tells a larger input from one of the limit.
    size_t capacity = known > 0 ? known + 1 : (fsFirstReadBytes < limit + 1 ? fsFirstReadBytes : limit + 1);
    char* bytes = static_cast<char*>(malloc(capacity));
    size_t length = 0;
    int32_t result = bytes ? fileDone : fileCannotRead;
    if (!bytes) NoteFileError(ENOMEM);
    while (result == fileDone) {
        if (length == capacity) {
            if (capacity > limit) {
                result = fileTooLarge;
                break;
            }
            size_t grown = capacity > (limit + 1) / 2 ? limit + 1 : capacity * 2;
            char* larger = static_cast<char*>(realloc(bytes, grown));
            if (!larger) {
                NoteFileError(ENOMEM);
                result = fileCannotRead;
                break;
            }
            bytes = larger;
            capacity = grown;
        }
        ssize_t n = read(fd, bytes + length, capacity - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            NoteFileError(errno);
            result = fileCannotRead;
        }
        if (n <= 0) break;
        length += static_cast<size_t>(n);
    }
    close(fd);
    if (result == fileDone && length > limit) result = fileTooLarge;
    if (result == fileTooLarge) NoteFileError(EFBIG);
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
    NoteFileError(0);
    int fd = -1;
    int error = ELOOP;
    for (int attempt = 0; attempt < fsPlaceAttempts && error == ELOOP; attempt++) {
        FilePlace place;
        error = FindFilePlace(path, &place);
        if (error != 0) break;
        fd = place.object >= 0 ? OpenObject(place.object, O_WRONLY | O_APPEND)
                               : OpenInFolder(place.folder, place.name, O_WRONLY | O_APPEND | O_CREAT, 0666);
        error = fd < 0 ? errno : 0;  // ELOOP: the name became a link since it was looked at
        CloseFilePlace(&place);
    }
    if (fd < 0) return CannotReach(error);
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
    if (ok && regular && fdatasync(fd) != 0) {
        NoteFileError(errno);
        ok = 0;
    }
    // Cut back, unless something was appended after the part written.
    if (!ok && regular && start >= 0 && fstat(fd, &status) == 0 &&
        status.st_size == start + static_cast<off_t>(written))
        (void)!ftruncate(fd, start);
    if (close(fd) != 0) {
        NoteFileError(errno);
        ok = 0;
    }
    return ok ? fileDone : fileCannotWrite;
}

int32_t PlatformBeginReplacement(const char* path, PlatformReplacement** replacement) {
    NoteFileError(0);
    *replacement = new (std::nothrow) PlatformReplacement;
    if (!*replacement) {
        NoteFileError(ENOMEM);
        return fileCannotWrite;
    }
    int32_t result = BeginReplacement(path, *replacement);
    if (result != fileDone) {
        CloseFilePlace(&(*replacement)->place);
        delete *replacement;
        *replacement = nullptr;
    }
    return result;
}

int32_t PlatformWriteReplacement(PlatformReplacement* replacement, const char* bytes, size_t length) {
    if (replacement->written) replacement->written = WriteAll(replacement->fd, bytes, length) == length;
    return replacement->written ? fileDone : fileCannotWrite;
}

int32_t PlatformEndReplacement(PlatformReplacement* replacement) {
    bool ok = replacement->written;
    if (replacement->kind == inPlace) {
        if (close(replacement->fd) != 0) {
            NoteFileError(errno);
            ok = false;
        }
    } else {
        const int folder = replacement->place.folder;
        // A delayed write error (a network file system, a quota) shows only at
        // the sync and the close.
        if (ok && fsync(replacement->fd) != 0) {
            NoteFileError(errno);
            ok = false;
        }
        if (!ok) {
            DiscardTemporary(folder, &replacement->temporary);
        } else if (int error = PutTemporaryInPlace(folder, &replacement->temporary, replacement->place.name)) {
            NoteFileError(error);
            ok = false;
        }
    }
    CloseFilePlace(&replacement->place);
    delete replacement;
    return ok ? fileDone : fileCannotWrite;
}

int32_t PlatformReplaceFile(const char* path, const char* bytes, size_t length) {
    PlatformReplacement* replacement = nullptr;
    int32_t result = PlatformBeginReplacement(path, &replacement);
    if (result != fileDone) return result;
    PlatformWriteReplacement(replacement, bytes, length);
    return PlatformEndReplacement(replacement);
}
