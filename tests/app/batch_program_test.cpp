// tests/app/batch_program_test.cpp: zyntrel-batch as a process: exit status, outputs, log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the program in `dir` with stdin from /dev/null.
Outcome RunBatch(const QString& dir, const std::string& arguments) {
    std::string command = "cd '" + dir.toStdString() + "' && '" ZYNTREL_BATCH "' " + arguments +
                          " </dev/null 2>stderr.txt";
    Outcome outcome{-1, "", ""};
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.out.append(buffer, count);
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile err(dir + "/stderr.txt");
    if (err.open(QIODevice::ReadOnly)) outcome.err = err.readAll().toStdString();
    return outcome;
}

TEST(BatchProgram, UsageErrorsRunNothing) {
    QTemporaryDir dir;
    for (const char* arguments : {"", "run --passes 13", "run --min 3", "run --min 8 --max 4", "run --seconds 0"}) {
        Outcome outcome = RunBatch(dir.path(), arguments);
        EXPECT_EQ(outcome.status, 2) << arguments;
        EXPECT_TRUE(outcome.out.empty()) << arguments;
        EXPECT_EQ(outcome.err.rfind("zyntrel-batch: ", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find("Usage:"), std::string::npos) << "the usage follows the reason";
        EXPECT_FALSE(QFile::exists(dir.path() + "/Zyntrel.txt")) << arguments;
    }
}

TEST(BatchProgram, ShortRunLogsPrintsTheTableAndWritesJson) {
    QTemporaryDir dir;
    Outcome outcome = RunBatch(dir.path(), "run --passes 2 --max 2 --log runs.txt --json run.json");
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    // eleven rows: sizes 1K and 2K measured in both precisions, the rest blank
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = outcome.out.find('\n', start)) != std::string::npos) {
        lines.push_back(outcome.out.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 11u) << outcome.out;
    EXPECT_EQ(lines[0].substr(0, 4), "   1");
    EXPECT_EQ(lines[0].size(), 18u);
    EXPECT_NE(lines[1].substr(4, 7), "       ");
    EXPECT_EQ(lines[2], "   4              ");
    EXPECT_EQ(lines[10], "1024              ");

    QFile log(dir.path() + "/runs.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QByteArray entry = log.readAll();
    EXPECT_TRUE(entry.startsWith("\n\n ####"));
    EXPECT_TRUE(entry.contains("     Zyntrel Test  Version 3.00 "));
    EXPECT_TRUE(entry.contains("  2 Passes Min 1 K Max 2 K Max Seconds 15\n"));
    EXPECT_FALSE(entry.contains("Checks SP")) << "no check lines below 1024K";
    // every x86-64 processor has SSE and SSE2, and the program installs their kernels
    EXPECT_TRUE(entry.contains("\n Size  Single Precision FFTs using SSE\n"));
    EXPECT_TRUE(entry.contains("\n Size  Double Precision FFTs using SSE2\n"));

    QFile json(dir.path() + "/run.json");
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    QJsonObject document = QJsonDocument::fromJson(json.readAll()).object();
    EXPECT_TRUE(document["completed"].toBool());
    EXPECT_EQ(document["settings"].toObject()["passes"].toInt(), 2);
    QJsonArray sp = document["sp"].toArray();
    ASSERT_EQ(sp.size(), 2);
    EXPECT_EQ(sp[1].toObject()["sizeK"].toInt(), 2);
    EXPECT_EQ(sp[1].toObject()["passesMs"].toArray().size(), 2);
    EXPECT_GT(sp[1].toObject()["passesMs"].toArray()[0].toDouble(), 0.0);
    EXPECT_TRUE(document["checks"].toObject()["dp"].toString().startsWith("Checks DP"));
}

TEST(BatchProgram, UnwritableLogGivesStatusOneAndStillTheTable) {
    QTemporaryDir dir;
    Outcome outcome = RunBatch(dir.path(), "run --passes 1 --max 1 --log missing/runs.txt");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("missing/runs.txt: Cannot open log file"), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 11);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two logged runs of either edition, shown and compared again.
TEST(BatchProgram, EntriesOfEitherEditionAreShownAndCompared) {
    QTemporaryDir dir;
    ASSERT_EQ(RunBatch(dir.path(), "run --passes 1 --max 4 --log runs.txt").status, 0);
    ASSERT_EQ(RunBatch(dir.path(), "run --passes 2 --max 8 --log runs.txt --edition 2").status, 0);
    QByteArray log = ReadAll(dir.path() + "/runs.txt");
    EXPECT_TRUE(log.contains("     Zyntrel Test  Version 2.00 "));
    EXPECT_TRUE(log.contains(" By Kel Marrowdene via Orvin Pellam's code and new optimisation\n"));
    EXPECT_TRUE(log.contains("\n Size  Single Precision FFTs\n")) << "version 2 headings name no instruction set";

    Outcome shown = RunBatch(dir.path(), "show runs.txt --entry 2 --bmp shown.bmp");
    ASSERT_EQ(shown.status, 0) << shown.err;
    std::vector<std::string> rows = Lines(shown.out);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_NE(rows[3].substr(4, 7), "       ") << "entry 2 measured 8K";
    EXPECT_EQ(rows[4], "  16              ");
    EXPECT_EQ(ReadAll(dir.path() + "/shown.bmp").size(), 137262);

    Outcome compared = RunBatch(dir.path(), "compare runs.txt:2 runs.txt:2 --report");
    ASSERT_EQ(compared.status, 0) << compared.err;
    rows = Lines(compared.out);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], "   1 1.00   1.00  ") << "an entry against itself";
    EXPECT_EQ(rows[4], "  16 N/A   N/A  ");
    QByteArray report = ReadAll(dir.path() + "/Compare2.txt");
    EXPECT_TRUE(report.contains(" Comparison of RAM Burst Speed Tuned Version 2 Results\n"));

    compared = RunBatch(dir.path(), "compare runs.txt:1 runs.txt:2");
    ASSERT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(Lines(compared.out)[3], "   8 N/A   N/A  ") << "8K was measured in B only";
}

TEST(BatchProgram, MissingLogOrEntryGivesStatusOne) {
    QTemporaryDir dir;
    Outcome missing = RunBatch(dir.path(), "show none.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.txt: Cannot open graph log file"), std::string::npos) << missing.err;
    EXPECT_TRUE(missing.out.empty());

    ASSERT_EQ(RunBatch(dir.path(), "run --passes 1 --max 1 --log runs.txt").status, 0);
    Outcome beyond = RunBatch(dir.path(), "show runs.txt --entry 2");
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find("runs.txt: Entry 2 not found"), std::string::npos) << beyond.err;
    EXPECT_EQ(RunBatch(dir.path(), "compare runs.txt none.txt").status, 1);
}

// Starts a default run in `dir` with stdin on `input` (a terminal or
// /dev/null), waits for its first progress line, then `interrupt`s it;
// returns the exit status.
int InterruptedRun(const QString& dir, int input, void (*interrupt)(pid_t)) {
    std::string out = (dir + "/out.txt").toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string err = (dir + "/err.txt").toStdString();
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string log = (dir + "/runs.txt").toStdString();
    const char* argv[] = {ZYNTREL_BATCH, "run", "--log", log.c_str(), "--yes", nullptr};
    pid_t pid;
    if (posix_spawn(&pid, ZYNTREL_BATCH, &actions, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    posix_spawn_file_actions_destroy(&actions);
    // The first step has run (so Esc and Ctrl-C are watched) once stderr has
    // a progress line; the whole run takes more than a second.
    for (int waited = 0; waited < 20000 && ReadAll(QString::fromStdString(err)).isEmpty(); waited += 10)
        usleep(10 * 1000);
    interrupt(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BatchProgram, CtrlCEndsTheRunWithoutLogEntry) {
    QTemporaryDir dir;
    int input = open("/dev/null", O_RDONLY);
    EXPECT_EQ(InterruptedRun(dir.path(), input, [](pid_t pid) { kill(pid, SIGINT); }), 130);
    close(input);
    EXPECT_FALSE(QFile::exists(dir.path() + "/runs.txt"));
    EXPECT_EQ(Lines(ReadAll(dir.path() + "/out.txt").toStdString()).size(), 11u) << "the table is still printed";
}

int terminalMaster = -1;

TEST(BatchProgram, EscOnTheTerminalEndsTheRun) {
    QTemporaryDir dir;
    int slave = -1;
    ASSERT_EQ(openpty(&terminalMaster, &slave, nullptr, nullptr, nullptr), 0);
    int status = InterruptedRun(dir.path(), slave, [](pid_t) { (void)!write(terminalMaster, "\x1b", 1); });
    close(slave);
    close(terminalMaster);
    EXPECT_EQ(status, 130);
    EXPECT_FALSE(QFile::exists(dir.path() + "/runs.txt"));
}

}  // namespace
