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
    int folder = open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const char* p = path;
    while (folder >= 0 && *p) {
        while (*p == '/') p++;
        size_t length = strcspn(p, "/");
        if (length == 0) break;
        if (length > NAME_MAX) {
            close(folder);
            return 0;
        }
        char name[NAME_MAX + 1];
        memcpy(name, p, length);
        name[length] = '\0';
        p += length;
        int next = openat(folder, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        folder = next;
    }
    if (folder < 0) return 0;
    int entered = fchdir(folder) == 0;
    close(folder);
    return entered;
}

}  // namespace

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
