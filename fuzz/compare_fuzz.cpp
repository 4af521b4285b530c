// fuzz/compare_fuzz.cpp: two arbitrary logs compared, painted, and reported, as the compare command does.
//
// The input is log A, the separator line, then log B; without the separator
// the log is compared with itself.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <string>

#include "fuzz/fuzz_records.h"

namespace {

const char fzSeparator[] = "\n=== log B ===\n";

// The report goes to Compare2.txt of a start directory in the fuzzer's own
// (build-fuzz/, made once and kept with the build), where that name leads
// to /dev/null: every input writes a whole report, none is kept.
// The fuzzer's own directory is made current again after every input, since
// it reads its corpus by relative names.
std::string fzFuzzerDirectory;

void FzStartDirectory() {
    static std::string folder;
    if (folder.empty()) {
        char here[4096];
        if (!getcwd(here, sizeof here)) abort();
        fzFuzzerDirectory = here;
        folder = fzFuzzerDirectory + "/compare_fuzz_start";
        std::string report = folder + "/Compare2.txt";
        char target[16] = "";
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) abort();
        if (symlink("/dev/null", report.c_str()) != 0 &&
            !(readlink(report.c_str(), target, sizeof target - 1) == 9 && strcmp(target, "/dev/null") == 0))
            abort();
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
    FuzzLoadEvery(a.data(), a.size());
    CaptureSetA();
    FuzzLoadEvery(b.data(), b.size());
    CaptureSetB();
    FUZZ_CHECK(runState.compareMode == 1);
    FUZZ_CHECK(WriteComparisonFile() == 1);
    FUZZ_CHECK(chdir(fzFuzzerDirectory.c_str()) == 0);
    return 0;
}
