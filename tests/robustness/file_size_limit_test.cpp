// tests/robustness/file_size_limit_test.cpp: the three programs under a file-size limit that a shell set (ulimit -f).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/robustness/batch_process.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class FileSizeLimit : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        if (HasFatalFailure()) return;
        fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / "reader_three.txt", folder / "a.txt");
    }

    // Files whose name marks them as a replacement's temporary file.
    int Temporaries() const {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            count += entry.path().filename().string().rfind(".zyntrel", 0) == 0;
        return count;
    }
};

// 2 KiB (bash counts ulimit -f in KiB): more than the log holds already, less
// than a further entry or any image.
const std::string limited = "(ulimit -f 2; exec " + Batch() + " ";

TEST_F(FileSizeLimit, TheLogIsCutBackAndTheRunSaysSo) {
    fs::copy_file(folder / "a.txt", folder / "runs.txt");  // 1988 bytes
    const std::string before = ReadWhole(folder / "runs.txt");
    Outcome run = RunScript(folder.string(), limited + "run --passes 1 --max 4 --log runs.txt)");
    EXPECT_EQ(run.status, 1) << "153 is SIGXFSZ\n" << run.err;
    EXPECT_NE(run.err.find("runs.txt: Cannot write log file (File too large)\n"), std::string::npos) << run.err;
    EXPECT_EQ(ReadWhole(folder / "runs.txt"), before) << "only whole entries";
}

TEST_F(FileSizeLimit, ImagesFailAndTheOldOnesStay) {
    for (const char* old : {"old.bmp", "old.png", "old.svg"}) std::ofstream(folder / old) << "the old " << old;
    Outcome shown = RunScript(folder.string(), limited + "show a.txt --bmp old.bmp --png old.png --plot old.svg)");
    EXPECT_EQ(shown.status, 3) << "153 is SIGXFSZ\n" << shown.err;
    for (const char* line :
         {"old.bmp: Cannot write file (File too large)\n", "old.png: Cannot write PNG file (File too large)\n",
          "old.svg: Cannot write plot file (File too large)\n"})
        EXPECT_NE(shown.err.find(line), std::string::npos) << line << shown.err;
    for (const char* old : {"old.bmp", "old.png", "old.svg"})
        EXPECT_EQ(ReadWhole(folder / old), std::string("the old ") + old);
    EXPECT_EQ(Temporaries(), 0) << "no temporary file is left behind";
}

// Nothing in the desktop programs writes before a person asks, so what is
// seen is the disposition they run with once the shell has started them; the
// writes themselves are the same platform code that the batch program uses.
TEST(DesktopFileSizeLimit, TheDesktopProgramsTurnTheSignalsIntoFailedWrites) {
    for (const char* program : {ZYNTREL3, ZYNTREL2}) {
        std::string command = "ulimit -f 1; exec " + Quoted(program);
        const char* argv[] = {"bash", "-c", command.c_str(), nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        ASSERT_EQ(posix_spawnp(&pid, "bash", &actions, &attributes, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);

        // SigIgn of /proc/PID/status, once the shell has become the program.
        const uint64_t wanted = 1ull << (SIGXFSZ - 1) | 1ull << (SIGPIPE - 1);
        uint64_t ignored = 0;
        bool isProgram = false;
        for (int tries = 0; tries < 200 && (ignored & wanted) != wanted; tries++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::error_code unreadable;
            isProgram = fs::equivalent("/proc/" + std::to_string(pid) + "/exe", program, unreadable);
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; isProgram && std::getline(status, line);)
                if (line.rfind("SigIgn:", 0) == 0) ignored = std::stoull(line.substr(7), nullptr, 16);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        EXPECT_TRUE(isProgram) << program;
        EXPECT_EQ(ignored & wanted, wanted) << program << ": SIGXFSZ and SIGPIPE would end it at a write";
    }
}

}  // namespace
