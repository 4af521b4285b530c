// tests/file_size_limit.h: a writer that fails after k bytes, for the tests of files written whole or not at all.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

// While it lives, no file of the process may grow beyond `bytes`: a write
// past the limit writes what fits and then fails (EFBIG), as on a full disk.
struct FileSizeLimit {
    explicit FileSizeLimit(uint64_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    rlimit saved{};
    void (*previous)(int) = nullptr;
};
