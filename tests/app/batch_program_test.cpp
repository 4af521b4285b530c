// tests/app/batch_program_test.cpp: zyntrel-batch as a process: exit status, outputs, log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/batch_spawn.h"

namespace {

// What one finished call of the program left. A status of -1 means that no normal exit was seen;
// the other values are exit codes.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the program in `dir` with stdin from /dev/null.
Outcome RunBatch(const QString& dir, const std::string& arguments) {
    // The cd comes first, so relative names in the arguments, and stderr.txt too, land in `dir`.
    // The arguments are left unquoted for the shell to split, which lets a case pass an empty file
    // name as ''. An empty stdin keeps the program from waiting for an answer.
    std::string command =
        "cd '" + dir.toStdString() + "' && '" ZYNTREL_BATCH "' " + arguments + " </dev/null 2>stderr.txt";
    Outcome outcome{-1, "", ""};
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // Reads until the pipe's end before pclose, so a long output cannot fill the pipe and leave
    // the program blocked.
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.out.append(buffer, count);
    int status = pclose(pipe);
    // pclose returns a wait status, not an exit code. The shell hands on the code of its last
    // command, so exit code 3 of the program arrives here as 3.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile err(dir + "/stderr.txt");
    if (err.open(QIODevice::ReadOnly)) outcome.err = err.readAll().toStdString();
    return outcome;
}

// Splits at line ends and keeps empty lines as empty strings. Text after the last line end is
// dropped: "a\nb\n" gives two lines, "a\nb" only the first. A row therefore counts only when it
// was written to its end.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// What a run prints before the empty line that opens its cache block.
std::string TablePart(const std::string& out) { return out.substr(0, out.find("\n\n") + 1); }

// A file that cannot be opened reads as empty, the same as an empty file. WaitForProgress relies
// on this while the file may not exist yet; a test that needs the difference asks QFile::exists.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Serves as the expected first line, as the width that rows must have, and as the start of the
// wider heading with --mflops.
const std::string tableHeading = "   K  SP min ms  DP min ms";

// The reason, and where to find the whole usage: two lines, not the help.
TEST(BatchProgram, UsageErrorsSayWhyAndRunNothing) {
    // One folder serves all the cases, so a file left behind by any of them shows up in the checks
    // at the end of its turn.
    QTemporaryDir dir;
    const struct {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"", "no command given"},
        {"run --bogus", "Unknown option 'bogus'."},
        {"run --passes 13", "--passes 13: not a whole number from 1 to 12"},
        {"run --min 3", "--min 3: not a size of 1, 2, 4 ... 1024 K"},
        {"run --min 8 --max 4", "--min 8 lies above --max 4"},
        {"run --seconds 0", "--seconds 0: not a whole number of seconds above 0"},
        {"run --cpu 100000", "--cpu 100000: processor 100000 is not available"},
        {"run --json ''", "--json: the file name must have 1 to 255 characters"},
        {"table a.txt --csv ''", "--csv: the file name must have 1 to 255 characters"},
        {"run --bmp -", "--bmp -: an image is written to a file, not to standard output"},
        {"show a.txt --png -", "--png -: an image is written to a file, not to standard output"},
        {"run --json - --plot -", "--json - and --plot -: only one output can go to standard output"},
    };
    for (const auto& c : cases) {
        Outcome outcome = RunBatch(dir.path(), c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_TRUE(outcome.out.empty()) << c.arguments;
        // rfind with position 0 is a test for a prefix: the reason must open the output, and more
        // may follow it, such as the list of available processors.
        EXPECT_EQ(outcome.err.rfind(std::string("zyntrel-batch: ") + c.reason, 0), 0u) << outcome.err;
        std::vector<std::string> lines = Lines(outcome.err);
        ASSERT_EQ(lines.size(), 2u) << outcome.err;
        EXPECT_EQ(lines[1], "Try 'zyntrel-batch --help'.");
        // Zyntrel.txt is the default log name, so its absence shows that no run took place. A file
        // named "-" would mean that the dash was taken for a file name.
        EXPECT_FALSE(QFile::exists(dir.path() + "/Zyntrel.txt")) << c.arguments;
        EXPECT_FALSE(QFile::exists(dir.path() + "/-")) << c.arguments;
    }
}

TEST(BatchProgram, ShortRunLogsPrintsTheTableAndWritesJson) {
    QTemporaryDir dir;
    // The minimum stays at its default of 1K, so --max 2 leaves two sizes, 1K and 2K, and the run
    // is short.
    Outcome outcome = RunBatch(dir.path(), "run --passes 2 --max 2 --log runs.txt --json run.json");
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    // One heading, then the run's sizes only.
    std::vector<std::string> lines = Lines(TablePart(outcome.out));
    // Heading and two rows. TablePart keeps the line end of the last row, without which Lines
    // would drop it. If the empty line before the cache block were absent, npos + 1 would wrap to
    // 0 and the part would be empty, failing here.
    ASSERT_EQ(lines.size(), 3u) << outcome.out;
    EXPECT_EQ(lines[0], tableHeading);
    EXPECT_EQ(lines[1].substr(0, 4), "   1");
    EXPECT_EQ(lines[2].substr(0, 4), "   2");
    // The size takes 4 characters and each time 11, so heading and row both come to 4 + 11 + 11 =
    // 26.
    EXPECT_EQ(lines[1].size(), tableHeading.size()) << "figures right-aligned under their headings";
    EXPECT_TRUE(QByteArray::fromStdString(lines[2]).simplified().split(' ').size() == 3) << lines[2];

    QByteArray entry = ReadAll(dir.path() + "/runs.txt");
    EXPECT_TRUE(entry.startsWith("\n\n ####"));
    EXPECT_TRUE(entry.contains("     Zyntrel Test  Version 3.00 "));
    // The seconds were not given, so the entry shows the default of 15; the other figures come
    // from the command line.
    EXPECT_TRUE(entry.contains("  2 Passes Min 1 K Max 2 K Max Seconds 15\n"));
    EXPECT_FALSE(entry.contains("Checks SP")) << "no check lines below 1024K";
    // every x86-64 processor has SSE and SSE2, and the program installs their kernels
    EXPECT_TRUE(entry.contains("\n Size  Single Precision FFTs using SSE\n"));
    EXPECT_TRUE(entry.contains("\n Size  Double Precision FFTs using SSE2\n"));

    QByteArray text = ReadAll(dir.path() + "/run.json");
    QJsonObject document = QJsonDocument::fromJson(text).object();
    EXPECT_TRUE(document["completed"].toBool());
    EXPECT_EQ(document["settings"].toObject()["passes"].toInt(), 2);
    EXPECT_TRUE(document["settings"].toObject()["cpu"].isNull()) << "not pinned";
    QJsonArray sp = document["sp"].toArray();
    ASSERT_EQ(sp.size(), 2);
    EXPECT_EQ(sp[1].toObject()["sizeK"].toInt(), 2);
    EXPECT_EQ(sp[1].toObject()["passesMs"].toArray().size(), 2);
    EXPECT_GT(sp[1].toObject()["passesMs"].toArray()[0].toDouble(), 0.0);
    // The log has no check lines for this run, so neither has the document.
    EXPECT_TRUE(document["checks"].toObject()["sp"].isNull());
    EXPECT_TRUE(document["checks"].toObject()["dp"].isNull());
    // Times at the counter's resolution (nanoseconds): at most 6 decimals of
    // a millisecond, never a binary product's tail.
    QRegularExpression longDecimals("\"?[0-9]+\\.[0-9]{7,}");
    // Looks for seven or more decimals anywhere in the document: 0.214 passes, 0.21400000000000002
    // does not. One nanosecond is 0.000001 ms, which is where the limit of six comes from.
    EXPECT_FALSE(longDecimals.match(QString::fromLatin1(text)).hasMatch()) << text.constData();
}

// reader_one.txt's DP 4K has no time in its second pass: null in the
// document, never a time of 0; the size's minimum is of the passes timed.
TEST(BatchProgram, APassWithoutATimeIsNullInTheJson) {
    QTemporaryDir dir;
    // Works on a copy in the scratch folder, so the test data stays untouched and the command can
    // use a short relative name.
    ASSERT_TRUE(QFile::copy(ZYNTREL_TEST_DATA "/reader_one.txt", dir.path() + "/log.txt"));
    Outcome shown = RunBatch(dir.path(), "show log.txt --json -");
    ASSERT_EQ(shown.status, 0) << shown.err;
    QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(shown.out)).object();
    QJsonArray dp = document["dp"].toArray();
    ASSERT_EQ(dp.size(), 3) << shown.out;
    // The rows are in order of size, 1K, 2K and 4K, so index 2 is the 4K row; the size is checked
    // next in case that order changes.
    QJsonObject dp4 = dp[2].toObject();
    EXPECT_EQ(dp4["sizeK"].toInt(), 4);
    QJsonArray passes = dp4["passesMs"].toArray();
    ASSERT_EQ(passes.size(), 3);
    EXPECT_DOUBLE_EQ(passes[0].toDouble(), 1.52);
    EXPECT_TRUE(passes[1].isNull()) << shown.out;
    EXPECT_DOUBLE_EQ(passes[2].toDouble(), 1.49);
    // The smaller of 1.52 and 1.49. Had the untimed pass counted as 0, the minimum would be 0 and
    // the MFLOPS figure would divide by it.
    EXPECT_DOUBLE_EQ(dp4["minimumMs"].toDouble(), 1.49);
    for (const QJsonValue& pass : dp[1].toObject()["passesMs"].toArray()) EXPECT_GT(pass.toDouble(), 0.0);
}

// Per size, mflops is 5 n log2(n) over the minimum time of one transform in
// microseconds; the same figures appear in the stdout table with --mflops.
TEST(BatchProgram, MflopsInTheJsonAndWithTheOptionInTheTable) {
    QTemporaryDir dir;
    Outcome outcome = RunBatch(dir.path(), "run --passes 2 --min 4 --max 16 --log runs.txt --json run.json --mflops");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> lines = Lines(TablePart(outcome.out));
    ASSERT_EQ(lines.size(), 4u) << outcome.out;
    EXPECT_EQ(lines[0], tableHeading + "  SP MFLOPS  DP MFLOPS");

    QJsonObject document = QJsonDocument::fromJson(ReadAll(dir.path() + "/run.json")).object();
    for (const char* precision : {"sp", "dp"}) {
        QJsonArray rows = document[precision].toArray();
        ASSERT_EQ(rows.size(), 3);
        for (int r = 0; r < 3; r++) {
            QJsonObject row = rows[r].toObject();
            // The size is in units of 1024 points. For 4K, n is 4096 and log2(n) is 12, so the
            // work is 5 * 4096 * 12 = 245760; a minimum of 0.1 ms, or 100 microseconds, gives
            // 2457.6 MFLOPS.
            double n = 1024.0 * row["sizeK"].toInt();
            double expected = 5 * n * std::log2(n) / (row["minimumMs"].toDouble() * 1000);
            // The 0.05 leaves room for a figure rounded to one decimal, and the relative part for
            // floating-point error on large figures.
            EXPECT_NEAR(row["mflops"].toDouble(), expected, 0.05 + 1e-9 * expected) << precision << r;
            // the table's column shows the same figure
            QList<QByteArray> fields = QByteArray::fromStdString(lines[1 + r]).simplified().split(' ');
            ASSERT_EQ(fields.size(), 5) << lines[1 + r];
            // After the padding is collapsed the fields are size, SP time, DP time, SP MFLOPS and
            // DP MFLOPS, hence index 3 or 4. The comparison is exact, so table and document must
            // round the figure alike.
            EXPECT_EQ(fields[std::string(precision) == "sp" ? 3 : 4].toDouble(), row["mflops"].toDouble());
        }
    }
}

TEST(BatchProgram, CheckLinesOfARunTo1024KAndTheProcessorPinned) {
    QTemporaryDir dir;
    // The default maximum is 1024K, so this run has that one size, the one whose results the check
    // lines report. A single pass keeps it short.
    Outcome outcome = RunBatch(dir.path(), "run --passes 1 --min 1024 --log runs.txt --json run.json --cpu 0");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    QJsonObject document = QJsonDocument::fromJson(ReadAll(dir.path() + "/run.json")).object();
    // A pinned run stores the processor's number, and 0 is a real number here, not the null of a
    // run that was not pinned.
    EXPECT_EQ(document["settings"].toObject()["cpu"], QJsonValue(0));
    QByteArray log = ReadAll(dir.path() + "/runs.txt");
    for (const char* precision : {"sp", "dp"}) {
        QString line = document["checks"].toObject()[precision].toString();
        EXPECT_TRUE(line.startsWith(QString("Checks %1 ").arg(QString(precision).toUpper()))) << qPrintable(line);
        // The document holds the line without the log's leading space and line end; adding both
        // back must give the logged line exactly.
        EXPECT_TRUE(log.contains(" " + line.toLatin1() + "\n")) << "as logged";
    }
}

TEST(BatchProgram, UnwritableLogGivesStatusOneAndStillTheTable) {
    QTemporaryDir dir;
    // The folder "missing" does not exist and the program is not expected to create it, so opening
    // the log fails whatever rights the user has.
    Outcome outcome = RunBatch(dir.path(), "run --passes 1 --max 1 --log missing/runs.txt --json run.json");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(Contains(outcome.err, "missing/runs.txt: Cannot open log file")) << outcome.err;
    // Heading and the 1K row: a log that cannot be written does not cost the user the measured
    // figures.
    EXPECT_EQ(Lines(TablePart(outcome.out)).size(), 2u);
}

// Status 3: the command's work is done (the entry written, the table shown),
// an export was not.
TEST(BatchProgram, AFailedExportAfterTheEntryGivesStatusThree) {
    QTemporaryDir dir;
    Outcome json = RunBatch(dir.path(), "run --passes 1 --max 1 --log runs.txt --json missing/run.json");
    EXPECT_EQ(json.status, 3);
    EXPECT_TRUE(Contains(json.err, "missing/run.json: Cannot write JSON file")) << json.err;
    EXPECT_TRUE(ReadAll(dir.path() + "/runs.txt").contains("End FFT Test")) << "the entry was written";

    // This run also adds the second entry to runs.txt, which the compare below names as
    // runs.txt:2. Removing it or moving it after that line would turn the expected 3 into a 1.
    Outcome image = RunBatch(dir.path(), "run --passes 1 --max 1 --log runs.txt --bmp missing/graph.bmp");
    EXPECT_EQ(image.status, 3) << image.err;
    EXPECT_EQ(RunBatch(dir.path(), "show runs.txt --png missing/graph.png").status, 3);
    EXPECT_EQ(RunBatch(dir.path(), "compare runs.txt runs.txt:2 --bmp missing/graph.bmp").status, 3);
    // The counterpart: the same command with a name that can be written gives 0, so the 3 above
    // comes from the export alone.
    EXPECT_EQ(RunBatch(dir.path(), "show runs.txt --png graph.png").status, 0);
}

// Two logged runs of either edition, shown and compared again.
TEST(BatchProgram, EntriesOfEitherEditionAreShownAndCompared) {
    QTemporaryDir dir;
    // The order of these two runs fixes the entry numbers used below: entry 1 is the default
    // edition with sizes up to 4K, entry 2 is edition 2 with sizes up to 8K.
    ASSERT_EQ(RunBatch(dir.path(), "run --passes 1 --max 4 --log runs.txt").status, 0);
    ASSERT_EQ(RunBatch(dir.path(), "run --passes 2 --max 8 --log runs.txt --edition 2").status, 0);
    QByteArray log = ReadAll(dir.path() + "/runs.txt");
    EXPECT_TRUE(log.contains("     Zyntrel Test  Version 2.00 "));
    EXPECT_TRUE(log.contains(" By Kel Marrowdene via Orvin Pellam's code and new optimisation\n"));
    EXPECT_TRUE(log.contains("\n Size  Single Precision FFTs\n")) << "version 2 headings name no instruction set";

    Outcome shown = RunBatch(dir.path(), "show runs.txt --entry 2 --bmp shown.bmp");
    ASSERT_EQ(shown.status, 0) << shown.err;
    std::vector<std::string> rows = Lines(shown.out);
    // Heading and the four sizes 1K, 2K, 4K and 8K. Entry 1 would give only four lines, so the
    // count also shows that --entry 2 was obeyed.
    ASSERT_EQ(rows.size(), 5u) << shown.out;
    EXPECT_EQ(rows[4].substr(0, 4), "   8") << "entry 2 measured 8K";
    EXPECT_EQ(ReadAll(dir.path() + "/shown.bmp").size(), 137262);

    // With the same entry on both sides each ratio is exactly 1.00, so the text can be compared
    // although the times differ from run to run.
    Outcome compared = RunBatch(dir.path(), "compare runs.txt:2 runs.txt:2 --report");
    ASSERT_EQ(compared.status, 0) << compared.err;
    rows = Lines(compared.out);
    ASSERT_EQ(rows.size(), 5u) << compared.out;
    EXPECT_EQ(rows[0], "   K     SP B/A     DP B/A");
    EXPECT_EQ(rows[1], "   1       1.00       1.00") << "an entry against itself";
    QByteArray report = ReadAll(dir.path() + "/Compare2.txt");
    EXPECT_TRUE(report.contains(" Comparison of RAM Burst Speed Tuned Version 2 Results\n"));

    // A bare name takes entry 1, which stops at 4K, against entry 2. The table still lists the
    // sizes of both, so 8K gets a row with N/A in place of a ratio.
    compared = RunBatch(dir.path(), "compare runs.txt runs.txt:2");
    ASSERT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(Lines(compared.out)[4], "   8        N/A        N/A") << "8K was measured in B only";
}

TEST(BatchProgram, MissingLogOrEntryGivesStatusOne) {
    QTemporaryDir dir;
    Outcome missing = RunBatch(dir.path(), "show none.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "none.txt: Cannot open graph log file (No such file or directory)\n")
        << "one line, naming the file given and why";
    EXPECT_TRUE(missing.out.empty());

    // Exactly one entry is logged, so asking for entry 2 goes one past the end and the message can
    // name the count.
    ASSERT_EQ(RunBatch(dir.path(), "run --passes 1 --max 1 --log runs.txt").status, 0);
    Outcome beyond = RunBatch(dir.path(), "show runs.txt --entry 2");
    EXPECT_EQ(beyond.status, 1);
    EXPECT_EQ(beyond.err, "runs.txt: Entry 2 not found (the log has 1)\n");
    // The first log is good here, so the failure comes from the second one: both sides must load.
    EXPECT_EQ(RunBatch(dir.path(), "compare runs.txt none.txt").status, 1);
}

// reader_abandoned.txt: header 1 has no table, entry 2 loads, header 3 loses
// its double precision table. Numbers are header numbers; the picture saved
// is always that of the table printed.
TEST(BatchProgram, EntryNumbersNeverDisagreeWithThePicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(ZYNTREL_TEST_DATA "/reader_abandoned.txt", dir.path() + "/log.txt"));
    const std::string log = "log.txt";
    Outcome first = RunBatch(dir.path(), "show " + log + " --png first.png");
    ASSERT_EQ(first.status, 0) << first.err;
    // Skipping to a later entry is told on stderr while the status stays 0, so a script gets its
    // table and a person learns which entry it is.
    EXPECT_EQ(first.err, "log.txt: Entry 1 has no readable table; entry 2 shown\n");
    std::vector<std::string> rows = Lines(first.out);
    ASSERT_EQ(rows.size(), 3u) << first.out;
    EXPECT_EQ(rows[1], "   1      0.220      0.309");
    ASSERT_EQ(RunBatch(dir.path(), "show " + log + " --entry 2 --png second.png").status, 0);
    // Equal bytes show that the picture of the bare command is the one of entry 2, the entry its
    // message names, and not that of entry 1.
    EXPECT_EQ(ReadAll(dir.path() + "/first.png"), ReadAll(dir.path() + "/second.png"));

    // Entries 1 and 3 have headers but no complete tables, while 4 lies past the last header; the
    // two situations get different messages. An entry asked for by number is refused, never
    // replaced by the next one that loads.
    const struct {
        const char* arguments;
        const char* message;
    } refused[] = {
        {" --entry 1", "log.txt: Entry 1 has no readable table\n"},
        {" --entry 3", "log.txt: Entry 3 has no readable table\n"},
        {" --entry 4", "log.txt: Entry 4 not found (the log has 3)\n"},
    };
    for (const auto& c : refused) {
        Outcome outcome = RunBatch(dir.path(), "show " + log + c.arguments + " --png refused.png");
        EXPECT_EQ(outcome.status, 1) << c.arguments;
        EXPECT_EQ(outcome.err, c.message);
        EXPECT_TRUE(outcome.out.empty()) << c.arguments;
        EXPECT_FALSE(QFile::exists(dir.path() + "/refused.png")) << "no picture without its table";
    }

    // compare: a bare LOG is the first entry that loads, LOG:N that header.
    Outcome compared = RunBatch(dir.path(), "compare log.txt log.txt:2");
    ASSERT_EQ(compared.status, 0) << compared.err;
    // The bare name falls through to entry 2, so both sides are the same entry and the ratio is
    // 1.00.
    EXPECT_EQ(Lines(compared.out)[1], "   1       1.00       1.00");
    Outcome abandoned = RunBatch(dir.path(), "compare log.txt log.txt:3 --png c.png");
    EXPECT_EQ(abandoned.status, 1);
    EXPECT_TRUE(Contains(abandoned.err, "log.txt: Entry 3 has no readable table\n")) << abandoned.err;
    EXPECT_FALSE(QFile::exists(dir.path() + "/c.png"));
}

// A default run of 12 passes in `dir`, started with stdin on `input` (a
// terminal or /dev/null); SIGINT held back at the start when `holdInterrupt`.
pid_t StartRun(const QString& dir, int input, bool holdInterrupt, std::vector<std::string> extra = {}) {
    // Full paths, because this start does not change the folder as RunBatch does. --yes settles
    // the question about a long run in advance, and 12 passes, the most that --passes accepts,
    // leave time to interrupt. The caller must reap the returned process.
    std::vector<std::string> arguments = {"run", "--log", (dir + "/runs.txt").toStdString(), "--yes", "--passes", "12"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return SpawnBatch(arguments, input, (dir + "/out.txt").toStdString(), (dir + "/err.txt").toStdString(),
                      holdInterrupt);
}

// Waits for the first progress line on stderr: the run's steps have begun.
void WaitForProgress(const QString& dir) {
    // Looks every 10 ms for up to 20000 ms of sleeping, and returns in either case. It reports no
    // timeout, so a run that never started shows up only in the caller's later checks.
    for (int waited = 0; waited < 20000 && !ReadAll(dir + "/err.txt").contains(" pass "); waited += 10)
        usleep(10 * 1000);
}

// Blocks until the process ends and reaps it, so call it once for each process. Death by a signal
// gives -1, which means an expected 130 proves that the program caught the interrupt and left by
// its own exit.
int ExitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exports of a run, each named as an option and as the file it writes.
const char* const exportOptions[][2] = {
    {"--json", "run.json"}, {"--bmp", "graph.bmp"}, {"--png", "graph.png"}, {"--plot", "plot.svg"}};

// Turns the pairs into an argument list with full paths, for example "--json" followed by the
// folder's run.json. StartRun passes them on without a shell, so no quoting is needed.
std::vector<std::string> ExportArguments(const QString& dir) {
    std::vector<std::string> arguments;
    for (const auto& option : exportOptions) {
        arguments.push_back(option[0]);
        arguments.push_back((dir + "/" + option[1]).toStdString());
    }
    return arguments;
}

// A cancelled run's last lines on stderr: the progress line that says where
// it stopped, then each export not written, in the order of writing.
void ExpectCancelledLines(const QString& dir) {
    std::vector<std::string> err = Lines(ReadAll(dir + "/err.txt").toStdString());
    const size_t exports = std::size(exportOptions);
    // Guards the unsigned subtraction below: with four exports there must be at least five lines,
    // or the index would wrap. A failure here leaves only this helper, not the calling test.
    ASSERT_GT(err.size(), exports) << ReadAll(dir + "/err.txt").toStdString();
    // Counted from the end, since the number of progress lines before it varies. With 10 lines and
    // four exports the progress line is index 5 and the exports are 6 to 9.
    const std::string& progress = err[err.size() - exports - 1];
    EXPECT_TRUE(QRegularExpression("^[SD]P [0-9]+K pass [0-9]+/12 cancelled ")
                    .match(QString::fromStdString(progress))
                    .hasMatch())
        << progress;
    for (size_t k = 0; k < exports; k++)
        EXPECT_EQ(err[err.size() - exports + k],
                  (dir + "/" + exportOptions[k][1]).toStdString() + ": Not written (run cancelled)");
}

// No entry, and no export either: the files of those names stay as they were.
TEST(BatchProgram, CtrlCEndsTheRunWithoutLogEntry) {
    QTemporaryDir dir;
    // Puts a file with known content under each export's name, so the test can tell "left alone"
    // from "emptied" or "replaced". Each QFile closes at the end of its turn, so the content is on
    // disk before the program starts.
    for (const auto& option : exportOptions) {
        QFile earlier(dir.path() + "/" + option[1]);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray("an earlier run's ") + option[1]);
    }
    int input = open("/dev/null", O_RDONLY);
    pid_t pid = StartRun(dir.path(), input, false, ExportArguments(dir.path()));
    close(input);
    ASSERT_GT(pid, 0);
    // Without this wait the signal could arrive during start-up, and there would be neither a
    // table nor the cancelled progress line to check.
    WaitForProgress(dir.path());
    kill(pid, SIGINT);
    EXPECT_EQ(ExitStatus(pid), 130);
    EXPECT_FALSE(QFile::exists(dir.path() + "/runs.txt"));
    // Heading and the 11 sizes from 1K to 1024K: a cancelled run prints rows also for the sizes it
    // did not reach.
    EXPECT_EQ(Lines(TablePart(ReadAll(dir.path() + "/out.txt").toStdString())).size(), 12u)
        << "the table is still printed";
    for (const auto& option : exportOptions)
        EXPECT_EQ(ReadAll(dir.path() + "/" + option[1]), QByteArray("an earlier run's ") + option[1]);
    ExpectCancelledLines(dir.path());
}

// A Ctrl-C at the very start is never consumed by start-up: held back until
// the program's first moment, or sent during its start-up, it ends the run.
TEST(BatchProgram, CtrlCCountsFromTheFirstMoment) {
    // -1 starts the program with SIGINT held back, 0 sends it straight after the start, and the
    // rest are delays in milliseconds that spread over start-up.
    for (int delayMs : {-1, 0, 10, 30, 60, 100}) {
        QTemporaryDir dir;
        int input = open("/dev/null", O_RDONLY);
        pid_t pid = StartRun(dir.path(), input, delayMs < 0);
        close(input);
        ASSERT_GT(pid, 0);
        if (delayMs > 0) usleep(delayMs * 1000);
        kill(pid, SIGINT);
        // Waits here without ExitStatus, which would turn death by a signal into -1; this test
        // must tell that from an exit with 130.
        int status = 0;
        waitpid(pid, &status, 0);
        // Before main runs, the default action ends the process: fine too.
        bool ended =
            (WIFEXITED(status) && WEXITSTATUS(status) == 130) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
        EXPECT_TRUE(ended) << delayMs << " ms: status " << status;
        // While the signal is held back its default action cannot end the process. It stays
        // pending until the program lets it through, so only an exit with 130 is accepted in this
        // case.
        if (delayMs < 0) {
            EXPECT_TRUE(WIFEXITED(status)) << "held back, it reaches the handler";
        }
        EXPECT_FALSE(QFile::exists(dir.path() + "/runs.txt")) << delayMs << " ms";
    }
}

// The keyboard side of the pseudo-terminal: bytes written here reach the program's stdin as typed
// keys. It is -1 until openpty sets it.
int terminalMaster = -1;

TEST(BatchProgram, OnlyALoneEscOnTheTerminalEndsTheRun) {
    QTemporaryDir dir;
    int slave = -1;
    ASSERT_EQ(openpty(&terminalMaster, &slave, nullptr, nullptr, nullptr), 0);
    pid_t pid = StartRun(dir.path(), slave, false, ExportArguments(dir.path()));
    ASSERT_GT(pid, 0);
    WaitForProgress(dir.path());
    // Arrows, Home, F1, F5, Alt+x and plain keys: none of them is Esc.
    for (const char* keys : {"\x1b[A", "\x1b[B\x1b[D", "\x1b[H", "\x1bOP", "\x1b[15~", "\x1bx", "q\r"}) {
        // Each sequence goes out in a single write, so the bytes after the first Esc are there
        // together with it, as a terminal sends them. The checked length makes sure that none was
        // cut short.
        ASSERT_EQ(write(terminalMaster, keys, strlen(keys)), static_cast<ssize_t>(strlen(keys)));
        usleep(30 * 1000);
    }
    // Gives a program that mistook one of the keys for Esc time to stop, so that the next check
    // would notice it.
    usleep(200 * 1000);
    int status = 0;
    // With WNOHANG a result of 0 means that the process still runs. It is then not reaped, so
    // ExitStatus can wait for it below.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "still running after the other keys";
    ASSERT_EQ(write(terminalMaster, "\x1b", 1), 1);
    EXPECT_EQ(ExitStatus(pid), 130);
    close(slave);
    close(terminalMaster);
    EXPECT_FALSE(QFile::exists(dir.path() + "/runs.txt"));
    // No files were put under these names beforehand, so here a cancelled run must not have
    // created them, not even empty.
    for (const auto& option : exportOptions) EXPECT_FALSE(QFile::exists(dir.path() + "/" + option[1])) << option[1];
    ExpectCancelledLines(dir.path());
}

// --cpu keeps the run on that processor.
TEST(BatchProgram, CpuOptionPinsTheRun) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int last = -1;
    // Ends with the highest processor the test itself may use, for example 3 when 0 to 3 are
    // allowed. The program inherits this mask, so --cpu will accept the number.
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
        if (CPU_ISSET(cpu, &allowed)) last = cpu;
    QTemporaryDir dir;
    int input = open("/dev/null", O_RDONLY);
    pid_t pid = StartRun(dir.path(), input, false, {"--cpu", std::to_string(last)});
    close(input);
    ASSERT_GT(pid, 0);
    WaitForProgress(dir.path());
    // Must be read while the process lives, after the first progress line and before the signal:
    // its /proc entry is gone once it has been reaped.
    QByteArray status = ReadAll(QString("/proc/%1/status").arg(pid));
    kill(pid, SIGINT);
    EXPECT_EQ(ExitStatus(pid), 130);
    // The tab before and the line end after make the match exact: for processor 3 neither "0-3"
    // nor "3,5" nor "31" would pass.
    EXPECT_TRUE(status.contains("Cpus_allowed_list:\t" + QByteArray::number(last) + "\n")) << status.constData();
}

}  // namespace
