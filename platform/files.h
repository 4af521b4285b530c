// platform/files.h: files read whole, appended whole, replaced whole (at once or in pieces); which file a name
// names, where a new one would be made (linux/files.cpp, file_places.cpp, temporary_file.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, and one
// to a pipe whose reader has gone fail with EPIPE, so that both are reported
// as every failed write is, instead of ending the process by a signal. Every
// program calls it first.
void PlatformIgnoreWriteSignals();

// What a file operation came to.
enum PlatformFileResult : int32_t {
    fileCannotOpen = 0,  // missing, a folder, no permission, or a kind of file not taken
    fileDone = 1,
    fileCannotWrite = 2,  // opened, but a write, the sync or the close failed; or a link refused
    fileCannotRead = 3,
    fileTooLarge = 4,  // more bytes than the limit of the read
};

// Why the last file function failed: the system's words for it ("No such
// file or directory", "File too large") or the service's own ("a link in a
// shared folder, owned by another user"); empty after one that succeeded. A
// failed PlatformSetCurrentDirectory leaves its reason here too, and one that
// succeeds leaves the reason as it was, so that going back to the start
// folder after a failure keeps it.
const char* PlatformFileError();

// A whole file in a block of its own.
struct PlatformFileBytes {
    char* bytes;
    size_t length;
};
// Reads a regular file, a pipe or a character device to its end, at most
// `limit` bytes (more gives fileTooLarge, so an endless input ends too), by
// a path of any length.
// A folder or another kind gives fileCannotOpen; a named pipe that nobody
// writes reads as empty instead of waiting for a writer.
int32_t PlatformReadWholeFile(const char* path, size_t limit, PlatformFileBytes* file);
void PlatformFreeFileBytes(PlatformFileBytes* file);
// A read-only stream over bytes in memory (null when it cannot be made), so
// that a file read whole is parsed with the stream functions.
FILE* PlatformOpenByteStream(const char* bytes, size_t length);

// Both writers below reach their file name by name through folders held
// open, following links as the system does, but never a link that lies in
// a sticky folder everyone may write (/tmp) and belongs neither to this user
// nor to the folder's owner: such a path gives fileCannotWrite. A new file
// gets the permissions the umask leaves.
//
// Appends bytes to a file (created when missing) under an advisory lock,
// with one write in the normal case, so that appenders never interleave.
// When a write fails the file is cut back to its length before the append,
// unless something was appended after it: fileCannotWrite; fileDone only
// when every byte was written, synced and the file closed.
int32_t PlatformAppendFile(const char* path, const char* bytes, size_t length);
// Replaces a file with bytes: written to a temporary file in the same folder
// (unnamed where the file system has them, else ".zyntrel-PID-N"), renamed
// over the target only when every write, the sync and the close succeeded;
// on failure the target is as it was and no temporary file is left. The new
// file keeps the permissions (and, for the superuser, the owner) of the one
// it replaces. A device or a pipe is written in place; a folder gives
// fileCannotOpen. Temporary files of this user whose process has ended are
// removed from the folder.
int32_t PlatformReplaceFile(const char* path, const char* bytes, size_t length);
// The same for bytes made piece by piece, so that a long output is never
// held whole: begun where PlatformReplaceFile opens (its failures, and
// *replacement null), each piece written at once (after a failed one the
// rest are not written: fileCannotWrite), and ended as it ends, which frees
// the replacement: the target renamed into place only when every piece, the
// sync and the close succeeded.
struct PlatformReplacement;
int32_t PlatformBeginReplacement(const char* path, PlatformReplacement** replacement);
int32_t PlatformWriteReplacement(PlatformReplacement* replacement, const char* bytes, size_t length);
int32_t PlatformEndReplacement(PlatformReplacement* replacement);

// The device and inode of the file `path` names, links followed as the
// system follows them: two names of one file give one identity. 0 when the
// path names no file that can be reached.
struct PlatformFileIdentity {
    uint64_t device;
    uint64_t inode;
};
int32_t PlatformFileIdentityOf(const char* path, PlatformFileIdentity* identity);

// Where a new file written to `path` would be made, links followed as the
// writers above follow them (a dangling link names its target): the folder's
// device and inode and the name in it. 0 when no folder of the path is
// reached, or the path names no file.
struct PlatformFilePlace {
    uint64_t folderDevice;
    uint64_t folderInode;
    char name[256];
};
int32_t PlatformFilePlaceOf(const char* path, PlatformFilePlace* place);
