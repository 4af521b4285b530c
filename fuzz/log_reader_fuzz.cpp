// fuzz/log_reader_fuzz.cpp: the log reader over arbitrary bytes, every entry read, put in the records and painted.
#include "fuzz/fuzz_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFreshRecords();
    FuzzLoadEvery(reinterpret_cast<const char*>(data), size);
    return 0;
}
