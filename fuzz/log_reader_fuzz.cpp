// fuzz/log_reader_fuzz.cpp: the log reader over arbitrary bytes, every entry loaded and painted.
#include "fuzz/fuzz_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFreshRecords();
    FUZZ_CHECK(LoadGraphFromLogBytes(reinterpret_cast<const char*>(data), size) == 1);
    FuzzCheckLoaded();
    return 0;
}
