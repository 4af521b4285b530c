// tests/app/batch_terminal_test.cpp: keys from the terminal, and the progress lines and questions of a run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "app/batch/batch.h"
#include "core/core.h"
#include "platform/headless/headless.h"

namespace {

// Bytes as a terminal sends them, possibly in pieces, and the Esc presses
// they make; "timeout" is a pause long enough to end a key.
TEST(EscKeys, OnlyALoneEscIsAPress) {
    const struct {
        std::vector<std::string> pieces;  // "" stands for a pause
        int presses;
    } cases[] = {
        {{"\x1b", ""}, 1},
        {{"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D"}, 0},  // arrows
        {{"\x1bOP", "\x1bOQ"}, 0},                      // F1, F2
        {{"\x1b[15~", "\x1b[24~", "\x1b[1;5A"}, 0},     // F5, F12, Ctrl+Up
        {{"\x1b[[A"}, 0},                               // F1 on the Linux console
        {{"\x1bx",
          "\x1b"
          "a"},
         0},                  // Alt with a key
        {{"\x1b", "[A"}, 0},  // a sequence split between reads
        {{"\x1b[", "1", "5~"}, 0},
        {{"\x1b\x1b", ""}, 2},         // Esc twice
        {{"\x1b\x1b[A"}, 1},           // Esc, then an arrow
        {{"\x1b[A\x1b", ""}, 1},       // an arrow, then Esc
        {{"abc\r", "q"}, 0},           // plain keys
        {{"\x1b[12", "\x1b", ""}, 1},  // an unfinished sequence, then Esc
    };
    for (const auto& c : cases) {
        EscKeyReader reader;
        int presses = 0;
        std::string shown;
        for (const std::string& piece : c.pieces) {
            if (piece.empty()) {
                presses += EscKeysTimeOut(&reader);
                shown += "<pause>";
                continue;
            }
            presses += EscKeysFeed(&reader, reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
            shown += piece;
        }
        EXPECT_EQ(presses, c.presses) << shown;
    }
}

// A started program with the batch program's hooks, running with stderr
// captured and stdin on /dev/null (no terminal to ask).
class BatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        savedStdin = dup(STDIN_FILENO);
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        close(devNull);
        HeadlessResetWindow();
        HeadlessResetMessageBoxes();
        runState = RunState{};
        logged = -1;
        runHooks = RunHooks{};
        runHooks.writeLogEntry = [] { return logged = 1; };
        runHooks.afterStep = [] { ShowProgress(runState.phase == 0 && logged < 0); };
        PlatformOverrideMemory(uint64_t{1024} << 20, uint64_t{512} << 20);
        ASSERT_TRUE(StartUp(1));
    }
    void TearDown() override {
        ShutDown();
        PlatformOverrideMemory(0, 0);
        HeadlessSetAnswerer(nullptr);
        dup2(savedStdin, STDIN_FILENO);
        close(savedStdin);
    }
    // A run of sizes 0..2, one pass each; every pass "exceeds" a limit of 0 s.
    // Esc is pressed in step `escAtStep`, a stop asked from step `stopAtStep`.
    QStringList RunCapturingStderr(LongAnswer answer, int escAtStep = 0, int stopAtStep = 0) {
        AnswerMessageBoxes(answer);
        runSettings.minSizeIndex = 0;
        runSettings.maxSizeIndex = 2;
        runSettings.passes = 1;
        escPaint = escAtStep;
        stopPaint = stopAtStep;
        paints = 0;
        runHooks.paintGraphNow = [] {
            if (++paints == escPaint) HeadlessPressEsc();
        };
        runHooks.stopAsked = [] { return static_cast<int>(stopPaint > 0 && paints >= stopPaint); };
        StartRun();
        runSettings.maxSeconds = 0;
        BeginProgress();
        testing::internal::CaptureStderr();
        for (int steps = 0; runState.phase != 0 && steps < 100; steps++) RunOneStep();
        QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        return err.split('\n', Qt::SkipEmptyParts);
    }
    static inline int logged = -1;
    static inline std::atomic<int> paints{0};  // read by a typist's thread too
    static inline int escPaint = 0;
    static inline int stopPaint = 0;
    int savedStdin = -1;
};

bool Matches(const QString& line, const char* pattern) { return QRegularExpression(pattern).match(line).hasMatch(); }

// Each question follows the progress line of the pass that raised it, with
// one line on what was decided and why; the pass is not shown twice.
TEST_F(BatchRun, TimeLimitAnswersWithoutATerminalSayWhatAndWhy) {
    QStringList lines = RunCapturingStderr(LongAnswer::cancel);
    // --skip-long: SP 1K asks and skips 2K and 4K; DP 1K the same.
    ASSERT_EQ(lines.size(), 4) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(Matches(lines[0], "^SP 1K pass 1/1 16% [0-9.]+ s$")) << qPrintable(lines[0]);
    EXPECT_TRUE(Matches(lines[1],
                        "^Test Time Too Long\\?: SP 1K took [0-9.]+ s; next tests likely to take >0 "
                        "seconds: skipping the remaining SP sizes \\(--skip-long\\)$"))
        << qPrintable(lines[1]);
    EXPECT_TRUE(Matches(lines[2], "^DP 1K pass 1/1 66% ")) << qPrintable(lines[2]);
    EXPECT_TRUE(lines[3].contains("skipping the remaining DP sizes (--skip-long)")) << qPrintable(lines[3]);
    EXPECT_EQ(logged, 1) << "a run that skipped sizes is still complete";

    lines = RunCapturingStderr(LongAnswer::ask);  // no terminal: go on
    // Three sizes per precision; the largest asks nothing.
    ASSERT_EQ(lines.size(), 10) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(Matches(lines[0], "^SP 1K pass 1/1 16% ")) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].endsWith(": going on (no terminal to ask; --skip-long skips them)")) << qPrintable(lines[1]);
    EXPECT_TRUE(Matches(lines[2], "^SP 2K pass 1/1 33% ")) << qPrintable(lines[2]);
    EXPECT_TRUE(Matches(lines[4], "^SP 4K pass 1/1 50% ")) << qPrintable(lines[4]);
    EXPECT_TRUE(Matches(lines[9], "^DP 4K pass 1/1 100% ")) << qPrintable(lines[9]);

    lines = RunCapturingStderr(LongAnswer::ok);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines[1].endsWith(": going on (--yes)")) << qPrintable(lines[1]);
}

// On a terminal the question is asked: the run's key mode gives way to the
// mode the terminal was given in, so that a whole line is read, and comes
// back after it. "c" skips the precision's remaining sizes, Enter goes on.
TEST_F(BatchRun, OnATerminalTheTimeLimitQuestionReadsALine) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    dup2(slave, STDIN_FILENO);
    clearerr(stdin);
    auto lineMode = [slave] {
        termios now{};
        return tcgetattr(slave, &now) == 0 && (now.c_lflag & ICANON) && (now.c_lflag & ECHO);
    };
    InstallTerminal();
    EXPECT_FALSE(lineMode()) << "the key mode during the run";
    // Each answer is typed once the terminal reads lines (or after 60 s, to
    // fail); a question is over when the next step paints.
    const char* answers[] = {"c\n", "\n", "cancel\n"};  // SP 1K; DP 1K, DP 2K
    std::atomic<int> typedInLineMode{0};
    std::atomic<bool> runEnded{false};
    std::thread typist([&] {
        for (const char* answer : answers) {
            int waited = 0;
            for (; waited < 60000 && !runEnded && !lineMode(); waited++) usleep(1000);
            if (runEnded) return;
            typedInLineMode += waited < 60000;
            const int paintsBefore = paints;
            ASSERT_EQ(write(master, answer, strlen(answer)), static_cast<ssize_t>(strlen(answer)));
            while (!runEnded && paints == paintsBefore) usleep(1000);
        }
    });
    QStringList lines = RunCapturingStderr(LongAnswer::ask);
    runEnded = true;
    typist.join();
    EXPECT_FALSE(lineMode()) << "the key mode again after the questions";
    RestoreTerminal();
    EXPECT_TRUE(lineMode()) << "the terminal as it was given";
    close(slave);
    close(master);

    EXPECT_EQ(typedInLineMode, 3);
    EXPECT_EQ(lines.join('\n').count("Test Time Too Long?: Next tests likely to take >0 seconds"), 3)
        << qPrintable(lines.join('\n'));
    EXPECT_GT(resultsTable.sp[0][0], 0.0);
    EXPECT_EQ(resultsTable.sp[1][0], 0.0) << "c skipped SP 2K";
    EXPECT_GT(resultsTable.dp[1][0], 0.0) << "Enter went on to DP 2K";
    EXPECT_EQ(resultsTable.dp[2][0], 0.0) << "cancel skipped DP 4K";
    EXPECT_EQ(logged, 1);
}

// The last line of a cancelled run names the step at which it stopped.
TEST_F(BatchRun, CancelledRunEndsOnACancelledLine) {
    QStringList lines = RunCapturingStderr(LongAnswer::ok, 5);  // Esc in the fifth step: DP 2K
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(Matches(lines.last(), "^DP 2K pass 1/1 cancelled [0-9.]+ s$")) << qPrintable(lines.join('\n'));
    EXPECT_EQ(logged, -1);
}

// Ctrl-C's own flag, read through the stop hook, ends the run at the end of
// the step, like Esc.
TEST_F(BatchRun, StopAskedEndsTheRunAfterTheStep) {
    QStringList lines = RunCapturingStderr(LongAnswer::ok, 0, 3);
    EXPECT_EQ(logged, -1);
    EXPECT_TRUE(Matches(lines.last(), "^SP 4K pass 1/1 cancelled ")) << qPrintable(lines.join('\n'));
    EXPECT_GT(resultsTable.sp[2][0], 0.0) << "the step's own cell is written";
    EXPECT_EQ(resultsTable.dp[0][0], 0.0) << "no double precision step";
}

}  // namespace
