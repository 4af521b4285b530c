// tests/app/batch_cache_program_test.cpp: zyntrel-batch's cache block, JSON, plot, table command and probe as a process.
#include <gtest/gtest.h>

#include <sched.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/csv_records.h"

namespace {

// The macro must expand to a string literal, because it is joined to the next literal at compile
// time. Batch starts the program in a temporary directory, so a relative path here would be looked
// up there and not found.
const QString threeEntries = ZYNTREL_TEST_DATA "/table_three.txt";

// Result of one call of Batch. A status of -1 with both texts empty means the program did not
// start, ran past the time limit or ended by a signal; a normal exit replaces it with the exit
// code.
struct Finished {
    int status = -1;
    QString out;
    QString err;
};

// Runs zyntrel-batch with dir as its working directory and waits for it, so that relative names in
// the arguments, such as "fleet.csv", land in the caller's temporary directory. It asserts nothing
// itself: callers check status first and print err when it is not what they expect.
Finished Batch(const QString& dir, const QStringList& arguments) {
    static int argc = 1;
    static char name[] = "batch_cache_program_test";
    static char* argv[] = {name, nullptr};
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
    // static like the application itself. A process may hold only one such object; the static
    // builds it on the first call and later calls reuse it.
    static QCoreApplication app(argc, argv);
    QProcess process;
    process.setWorkingDirectory(dir);
    // With the null device as input, a read from stdin ends at once instead of holding the test
    // until its timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(ZYNTREL_BATCH, arguments);
    Finished finished;
    // The limit is two minutes. On the early return the QProcess destructor kills a child that is
    // still running, so none outlives the test. The exit status is tested before the exit code
    // because the code means nothing after a crash.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return finished;
    finished.status = process.exitCode();
    finished.out = QString::fromUtf8(process.readAllStandardOutput());
    finished.err = QString::fromUtf8(process.readAllStandardError());
    return finished;
}

// Returns an empty array when the file cannot be opened, the same as for an empty file. JSON
// parsed from it is then an empty object, so a report that was not written shows up as failed
// comparisons of its values.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The three entries of table_three.txt, as read by hand: minimum ms of a
// size over its K.
struct ExpectedEntry {
    // Counted from 1 within the log, so the entry in element r of the array below is r + 1.
    int entry;
    const char* version;
    const char* start;
    const char* system;
    const char* processor;
    const char* memoryKB;
    // Text, not a number, since the damaged entry must leave this column empty.
    const char* passes;
    std::vector<std::pair<const char*, double>> minima;  // the columns with a value
    const char* note;
};
// Example of a minimum: entry 1 has 0.640 ms at SP 2K, so the sp2K column must hold 0.320. Entry 2
// has no minima, so all of its size columns must be empty. Entry 3 starts at 4K and lacks dp16K,
// which its note accounts for. The commas and quotes in the system texts make the CSV depend on
// correct quoting.
const ExpectedEntry expectedEntries[] = {
    {1,
     "3.00",
     "Wed May  7 14:00:01 2003",
     "Linux Version 6.1, build 0, \"lab\" box",
     "CPU AuthenticAMD, Features Code 0383FBFF, Model Code 00000662, 1200 MHz",
     "261616",
     "2",
     {{"sp1K", 0.290}, {"sp2K", 0.640 / 2}, {"dp1K", 0.390}, {"dp2K", 0.790 / 2}},
     ""},
    {2,
     "3.00",
     "Thu May  8 09:00:00 2003",
     "Windows NT Version 5.1, build 2600, Service Pack 1",
     "CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, 1000 MHz",
     "523744",
     "",
     {},
     "no readable table"},
    {3,
     "2.00",
     "Fri May  9 17:45:30 2003",
     "Windows 98 Version 4.10, build 2222, A",
     "CPU GenuineIntel, Features Code 0183F9FF, Model Code 00000673, 450 MHz",
     "130544",
     "1",
     {{"sp4K", 1.52 / 4}, {"sp8K", 3.05 / 8}, {"sp16K", 7.20 / 16}, {"dp4K", 2.05 / 4}, {"dp8K", 4.10 / 8}},
     "no time for DP 16K"},
};

// Checks the export field by field against expectedEntries, then the printed table more loosely.
// The damaged second entry must keep its row, with a note in place of figures, and must not turn
// the exit status into a failure.
TEST(BatchTable, CsvHoldsEveryEntryOfTheLogTheDamagedOneNoted) {
    QTemporaryDir dir;
    Finished table = Batch(dir.path(), {"table", threeEntries, "--csv", "fleet.csv"});
    ASSERT_EQ(table.status, 0) << qPrintable(table.err);

    QList<QStringList> records;
    ASSERT_TRUE(ParseCsv(ReadAll(dir.filePath("fleet.csv")), &records)) << "not RFC 4180";
    // One heading and three entries. This is an assertion that stops the test, because the loop
    // below indexes records 1 to 3.
    ASSERT_EQ(records.size(), 4);
    const QStringList& header = records[0];
    QStringList sizes;
    // Doubling from 1 to 1024 gives 11 sizes for each precision, so 22 columns from sp1K to
    // dp1024K, all sp before all dp. The names are spelled as in the minima, which lets the loop
    // below look them up.
    for (const char* p : {"sp", "dp"})
        for (int k = 1; k <= 1024; k *= 2) sizes << QString("%1%2K").arg(p).arg(k);
    EXPECT_EQ(header, QStringList({"file", "entry", "version", "start", "system", "processor", "memoryKB", "passes"}) +
                          sizes + QStringList{"note"});
    for (int r = 0; r < 3; r++) {
        const ExpectedEntry& e = expectedEntries[r];
        const QStringList& row = records[r + 1];
        ASSERT_EQ(row.size(), header.size()) << "row " << r + 1;
        // Finds a field by its column heading, so the checks do not depend on column positions.
        // The row has been shown to be as long as the header, so an index found in the header is
        // valid in the row.
        auto field = [&](const char* name) { return row[header.indexOf(name)]; };
        EXPECT_EQ(field("file"), threeEntries);
        EXPECT_EQ(field("entry"), QString::number(e.entry));
        EXPECT_EQ(field("version"), e.version);
        EXPECT_EQ(field("start"), e.start);
        EXPECT_EQ(field("system"), e.system);
        EXPECT_EQ(field("processor"), e.processor);
        EXPECT_EQ(field("memoryKB"), e.memoryKB);
        EXPECT_EQ(field("passes"), e.passes);
        EXPECT_EQ(field("note"), e.note);
        for (const QString& size : sizes) {
            auto value = std::find_if(e.minima.begin(), e.minima.end(), [&](const auto& m) { return size == m.first; });
            // A size without a time must give an empty field; a 0 there would read as a measured
            // time.
            if (value == e.minima.end()) {
                EXPECT_EQ(field(qPrintable(size)), "") << "entry " << e.entry << " " << qPrintable(size);
                continue;
            }
            bool ok = false;
            EXPECT_DOUBLE_EQ(field(qPrintable(size)).toDouble(&ok), value->second) << qPrintable(size);
            EXPECT_TRUE(ok);
        }
    }

    // stdout: the same rows, one line each under a heading line.
    QStringList lines = table.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << qPrintable(table.out);
    EXPECT_TRUE(lines[0].startsWith("file ")) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[2].endsWith("no readable table")) << qPrintable(lines[2]);
    EXPECT_TRUE(lines[3].contains("Windows 98 Version 4.10"));
}

// Fixes the exit statuses of the table command: 0 when rows were read, 1 when a log could not be
// opened or held no entry, 3 when only the CSV export failed. A failure with one log must not
// suppress the rows of another.
TEST(BatchTable, ManyLogsAndTheirFailures) {
    QTemporaryDir dir;
    Finished two = Batch(dir.path(), {"table", threeEntries, ZYNTREL_TEST_DATA "/reader_one.txt"});
    EXPECT_EQ(two.status, 0) << qPrintable(two.err);
    EXPECT_EQ(two.out.split('\n', Qt::SkipEmptyParts).size(), 5) << "a heading, three rows and one";

    Finished missing = Batch(dir.path(), {"table", "none.txt", threeEntries});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("none.txt: Cannot open graph log file")) << qPrintable(missing.err);
    EXPECT_EQ(missing.out.split('\n', Qt::SkipEmptyParts).size(), 4) << "the readable log's rows still come";

    Finished empty = Batch(dir.path(), {"table", ZYNTREL_TEST_DATA "/reader_no_header.txt"});
    EXPECT_EQ(empty.status, 1) << "no entry at all";

    // The table and the CSV share one stream here. The text looked for is the start of entry 2's
    // record, right after the CRLF that ends the record before it; the path stands unquoted, which
    // holds while it contains no comma or quote.
    Finished piped = Batch(dir.path(), {"table", threeEntries, "--csv", "/dev/stdout"});
    EXPECT_EQ(piped.status, 0) << qPrintable(piped.err);
    EXPECT_TRUE(piped.out.contains("\r\n" + threeEntries + ",2,3.00,")) << "CSV through a pipe";

    // The directory "missing" does not exist in the fresh temporary directory, so the CSV file
    // cannot be created.
    Finished unwritable = Batch(dir.path(), {"table", threeEntries, "--csv", "missing/fleet.csv"});
    EXPECT_EQ(unwritable.status, 3) << "the table printed, its export failed";
    EXPECT_TRUE(unwritable.err.contains("missing/fleet.csv: Cannot write CSV file")) << qPrintable(unwritable.err);
}

TEST(BatchTable, UsageErrors) {
    QTemporaryDir dir;
    // Each case is a command line to be refused: no log named, an option or file type the command
    // does not take, or an output that collides with another file. The log given as its own --json
    // target would be overwritten if accepted, and "a.svg" and "./a.svg" are one file under two
    // spellings.
    const QStringList cases[] = {
        {"table"},
        {"table", threeEntries, "--bmp", "a.bmp"},
        {"table", threeEntries, "--plot", "a.svg"},
        {"run", "--csv", "a.csv"},
        {"run", "--plot", "a.gif"},
        {"show", threeEntries, "--csv", "a.csv"},
        {"show", threeEntries, "--json", threeEntries},
        {"show", threeEntries, "--plot", "a.svg", "--json", "./a.svg"},
        {"compare", threeEntries, threeEntries, "--caches"},
    };
    for (const QStringList& arguments : cases) {
        Finished usage = Batch(dir.path(), arguments);
        EXPECT_EQ(usage.status, 2) << qPrintable(arguments.join(' '));
        // Status 2 comes with nothing on stdout, so the arguments are refused before a report is
        // printed.
        EXPECT_TRUE(usage.out.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("Zyntrel.txt")));
}

// The last processor this test may run on: --cpu pins the run there, and
// the caches reported are that processor's.
int LastAllowedProcessor() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    int last = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
        if (CPU_ISSET(cpu, &set)) last = cpu;
    return last;
}

// The block after the table of a run read against the probe of its
// processor, the same figures in the JSON, and a plot.
TEST(BatchCacheBlock, RunPrintsItAndWritesItsFigures) {
    QTemporaryDir dir;
    const int cpu = LastAllowedProcessor();
    // A maximum of 4 leaves the sizes 1K, 2K and 4K, the ones the drop pattern below admits. Three
    // passes are enough for drops to be judged, unlike the single pass of the second run.
    Finished run = Batch(dir.path(), {"run", "--passes", "3", "--max", "4", "--log", "runs.txt", "--json", "run.json",
                                      "--plot", "steps.svg", "--cpu", QString::number(cpu)});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QString("probe of processor %1 ").arg(cpu))) << qPrintable(run.err);
    // indexOf gives -1 when the heading is missing, which the assertion catches. The newline in
    // the search ties the match to the start of a line, and block + 1 skips it, so lines[0] is the
    // heading itself and lines[1] the probe line.
    qsizetype block = run.out.indexOf(QString("\nCaches of processor %1: ").arg(cpu));
    ASSERT_GT(block, 0) << qPrintable(run.out);
    QStringList lines = run.out.mid(block + 1).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(QRegularExpression(QString("^Probe of processor %1 \\([0-9]+ [KM]B pages.*, "
                                                             "[0-9.]+ s\\): each level's edge")
                                                         .arg(cpu))))
        << qPrintable(lines[1]);
    // The position of this heading divides the block: level lines stand between the probe line and
    // it, drop lines after it. It must exceed 1 because the first two lines are already taken.
    qsizetype drops = lines.indexOf(QRegularExpression("^Drops in MFLOPS \\(10% or more, .*:( none)?$"));
    ASSERT_GT(drops, 1) << qPrintable(run.out);
    // One line per data cache level, each with its nominal size, its edge and what this run reached in it.
    for (qsizetype k = 2; k < drops; k++)
        EXPECT_TRUE(lines[k].contains(QRegularExpression(
            "^  (L[0-9] [0-9.]+ [KM]B(, shared by [0-9]+ processors)?, edge (at [0-9.]+( [KM]B)?-[0-9.]+ [KM]B|not "
            "found).*: this run('s plateau| measured no size in it)|A step at .* that no reported cache explains$)")))
            << qPrintable(lines[k]);
    // Runs to the end of the output, so nothing but drop lines may follow the heading. If the
    // heading ends in "none" there are no lines left and the loop checks nothing.
    for (qsizetype k = drops + 1; k < lines.size(); k++)
        EXPECT_TRUE(
            lines[k].contains(QRegularExpression("^  [SD]P [124]K: [0-9.]+ -> [0-9.]+ MFLOPS, [0-9.]+% lower "
                                                 "\\(working set [0-9]+ KB\\): "
                                                 "(cache, leaves L[0-9]|driver|precision|unexplained)")))
            << qPrintable(lines[k]);

    QJsonObject document = QJsonDocument::fromJson(ReadAll(dir.filePath("run.json"))).object();
    EXPECT_EQ(document["formatVersion"].toInt(), 3);
    EXPECT_EQ(document["cacheProcessor"].toInt(), cpu);
    EXPECT_EQ(document["cachesOf"].toString(), "the run's machine");
    QJsonObject probe = document["probe"].toObject();
    EXPECT_EQ(probe["cpu"].toInt(), cpu);
    EXPECT_GE(probe["pageBytes"].toInteger(), 4096);
    EXPECT_FALSE(probe["points"].toArray().isEmpty());
    // The probe lists data and unified caches only, in the order of the report's caches.
    // dataCaches therefore advances only past caches that are not instruction caches: with L1
    // Data, L1 Instruction and L2, the L2 entry is compared with levels[1].
    QJsonArray levels = probe["levels"].toArray();
    qsizetype dataCaches = 0;
    for (const QJsonValue& cache : document["caches"].toArray()) {
        QJsonObject entry = cache.toObject();
        // contains comes before the lookups of this key, because operator[] on a non-const
        // QJsonObject inserts a missing key as null and would make the test true.
        EXPECT_EQ(entry.contains("effectiveBytes"), entry["type"] != "Instruction") << "data and unified caches only";
        if (entry["type"] == "Instruction") continue;
        // A level may lack an SP plateau only when its effectiveBytes is null.
        EXPECT_TRUE(entry["plateauMflops"].toObject()["sp"].isDouble() || entry["effectiveBytes"].isNull());
        ASSERT_LT(dataCaches, levels.size());
        EXPECT_EQ(entry["edgeBytes"], levels[dataCaches++].toObject()["edgeBytes"]) << "the probe's edge";
    }
    EXPECT_EQ(dataCaches, levels.size());
    QJsonObject dp1 = document["dp"].toArray()[0].toObject();
    EXPECT_EQ(dp1["workingSetBytes"].toInteger(), 28 * 1024);
    EXPECT_TRUE(dp1["level"].isString() || document["caches"].toArray().isEmpty());
    // The spread of the same times as passesMs.
    QJsonArray passes = dp1["passesMs"].toArray();
    ASSERT_EQ(passes.size(), 3);
    std::vector<double> sorted;
    for (const QJsonValue& pass : passes) sorted.push_back(pass.toDouble());
    std::sort(sorted.begin(), sorted.end());
    // The spread is the second fastest time over the fastest, less one; the slowest pass has no
    // part in it. Times of 0.42, 0.40 and 0.50 ms give 0.42 / 0.40 - 1 = 0.05. The times are
    // sorted first because passesMs need not be in order of size.
    EXPECT_NEAR(dp1["spread"].toDouble(), sorted[1] / sorted[0] - 1, 1e-4);
    EXPECT_TRUE(document["stepsUnjudged"].isNull()) << "three passes";
    for (const QJsonValue& step : document["steps"].toArray()) {
        QJsonObject drop = step.toObject();
        // QJsonObject::keys returns the names sorted, hence the alphabetical list. It is taken
        // before the lookups below, since looking up a missing name would add it. A quiet run may
        // have no steps, so these checks apply to whatever is listed.
        EXPECT_EQ(QStringList(drop.keys()), QStringList({"cause", "fallPercent", "inside", "mflopsAfter",
                                                         "mflopsBefore", "outgrown", "precision", "sizeK"}));
        EXPECT_GE(drop["fallPercent"].toDouble(), 10.0);
        EXPECT_EQ(drop["outgrown"].isNull(), drop["cause"] != "cache");
    }
    QJsonObject noise = document["noise"].toObject();
    EXPECT_TRUE(noise["disturbed"].isBool());
    // The default of -1 makes a missing or null count fail; toInteger's own default of 0 would
    // pass the check.
    EXPECT_GE(noise["involuntarySwitches"].toInteger(-1), 0) << "read around the steps";
    EXPECT_GE(noise["stealMs"].toInteger(-1), 0);
    EXPECT_TRUE(noise["reasons"].isArray());
    // Reasons and the disturbed flag must agree: a disturbed run names at least one reason, an
    // undisturbed one names none.
    EXPECT_EQ(noise["reasons"].toArray().isEmpty(), !noise["disturbed"].toBool());
    const double share = noise["neighbourBusyShare"].toDouble(-1);
    EXPECT_TRUE(noise["neighbourBusyShare"].isNull() || (share >= 0 && share <= 1)) << share;
    EXPECT_TRUE(ReadAll(dir.filePath("steps.svg")).contains("<svg"));

    // One pass, not probed: no drop judged, and the nominal sizes said.
    const qsizetype firstLog = ReadAll(dir.filePath("runs.txt")).size();
    Finished once = Batch(dir.path(), {"run", "--passes", "1", "--max", "4", "--log", "runs.txt", "--json", "once.json",
                                       "--no-probe", "--cpu", QString::number(cpu)});
    ASSERT_EQ(once.status, 0) << qPrintable(once.err);
    EXPECT_FALSE(once.err.contains("probe of processor")) << qPrintable(once.err);
    EXPECT_TRUE(once.out.contains("\nNot probed (--no-probe): the levels hold by their nominal sizes\n"))
        << qPrintable(once.out);
    EXPECT_TRUE(once.out.contains("\nDrops in MFLOPS: none judged (1 pass: a fall cannot be told from noise)\n"))
        << qPrintable(once.out);
    document = QJsonDocument::fromJson(ReadAll(dir.filePath("once.json"))).object();
    EXPECT_TRUE(document["probe"].isNull());
    EXPECT_EQ(document["stepsUnjudged"].toString(), "1 pass: a fall cannot be told from noise");
    EXPECT_TRUE(document["steps"].toArray().isEmpty());
    for (const QJsonValue& cache : document["caches"].toArray()) {
        if (cache.toObject()["type"] == "Instruction") continue;
        EXPECT_TRUE(cache.toObject()["edgeBytes"].isNull());
    }
    EXPECT_GT(ReadAll(dir.filePath("runs.txt")).size(), firstLog) << "a log entry of each run";
}

// The probe's table and block on stdout, the same levels in its JSON, and no log.
TEST(BatchProbe, TableBlockAndJsonOfOneProcessor) {
    QTemporaryDir dir;
    const int cpu = LastAllowedProcessor();
    Finished probe =
        Batch(dir.path(), {"probe", "--cpu", QString::number(cpu), "--json", "probe.json", "--plot", "probe.svg"});
    ASSERT_EQ(probe.status, 0) << qPrintable(probe.err);
    // The full list of files is compared, so a log written by the probe would appear as an extra
    // name and fail.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"probe.json", "probe.svg"})) << "it touches no log";
    const QByteArray svg = ReadAll(dir.filePath("probe.svg"));
    EXPECT_TRUE(svg.contains("<svg") && svg.contains("ns per load")) << svg.left(200).constData();
    QStringList lines = probe.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines[0], " working set   ns per load      GB/s");
    qsizetype block = lines.indexOf(QRegularExpression(QString("^Probe of processor %1 \\([0-9]+ [KM]B pages.*\\): "
                                                               "dependent loads .*; [0-9.]+ s$")
                                                           .arg(cpu)));
    // The rows of the curve lie between the column heading and this line, so an index above 1
    // means at least one row was printed.
    ASSERT_GT(block, 1) << qPrintable(probe.out);
    for (qsizetype k = 1; k < block; k++)
        EXPECT_TRUE(lines[k].contains(QRegularExpression("^ +[0-9.]+ [KM]B +[0-9]+\\.[0-9]{2} +[0-9]+\\.[0-9]$")))
            << qPrintable(lines[k]);
    // Keeps only the lines that begin with a level, in printed order, so that levelLines[k] can be
    // set beside levels[k] of the JSON below.
    QStringList levelLines = lines.mid(block + 1).filter(QRegularExpression("^  L[0-9] "));
    for (const QString& line : levelLines)
        EXPECT_TRUE(line.contains(QRegularExpression(
            "^  L[0-9] (Data|Unified) [0-9.]+ [KMG]?B(, shared by [0-9]+ processors)?: (not found \\(no step of the "
            "curve belongs to it\\)|edge at [0-9.]+( [KM]B)?-[0-9.]+ [KM]B, .*[0-9.]+ ns, [0-9.]+ GB/s)$")))
            << qPrintable(line);

    QJsonObject document = QJsonDocument::fromJson(ReadAll(dir.filePath("probe.json"))).object();
    EXPECT_EQ(document["formatVersion"].toInt(), 1);
    EXPECT_EQ(document["report"].toString(), "probe");
    EXPECT_EQ(document["cpu"].toInt(), cpu);
    EXPECT_GE(document["pageBytes"].toInteger(), 4096);
    QJsonArray points = document["points"].toArray();
    EXPECT_EQ(points.size(), block - 1) << "a table row per point";
    ASSERT_FALSE(points.isEmpty());
    EXPECT_EQ(points[0].toObject()["bytes"].toInteger(), 4096);
    // Starts at 1 because each point is compared with the one before; the working sets must grow
    // strictly, so no size appears twice.
    for (qsizetype k = 1; k < points.size(); k++) {
        QJsonObject point = points[k].toObject();
        EXPECT_GT(point["bytes"].toInteger(), points[k - 1].toObject()["bytes"].toInteger());
        EXPECT_GT(point["latencyNs"].toDouble(), 0.0);
        EXPECT_GT(point["readGBs"].toDouble(), 0.0);
    }
    QJsonArray levels = document["levels"].toArray();
    ASSERT_EQ(levels.size(), levelLines.size()) << "a block line per level";
    for (qsizetype k = 0; k < levels.size(); k++) {
        QJsonObject level = levels[k].toObject();
        EXPECT_EQ(QStringList(level.keys()),
                  QStringList({"edgeBytes", "latencyNs", "level", "nominalBytes", "readGBs", "type"}));
        EXPECT_TRUE(
            levelLines[k].startsWith(QString("  L%1 %2 ").arg(level["level"].toInt()).arg(level["type"].toString())));
        // A level whose edge was not found has a null edge and a null latency in the JSON and says
        // "not found" in the text; the three must agree. A found edge is a pair of sizes, the
        // lower one first.
        const bool found = !level["edgeBytes"].isNull();
        EXPECT_EQ(found, !levelLines[k].contains("not found")) << qPrintable(levelLines[k]);
        EXPECT_EQ(level["latencyNs"].isNull(), !found);
        if (found) {
            QJsonArray edge = level["edgeBytes"].toArray();
            EXPECT_LT(edge[0].toInteger(), edge[1].toInteger());
        }
    }

    // --json - : stdout holds the document alone.
    Finished piped = Batch(dir.path(), {"probe", "--cpu", QString::number(cpu), "--json", "-"});
    ASSERT_EQ(piped.status, 0) << qPrintable(piped.err);
    QJsonParseError error;
    // The parser reports an error for text after the document as well as before it, so a single
    // table line on stdout would fail this check.
    QJsonDocument alone = QJsonDocument::fromJson(piped.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(piped.out.left(200));
    EXPECT_EQ(alone.object()["report"].toString(), "probe");
}

const QString plotEntry = ZYNTREL_TEST_DATA "/plot_entry.txt";

// plot_entry.txt, read by hand: the fields of the fastest passes around
// each real drop; a 22% fall of DP 16K is undone by 32K.
struct LoggedDrop {
    const char* precision;
    int sizeK;
    double fieldBefore, fieldAfter;  // ms of the fastest pass
};
// In the order the JSON must list its steps, SP before DP and rising by size, since the test
// compares them index by index.
const LoggedDrop loggedDrops[] = {
    {"sp", 4, 0.012, 0.035}, {"sp", 64, 0.351, 1.05}, {"sp", 512, 4.81, 16.6},
    {"dp", 8, 0.041, 0.118}, {"dp", 128, 1.22, 3.71}, {"dp", 1024, 16.6, 58.3},
};

// Counts 5 n log2 n operations for n = 1024 * sizeK points and divides by the time in
// microseconds, which gives millions per second. For 256K in 4.81 ms: 5 * 262144 * 18 / 4810 =
// 4905.0. ms must not be zero.
double MflopsOf(int sizeK, double ms) {
    double n = 1024.0 * sizeK;
    return 5 * n * std::log2(n) / (ms * 1000);
}

// The same logged entry is shown without and with --caches. Drops come from the logged times
// alone, so both reports must list the same ones; only levels and cache fields depend on the
// option.
TEST(BatchCacheBlock, ShowJsonHasTheDropsAndOnlyWithCachesTheLevels) {
    QTemporaryDir dir;
    Finished plain = Batch(dir.path(), {"show", plotEntry, "--json", "entry.json"});
    ASSERT_EQ(plain.status, 0) << qPrintable(plain.err);
    EXPECT_FALSE(plain.out.contains("Caches of")) << "the block only with --caches";
    QJsonObject document = QJsonDocument::fromJson(ReadAll(dir.filePath("entry.json"))).object();
    EXPECT_EQ(document["formatVersion"].toInt(), 3);
    EXPECT_EQ(document["version"].toString(), "Version 3.00");
    EXPECT_EQ(document["start"].toString(), "Wed Jun  4 10:00:00 2025");
    EXPECT_TRUE(document["completed"].toBool());
    EXPECT_EQ(document["settings"].toObject()["logFile"].toString(), plotEntry);
    for (const char* name : {"caches", "cachesOf", "cacheProcessor"}) EXPECT_TRUE(document[name].isNull()) << name;
    EXPECT_TRUE(document["noise"].toObject()["stealMs"].isNull()) << "a log records no noise";
    QJsonArray steps = document["steps"].toArray();
    ASSERT_EQ(steps.size(), std::size(loggedDrops));
    for (qsizetype d = 0; d < steps.size(); d++) {
        QJsonObject step = steps[d].toObject();
        const LoggedDrop& expected = loggedDrops[d];
        EXPECT_EQ(step["precision"].toString(), expected.precision);
        EXPECT_EQ(step["sizeK"].toInt(), expected.sizeK);
        // The tolerance is half a unit of the first decimal, so figures rounded to one decimal
        // pass.
        EXPECT_NEAR(step["mflopsBefore"].toDouble(), MflopsOf(expected.sizeK / 2, expected.fieldBefore), 0.05);
        EXPECT_NEAR(step["mflopsAfter"].toDouble(), MflopsOf(expected.sizeK, expected.fieldAfter), 0.05);
        EXPECT_TRUE(step["outgrown"].isNull() && step["inside"].isNull()) << "no caches, no levels";
    }
    // The sizes double from 1K, so index 4 is 16K. Its two fastest times, 0.166 and 0.168 ms, give
    // a spread of about 0.012.
    QJsonObject sp16 = document["sp"].toArray()[4].toObject();
    EXPECT_EQ(sp16["sizeK"].toInt(), 16);
    EXPECT_NEAR(sp16["spread"].toDouble(), 0.168 / 0.166 - 1, 1e-4);
    EXPECT_TRUE(sp16["level"].isNull());

    Finished shown = Batch(dir.path(), {"show", plotEntry, "--caches", "--json", "caches.json"});
    ASSERT_EQ(shown.status, 0) << qPrintable(shown.err);
    EXPECT_TRUE(shown.out.contains("\nCaches of this machine, processor ")) << qPrintable(shown.out);
    EXPECT_TRUE(shown.out.contains("a log does not record the caches of its machine"));
    // The figures follow from the logged times of 4.81 ms at 256K and 16.6 ms at 512K: 1 - 3000.4
    // / 4905.0 is 0.388.
    EXPECT_TRUE(shown.out.contains("\n  SP 512K: 4905.0 -> 3000.4 MFLOPS, 38.8% lower")) << qPrintable(shown.out);
    document = QJsonDocument::fromJson(ReadAll(dir.filePath("caches.json"))).object();
    EXPECT_EQ(document["cachesOf"].toString(), "this machine");
    EXPECT_TRUE(document["caches"].isArray());
    EXPECT_EQ(document["steps"].toArray().size(), std::size(loggedDrops)) << "the same drops, now placed";
}

// show --probe reads a logged entry against this machine's probe, and
// plot_entry.txt's processor (GenuineIntel, Model Code 00000686) is not this
// machine's: the block says whose the probe and the caches are.
TEST(BatchCacheBlock, ShowProbeOfAnotherMachinesEntrySaysWhoseTheCachesAre) {
    QTemporaryDir dir;
    Finished shown = Batch(dir.path(), {"show", plotEntry, "--probe", "--json", "probed.json"});
    ASSERT_EQ(shown.status, 0) << qPrintable(shown.err);
    EXPECT_TRUE(shown.out.contains(QRegularExpression(
        "\\nThe entry's processor \\(CPU .*GenuineIntel.*\\) is not this machine's \\(CPU .*\\): the probe and the "
        "caches are this machine's, not the entry's\\n")))
        << qPrintable(shown.out);
    EXPECT_TRUE(shown.out.contains(QRegularExpression("\\nProbe of processor [0-9]+ \\("))) << qPrintable(shown.out);
    EXPECT_TRUE(shown.out.contains("\nThe log's times: 1K-8K carry one or two significant digits there"))
        << qPrintable(shown.out);
    QJsonObject document = QJsonDocument::fromJson(ReadAll(dir.filePath("probed.json"))).object();
    // The two defaults differ on purpose: if both values were missing, equal defaults would let
    // the comparison pass.
    EXPECT_EQ(document["probe"].toObject()["cpu"].toInt(-1), document["cacheProcessor"].toInt(-2));
    EXPECT_EQ(document["cachesOf"].toString(), "this machine");

    Finished nominal = Batch(dir.path(), {"show", plotEntry, "--caches"});
    ASSERT_EQ(nominal.status, 0) << qPrintable(nominal.err);
    EXPECT_TRUE(
        nominal.out.contains("\nNot probed (--probe measures this machine's edges): the levels hold by their "
                             "nominal sizes\n"))
        << qPrintable(nominal.out);
    EXPECT_FALSE(nominal.out.contains("is not this machine's")) << "only a probe compares the processors";
}

// The machine lines of plot_entry.txt set a window title, clear the screen
// and colour text; in the plot they are visible text of well-formed XML.
TEST(BatchCacheBlock, PlotOfALogWithEscapeSequencesIsWellFormedXml) {
    QTemporaryDir dir;
    Finished shown = Batch(dir.path(), {"show", plotEntry, "--caches", "--plot", "entry.svg"});
    ASSERT_EQ(shown.status, 0) << qPrintable(shown.err);
    QByteArray svg = ReadAll(dir.filePath("entry.svg"));
    // Only newline and tab are accepted below 0x20. The cast is needed where char is signed: bytes
    // of a UTF-8 sequence are 0x80 or more and would otherwise compare as negative.
    for (char c : svg) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') << int(c);
    QXmlStreamReader reader(svg);
    QString texts;
    // atEnd also becomes true after a parse error, so the loop ends on malformed XML and hasError
    // afterwards tells the two endings apart. Child elements are included because readElementText
    // by default raises an error on an element nested in the text.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
            texts += reader.readElementText(QXmlStreamReader::IncludeChildElements);
    ASSERT_FALSE(reader.hasError()) << qPrintable(reader.errorString());
    // The reader has already turned XML entities back into characters, so <, & and the quotes are
    // compared as themselves. The control characters must instead appear spelled out: "\\x1b" here
    // is a backslash followed by x1b, four visible characters.
    EXPECT_TRUE(texts.contains("Linux Version 6.1, build 0, \\x1b]0;owned\\x07\\x1b[2J<box> & \"lab\""))
        << qPrintable(texts);
    EXPECT_TRUE(texts.contains("CPU \\x1b[31mGenuineIntel\\x1b[0m, Features Code 0383FBFF"));
    // 0x7f lies above the range that the byte loop rejects, so this check alone shows that it is
    // spelled out too.
    EXPECT_TRUE(texts.contains("1000 MHz\\x7f"));
    EXPECT_TRUE(texts.contains("Free 301236 KB\\x01\\x02"));
    EXPECT_TRUE(texts.contains("), which need not be the logged one's.")) << "the note on whose caches they are";
}

}  // namespace
