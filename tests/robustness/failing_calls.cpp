// tests/robustness/failing_calls.cpp: a preload library that makes chosen system calls fail, as a failing disk would.
//
// LD_PRELOAD it with ZYNTREL_FAIL naming the calls, separated by commas:
//   fsync, fdatasync  fail with EIO (a write that the disk lost late)
//   renameat          fails with EIO
//   tmpfile           an open with O_TMPFILE fails with EOPNOTSUPP, as on a
//                     file system without unnamed files
// Every other call, and these when not named, go to the C library.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool Fails(const char* call) {
    const char* list = getenv("ZYNTREL_FAIL");
    size_t length = strlen(call);
    for (const char* at = list; at && *at; at += strcspn(at, ",")) {
        if (*at == ',') at++;
        if (strncmp(at, call, length) == 0 && (at[length] == ',' || at[length] == '\0')) return true;
    }
    return false;
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int Failed(int error) {
    errno = error;
    return -1;
}

bool MakesUnnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

}  // namespace

extern "C" {

int fsync(int fd) {
    static auto next = Next<int (*)(int)>("fsync");
    return Fails("fsync") ? Failed(EIO) : next(fd);
}

int fdatasync(int fd) {
    static auto next = Next<int (*)(int)>("fdatasync");
    return Fails("fdatasync") ? Failed(EIO) : next(fd);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return Fails("renameat") ? Failed(EIO) : next(fromFolder, from, toFolder, to);
}

int openat(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || MakesUnnamed(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (MakesUnnamed(flags) && Fails("tmpfile")) return Failed(EOPNOTSUPP);
    static auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return next(folder, path, flags, mode);
}

// The same call under its large-file name.
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));

}  // extern "C"
