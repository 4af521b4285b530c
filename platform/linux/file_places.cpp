// platform/linux/file_places.cpp: where a path to be written leads, walked name by name through folders held open.
//
// Resolving a path to a text (realpath) and then writing to that text lets
// the path change in between, and never asks the kernel's rule for links in
// shared folders. Here each folder is held open from the one before, each
// link is read from the object that was checked, and the writer works in the
// folder it is handed.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/linux/file_places.h"
#include "platform/platform.h"

namespace {

constexpr int fpLinksAtMost = 40;  // as the kernel: more is a loop

// The kernel's rule (fs.protected_symlinks): in a sticky folder that
// everyone may write, such as /tmp, a link is followed only by its owner,
// or when it belongs to the folder's owner.
bool FpMayFollow(int folder, int link) {
    struct stat folderStatus, linkStatus;
    if (fstat(folder, &folderStatus) != 0 || fstat(link, &linkStatus) != 0) return false;
    bool shared = (folderStatus.st_mode & S_ISVTX) && (folderStatus.st_mode & S_IWOTH);
    return !shared || linkStatus.st_uid == geteuid() || linkStatus.st_uid == folderStatus.st_uid;
}

// The links of /proc (/proc/self/fd/N, behind /dev/stdout and /dev/fd/N)
// name objects, not paths: "pipe:[1234]" is no file of that name.
bool FpInProc(int folder) {
    struct statfs system;
    return fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

bool FpIsDots(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

int FpFail(int* folder, int error) {
    if (*folder >= 0) close(*folder);
    *folder = -1;
    return error;
}

}  // namespace

int FindFilePlace(const char* path, FilePlace* place) {
    *place = FilePlace{};
    // The names still to walk; a link's target takes the place of its name.
    char pending[2 * PATH_MAX];
    if (path[0] == '\0') return ENOENT;
    if (strlen(path) >= sizeof pending) return ENAMETOOLONG;
    strcpy(pending, path);
    int folder = open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return errno;
    const char* p = pending;
    char name[NAME_MAX + 1];
    int links = 0;
    for (;;) {
        while (*p == '/') p++;
        size_t length = strcspn(p, "/");
        if (length == 0) return FpFail(&folder, EISDIR);  // "/" or "logs/": a folder
        if (length > NAME_MAX) return FpFail(&folder, ENAMETOOLONG);
        memcpy(name, p, length);
        name[length] = '\0';
        p += length;
        bool last = *p == '\0';  // "name/" must be a folder: the walk goes on into it

        int at = openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (at < 0) {
            if (errno == ENOENT && last && !FpIsDots(name)) break;  // a new file of this name
            return FpFail(&folder, errno);
        }
        struct stat status;
        if (fstat(at, &status) != 0) {
            int error = errno;
            close(at);
            return FpFail(&folder, error);
        }
        if (S_ISLNK(status.st_mode)) {
            bool allowed = FpMayFollow(folder, at);
            if (!allowed || ++links > fpLinksAtMost) {
                close(at);
                return FpFail(&folder, allowed ? ELOOP : reasonForeignLink);
            }
            if (FpInProc(folder)) {
                int object = openat(folder, name, O_PATH | O_CLOEXEC);  // followed by the kernel
                if (object < 0 || fstat(object, &status) != 0) {
                    int error = errno;
                    if (object >= 0) close(object);
                    close(at);
                    return FpFail(&folder, error);
                }
                if (S_ISDIR(status.st_mode)) {  // /proc/self
                    close(at);
                    close(folder);
                    folder = object;
                    continue;
                }
                if (!S_ISREG(status.st_mode)) {  // a pipe, a terminal, a device
                    close(at);
                    if (!last) {
                        close(object);
                        return FpFail(&folder, ENOTDIR);
                    }
                    close(folder);
                    place->object = object;
                    return 0;
                }
                close(object);  // a file: the link's text is its path, walked as any other
            }
            char target[PATH_MAX];
            ssize_t count = readlinkat(at, "", target, sizeof target - 1);
            close(at);
            if (count <= 0) return FpFail(&folder, count < 0 ? errno : ENOENT);
            target[count] = '\0';
            char next[sizeof pending];
            if (static_cast<size_t>(count) + strlen(p) >= sizeof next) return FpFail(&folder, ENAMETOOLONG);
            snprintf(next, sizeof next, "%s%s", target, p);  // p is empty or starts with '/'
            memcpy(pending, next, sizeof pending);
            p = pending;
            if (target[0] == '/') {
                close(folder);
                folder = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (folder < 0) return errno;
            }
            continue;
        }
        if (last) {
            close(at);
            if (FpIsDots(name)) return FpFail(&folder, EISDIR);
            break;
        }
        if (!S_ISDIR(status.st_mode)) {
            close(at);
            return FpFail(&folder, ENOTDIR);
        }
        close(folder);
        folder = at;
    }
    place->folder = folder;
    memcpy(place->name, name, sizeof name);
    return 0;
}

void CloseFilePlace(FilePlace* place) {
    if (place->folder >= 0) close(place->folder);
    if (place->object >= 0) close(place->object);
    *place = FilePlace{};
}

int32_t PlatformFilePlaceOf(const char* path, PlatformFilePlace* where) {
    *where = PlatformFilePlace{};
    FilePlace place;
    if (FindFilePlace(path, &place) != 0) return 0;
    struct stat status;
    int found = place.folder >= 0 && fstat(place.folder, &status) == 0;
    if (found) {
        where->folderDevice = status.st_dev;
        where->folderInode = status.st_ino;
        snprintf(where->name, sizeof where->name, "%s", place.name);
    }
    CloseFilePlace(&place);
    return found;
}

int32_t PlatformFileIdentityOf(const char* path, PlatformFileIdentity* identity) {
    *identity = PlatformFileIdentity{};
    struct stat status;
    if (stat(path, &status) != 0) return 0;
    identity->device = status.st_dev;
    identity->inode = status.st_ino;
    return 1;
}
