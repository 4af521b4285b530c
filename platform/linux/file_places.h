// platform/linux/file_places.h: what the sources of the files service share; not part of the platform's interface.
//
// Contents, by the file that defines them:
//   file_places.cpp     FindFilePlace: a path walked name by name, its links checked and followed
//   temporary_file.cpp  the file a replacement is written to, unnamed where the file system has them
//   files.cpp           NoteFileError: the reason PlatformFileError gives
//   directories.cpp     OpenFolderByNames: a folder of a path of any length
#pragma once

#include <limits.h>
#include <stddef.h>
#include <sys/types.h>

// Where a path leads once its links are followed: a name in a folder held
// open, where a file may or may not exist yet; or, through a link of /proc
// (/dev/stdout, /dev/fd/N), an object with no name to write beside, such as
// a pipe or a terminal.
struct FilePlace {
    int folder = -1;  // O_PATH descriptor of the folder, -1 for an object
    char name[NAME_MAX + 1] = {};
    int object = -1;  // O_PATH descriptor of the object a /proc link names, or -1
};

// The service's own reasons, beside the errno values.
inline constexpr int reasonForeignLink = -1;  // a link in a shared folder, owned by another user
inline constexpr int reasonNotAFile = -2;     // a kind of file that is neither read nor written whole

// ---- file_places.cpp ------------------------------------------------------

// Walks `path` one name at a time from the root or the current folder,
// holding each folder open, so that what is checked is what is written. A
// link is followed (at most 40 in all) unless it lies in a sticky folder that
// everyone may write and belongs neither to this user nor to the folder's
// owner: the kernel's rule for such folders, applied whatever the kernel is
// set to. Returns 0 with `place` filled, else the reason (an errno value,
// reasonForeignLink).
int FindFilePlace(const char* path, FilePlace* place);
void CloseFilePlace(FilePlace* place);

// ---- temporary_file.cpp -----------------------------------------------------

// A file written beside its target before it takes the target's name.
struct TemporaryFile {
    int fd = -1;
    bool named = false;  // false: unnamed (O_TMPFILE) until it is put in place
    char name[64] = {};  // ".zyntrel-PID-NNNNNN" once it has a name
};
// Creates one in `folder` with `mode` (before the umask): unnamed where the
// file system allows, else named with the process id. 0 or the errno value.
int CreateTemporary(int folder, mode_t mode, TemporaryFile* file);
// Closes the written file and renames it to `name` in `folder`, replacing
// what was there; an unnamed one is first given a name of its own. 0 or the
// errno value; on failure nothing of the temporary file is left.
int PutTemporaryInPlace(int folder, TemporaryFile* file, const char* name);
void DiscardTemporary(int folder, TemporaryFile* file);
// Removes named temporary files of this user in `folder` whose process has
// ended: what a process killed between writing and renaming left behind.
void RemoveLeftoverTemporaries(int folder);

// ---- files.cpp ----------------------------------------------------------------

// Keeps `reason` (an errno value or one of the service's own) for
// PlatformFileError; 0 clears it.
void NoteFileError(int reason);

// ---- directories.cpp ------------------------------------------------------------

// The folder the first `length` bytes of `path` name, walked one name at a
// time from the root or the current folder, as for a path longer than the
// kernel takes in one call: an O_PATH descriptor, or -1 with errno set.
int OpenFolderByNames(const char* path, size_t length);
