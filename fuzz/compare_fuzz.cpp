// fuzz/compare_fuzz.cpp: two arbitrary logs compared, painted, and reported, as the compare command does.
//
// The input is log A, the separator line, then log B; without the separator
// the log is compared with itself.
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_records.h"

namespace {

const char fzSeparator[] = "\n=== log B ===\n";

// The report goes to Compare2.txt of a scratch start directory, where that
// name leads to /dev/null: every input writes a whole report, none is kept.
// The fuzzer's own directory is made current again after every input, since
// it reads its corpus by relative names.
std::string fzFuzzerDirectory;

void FzStartDirectory() {
    static std::string folder;
    if (folder.empty()) {
        char here[4096];
        if (!getcwd(here, sizeof here)) abort();
        fzFuzzerDirectory = here;
        char pattern[] = "/tmp/zyntrel_fuzz_XXXXXX";
        if (!mkdtemp(pattern)) abort();
        folder = pattern;
        if (symlink("/dev/null", (folder + "/Compare2.txt").c_str()) != 0) abort();
    }
    snprintf(runSettings.startDirectory, sizeof runSettings.startDirectory, "%s", folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFreshRecords();
    FzStartDirectory();
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find(fzSeparator);
    std::string a = input.substr(0, split);
    std::string b = split == std::string::npos ? a : input.substr(split + sizeof fzSeparator - 1);

    ClearCompareSets();
    LoadGraphFromLogBytes(a.data(), a.size());
    FuzzCheckLoaded();
    CaptureSetA();
    LoadGraphFromLogBytes(b.data(), b.size());
    FuzzCheckLoaded();
    CaptureSetB();
    FUZZ_CHECK(runState.compareMode == 1);
    FUZZ_CHECK(WriteComparisonFile() == 1);
    FUZZ_CHECK(chdir(fzFuzzerDirectory.c_str()) == 0);
    return 0;
}
