// tests/file_size_limit.h: a writer that fails after k bytes, for the tests of files written whole or not at all.
#pragma once

#include <sys/resource.h>

#include <cstdint>

#include "platform/platform.h"

// While it lives, no file of the process may grow beyond `bytes`: a write
// past the limit writes what fits and then fails (EFBIG), as on a full disk.
// The signal of such a write is dealt with as the programs deal with it, by
// their own first call; the programs themselves are tested under a limit
// set by a shell (tests/robustness/file_size_limit_test.cpp).
struct FileSizeLimit {
    explicit FileSizeLimit(uint64_t bytes) {
        PlatformIgnoreWriteSignals();
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    rlimit saved{};
};
