// Tests of the terminal service on a pseudo-terminal, the standard streams, and the signal service in child processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

// Standard input (or output) on another descriptor for the length of a
// case; the one the test was given comes back after it.
class StandardStreamOn {
public:
    StandardStreamOn(int stream, int fd) : stream_(stream), saved_(dup(stream)) { dup2(fd, stream); }
    ~StandardStreamOn() {
        dup2(saved_, stream_);
        close(saved_);
    }

private:
    int stream_, saved_;
};

TEST(PlatformTerminal, StandardInputThatIsNoTerminalIsNotTaken) {
    int devNull = open("/dev/null", O_RDONLY);
    ASSERT_GE(devNull, 0);
    StandardStreamOn input(STDIN_FILENO, devNull);
    close(devNull);
    EXPECT_FALSE(PlatformIsTerminal(standardInput));
    EXPECT_FALSE(PlatformTakeTerminal());
}

// The pseudo-terminal is not the test's controlling terminal: no job
// control applies, so the program counts as in front.
class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(tcgetattr(slave, &given), 0);
        ASSERT_TRUE((given.c_lflag & ICANON) && (given.c_lflag & ECHO)) << "a new terminal reads echoed lines";
        savedStdin = dup(STDIN_FILENO);
        dup2(slave, STDIN_FILENO);
    }
    void TearDown() override {
        PlatformReleaseTerminal();
        dup2(savedStdin, STDIN_FILENO);
        close(savedStdin);
        close(slave);
        close(master);
    }
    termios Now() {
        termios now{};
        EXPECT_EQ(tcgetattr(slave, &now), 0);
        return now;
    }
    int master = -1, slave = -1, savedStdin = -1;
    termios given{};
};

TEST_F(PseudoTerminal, KeyModeAndTheGivenModeComeAndGo) {
    EXPECT_TRUE(PlatformIsTerminal(standardInput));
    EXPECT_TRUE(PlatformTerminalInFront());
    ASSERT_TRUE(PlatformTakeTerminal());
    EXPECT_EQ(Now().c_lflag, given.c_lflag) << "taking it changes nothing yet";

    PlatformSetTerminalMode(true);
    termios keys = Now();
    EXPECT_EQ(keys.c_lflag & (ICANON | ECHO), 0u) << "keys at once, unechoed";
    EXPECT_EQ(keys.c_lflag & ~(ICANON | ECHO), given.c_lflag & ~(ICANON | ECHO)) << "ISIG and the rest stay";
    EXPECT_EQ(keys.c_cc[VMIN], 0);
    EXPECT_EQ(keys.c_cc[VTIME], 0);
    EXPECT_EQ(keys.c_iflag, given.c_iflag);

    PlatformSetTerminalMode(false);
    termios back = Now();
    EXPECT_EQ(back.c_lflag, given.c_lflag);
    EXPECT_EQ(back.c_cc[VMIN], given.c_cc[VMIN]);
    EXPECT_EQ(back.c_cc[VTIME], given.c_cc[VTIME]);

    // A shell that set its own mode meanwhile: kept only while wanted.
    PlatformSetTerminalMode(true);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &given), 0);
    PlatformKeepKeyMode();
    EXPECT_EQ(Now().c_lflag & (ICANON | ECHO), 0u) << "the key mode again";
    PlatformKeepKeyMode();
    EXPECT_EQ(Now().c_lflag & (ICANON | ECHO), 0u);

    PlatformReleaseTerminal();
    EXPECT_EQ(Now().c_lflag, given.c_lflag) << "released in the mode it was given in";
    PlatformSetTerminalMode(true);
    PlatformKeepKeyMode();
    EXPECT_EQ(Now().c_lflag, given.c_lflag) << "a terminal let go of is not touched";
}

TEST_F(PseudoTerminal, KeysAreReadAsTheyArriveAndNoneIsWaitedFor) {
    ASSERT_TRUE(PlatformTakeTerminal());
    PlatformSetTerminalMode(true);
    EXPECT_FALSE(PlatformTerminalInputWaiting(0));
    EXPECT_FALSE(PlatformTerminalInputWaiting(20)) << "nothing was typed";
    ASSERT_EQ(write(master, "\x1b[A", 3), 3);
    ASSERT_TRUE(PlatformTerminalInputWaiting(10000));
    unsigned char bytes[16];
    std::string typed;
    while (typed.size() < 3 && PlatformTerminalInputWaiting(10000)) {
        int64_t count = PlatformReadTerminal(bytes, sizeof bytes);
        ASSERT_GT(count, 0);
        typed.append(reinterpret_cast<char*>(bytes), static_cast<size_t>(count));
    }
    EXPECT_EQ(typed, "\x1b[A") << "each key at once, no Enter needed";
    EXPECT_FALSE(PlatformTerminalInputWaiting(0));
}

// Saying whether standard output's reader is there touches neither.
TEST(PlatformStreams, StandardOutputWhoseReaderHasGone) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    bool terminal, goneWhileRead, goneAfter;
    {
        StandardStreamOn output(STDOUT_FILENO, pipeEnds[1]);
        terminal = PlatformIsTerminal(standardOutput);
        goneWhileRead = PlatformStandardOutputReaderGone();
        close(pipeEnds[0]);
        goneAfter = PlatformStandardOutputReaderGone();
    }
    close(pipeEnds[1]);
    EXPECT_FALSE(terminal);
    EXPECT_FALSE(goneWhileRead);
    EXPECT_TRUE(goneAfter);
}

// ---- signals, each case in a child process ---------------------------------

int hookPipe = -1;  // the child's end: each hook writes its letter
void WriteE() { (void)!write(hookPipe, "e", 1); }
void WriteS() { (void)!write(hookPipe, "s", 1); }
int interruptsSeen = 0;
void CountInterrupt() { interruptsSeen++; }

// Forks; the child runs `child` and exits with what it returns. The letters
// its hooks wrote are read from *readEnd once it has ended or stopped. The
// child leads a process group of its own, whose parent is in the session:
// a group without one (orphaned) would never be stopped by Ctrl-Z.
template <typename Child>
pid_t Fork(Child child, int* readEnd) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        setpgid(0, 0);
        hookPipe = ends[1];
        _exit(child());
    }
    close(ends[1]);
    *readEnd = ends[0];
    return pid;
}

std::string Letters(int readEnd) {
    fcntl(readEnd, F_SETFL, O_NONBLOCK);
    char buffer[64];
    ssize_t n = read(readEnd, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

// The hook first, then the end the signal itself gives; a signal ignored
// at the start stays ignored.
TEST(PlatformSignals, EndingSignalsCallTheHookThenEndAsTheSignalDoes) {
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
        for (bool ignored : {false, true}) {
            int readEnd = -1;
            pid_t pid = Fork(
                [&] {
                    if (ignored) ::signal(signal, SIG_IGN);
                    PlatformOnEndingSignals(WriteE);
                    raise(signal);
                    return 7;
                },
                &readEnd);
            ASSERT_GT(pid, 0);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            if (ignored) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << strsignal(signal) << ": " << status;
                EXPECT_EQ(Letters(readEnd), "") << strsignal(signal);
            } else {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << ": " << status;
                EXPECT_EQ(Letters(readEnd), "e") << strsignal(signal);
            }
            close(readEnd);
        }
    }
}

// Ctrl-Z: the hook, then a stop the parent sees as SIGTSTP's; once
// continued, the next Ctrl-Z is caught again.
TEST(PlatformSignals, TerminalStopCallsTheHookStopsAndIsCaughtAgain) {
    int readEnd = -1;
    pid_t pid = Fork(
        [] {
            PlatformOnTerminalStop(WriteS);
            raise(SIGTSTP);
            raise(SIGTSTP);
            return 7;
        },
        &readEnd);
    ASSERT_GT(pid, 0);
    for (int stop = 1; stop <= 2; stop++) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
        ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) << "stop " << stop << ": " << status;
        EXPECT_EQ(Letters(readEnd), "s") << "stop " << stop;
        kill(pid, SIGCONT);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
    close(readEnd);
}

// Held back, a Ctrl-C comes when let through; one held back before the
// hook was given comes once it is. PlatformEndNow flushes nothing.
TEST(PlatformSignals, InterruptsHeldBackComeWhenLetThrough) {
    int readEnd = -1;
    pid_t pid = Fork(
        [] {
            PlatformHoldInterrupts(true);
            raise(SIGINT);  // before any hook: would end the child if it came
            if (!PlatformOnInterrupt(CountInterrupt) || interruptsSeen != 1) return 1;
            PlatformHoldInterrupts(true);
            raise(SIGINT);
            if (interruptsSeen != 1) return 2;
            PlatformHoldInterrupts(false);
            if (interruptsSeen != 2) return 3;
            FILE* out = fdopen(dup(hookPipe), "w");
            fputs("buffered", out);
            PlatformEndNow(40 + interruptsSeen);
        },
        &readEnd);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << status;
    EXPECT_EQ(Letters(readEnd), "") << "PlatformEndNow flushed a buffer";
    close(readEnd);

    pid = Fork(
        [] {
            ::signal(SIGINT, SIG_IGN);
            return PlatformOnInterrupt(CountInterrupt) ? 1 : raise(SIGINT) == 0 && interruptsSeen == 0 ? 7 : 2;
        },
        &readEnd);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "an ignored Ctrl-C stays ignored: " << status;
    close(readEnd);
}

}  // namespace
