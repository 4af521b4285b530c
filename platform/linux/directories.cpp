// platform/linux/directories.cpp: the current directory, entered by a path of any length or by a held handle.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/file_places.h"
#include "platform/platform.h"

namespace {

int heldDirectory = -1;

// A path longer than the kernel takes in one call is walked one name at a
// time from the root or the current directory.
int EnterByNames(const char* path) {
    int folder = OpenFolderByNames(path, strlen(path));
    if (folder < 0) return 0;
    int entered = fchdir(folder) == 0;
    close(folder);
    return entered;
}

}  // namespace

int OpenFolderByNames(const char* path, size_t length) {
    int folder = open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const char* p = path;
    const char* end = path + length;
    while (folder >= 0 && p < end) {
        while (p < end && *p == '/') p++;
        size_t name = strcspn(p, "/");
        if (name > static_cast<size_t>(end - p)) name = static_cast<size_t>(end - p);
        if (name == 0) break;
        if (name > NAME_MAX) {
            close(folder);
            errno = ENAMETOOLONG;
            return -1;
        }
        char part[NAME_MAX + 1];
        memcpy(part, p, name);
        part[name] = '\0';
        p += name;
        int next = openat(folder, part, O_PATH | O_DIRECTORY | O_CLOEXEC);
        int reason = errno;
        close(folder);
        errno = reason;
        folder = next;
    }
    return folder;
}

int PlatformGetCurrentDirectory(char* out, size_t size) { return getcwd(out, size) != nullptr ? 1 : 0; }

int PlatformSetCurrentDirectory(const char* path) {
    if (chdir(path) == 0) return 1;
    if (errno == ENAMETOOLONG && EnterByNames(path)) return 1;
    int reason = errno;
    NoteFileError(0);  // this failure's reason, whatever came before
    NoteFileError(reason);
    return 0;
}

int PlatformHoldCurrentDirectory() {
    PlatformReleaseHeldDirectory();
    heldDirectory = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return heldDirectory >= 0;
}

int PlatformReturnToHeldDirectory() { return heldDirectory >= 0 && fchdir(heldDirectory) == 0; }

void PlatformReleaseHeldDirectory() {
    if (heldDirectory >= 0) close(heldDirectory);
    heldDirectory = -1;
}
