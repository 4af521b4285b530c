// tests/app/batch_signals_test.cpp: zyntrel-batch ended by signals: the terminal it leaves, the status it gives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch_spawn.h"
#include "tests/file_contents.h"

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class BatchSignals : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        rlimit noCore{0, 0};  // SIGQUIT would leave a core file
        setrlimit(RLIMIT_CORE, &noCore);
    }
    // `run` with its log in the folder, stdin on `input`, stdout and stderr
    // into out.txt and err.txt.
    pid_t StartRun(int input, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"run", "--log", File("runs.txt").string(), "--yes"});
        return SpawnBatch(arguments, input, File("out.txt").string(), File("err.txt").string());
    }
    std::string Err() { return ReadWhole(File("err.txt")); }
    std::string Log() { return ReadWhole(File("runs.txt")); }
    fs::path File(const char* name) { return folder / name; }
};

int WaitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) count++;
    return count;
}

// Polls `done` every millisecond for up to 60 s.
template <typename Done>
bool Within60s(Done done) {
    for (int waited = 0; waited < 60000; waited++) {
        if (done()) return true;
        usleep(1000);
    }
    return false;
}

// SIGTERM, SIGHUP and SIGQUIT during a run: the terminal has its own mode
// again, and the program ends as the signal ends it.
TEST_F(BatchSignals, EndingSignalsPutTheTerminalBack) {
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        int master = -1, slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios given;
        ASSERT_EQ(tcgetattr(slave, &given), 0);
        ASSERT_TRUE(given.c_lflag & ICANON) << "a new terminal reads lines";
        pid_t pid = StartRun(slave, {"--passes", "12"});
        ASSERT_GT(pid, 0);
        termios now;
        EXPECT_TRUE(Within60s([&] { return tcgetattr(slave, &now) == 0 && !(now.c_lflag & ICANON); }))
            << "the program never took the terminal";
        kill(pid, signal);
        int status = WaitStatus(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << ": status " << status;
        ASSERT_EQ(tcgetattr(slave, &now), 0);
        EXPECT_EQ(now.c_lflag, given.c_lflag) << strsignal(signal) << ": the terminal is left without its mode";
        EXPECT_EQ(now.c_cc[VMIN], given.c_cc[VMIN]);
        close(slave);
        close(master);
    }
}

// The entry is written; the first export blocks on a pipe that nobody reads
// yet when two Ctrl-C come. That export finishes, the next is not begun:
// status 3, never 130 ("no entry").
TEST_F(BatchSignals, CtrlCAfterTheEntryEndsOnlyTheExports) {
    ASSERT_EQ(mkfifo(File("graph.bmp").c_str(), 0600), 0);
    int reader = open(File("graph.bmp").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    int input = open("/dev/null", O_RDONLY);
    pid_t pid = StartRun(input, {"--passes", "1", "--max", "1", "--bmp", File("graph.bmp").string(), "--png",
                                 File("graph.png").string()});
    close(input);
    ASSERT_GT(pid, 0);
    // The image (137,262 bytes) has filled the pipe: the program waits in its write.
    int pending = 0;
    ASSERT_TRUE(Within60s([&] { return ioctl(reader, FIONREAD, &pending) == 0 && pending >= 65536; }))
        << pending << " bytes in the pipe";
    ASSERT_TRUE(Contains(Log(), "End FFT Test"));
    kill(pid, SIGINT);
    usleep(50 * 1000);
    kill(pid, SIGINT);
    fcntl(reader, F_SETFL, 0);
    size_t image = 0;
    char buffer[65536];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) image += static_cast<size_t>(n);
    close(reader);
    int status = WaitStatus(pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(image, 137262u) << "the export under way is finished";
    EXPECT_TRUE(Contains(Err(), File("graph.png").string() + ": Not written (interrupted)\n")) << Err();
    EXPECT_FALSE(fs::exists(File("graph.png")));
    EXPECT_EQ(CountOf(Log(), "End FFT Test"), 1);
}

// Two Ctrl-C the moment the entry reaches the log, as a script's user
// presses them: the status says an entry was written, every time.
TEST_F(BatchSignals, TwoCtrlCJustAfterTheEntryNeverSayNoEntry) {
    for (int attempt = 0; attempt < 12; attempt++) {
        fs::remove(File("runs.txt"));
        int input = open("/dev/null", O_RDONLY);
        pid_t pid = StartRun(input, {"--passes", "1", "--max", "2", "--json", File("run.json").string(), "--png",
                                     File("graph.png").string()});
        close(input);
        ASSERT_GT(pid, 0);
        struct stat log;
        ASSERT_TRUE(Within60s([&] { return stat(File("runs.txt").c_str(), &log) == 0 && log.st_size > 0; }));
        kill(pid, SIGINT);
        usleep(20 * 1000);  // two presses, not one signal sent twice
        kill(pid, SIGINT);
        int status = WaitStatus(pid);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        int code = WEXITSTATUS(status);
        EXPECT_TRUE(code == 0 || code == 3) << "attempt " << attempt << ": status " << code << "\n" << Err();
        EXPECT_EQ(code == 3, Contains(Err(), ": Not written (interrupted)\n")) << Err();
        EXPECT_EQ(CountOf(Log(), "End FFT Test"), 1);
    }
}

}  // namespace
