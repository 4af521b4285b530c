// tests/app/batch_fleet_test.cpp: zyntrel-batch fleet over logs made by hand, run from a shell in a folder.
//
// The fleet of tests/data: fleet_rack_a.txt holds three entries and
// fleet_rack_c.txt one of a processor (Model Code 00000686, 2996 to 3004
// MHz); fleet_rack_b.txt holds a fourth of it, 31% slower from DP 32K, and
// a damaged entry; fleet_old.txt two entries of another model, one twice as
// slow: a group too small to judge.
//
// The nodes of a job, as zyntrel-fleet.sbatch leaves them, are laid out by
// each case from one-entry logs of the same processor: fleet_node_a.txt,
// _b and _c, whose times agree; fleet_node_slow.txt, 31% slower at DP 32K
// and 64K (a slower run); fleet_node_one_size.txt, 29% slower at SP 16K
// alone. fleet_node_baseline.txt is an earlier round of three, 15% faster
// at DP 32K and 64K.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/csv_records.h"
#include "tests/robustness/batch_process.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// SetUp copies these into each case's folder, where the program can name them without a path. A
// log added here reaches the program only if a command line names it too.
const char* const fleetLogs[] = {"fleet_rack_a.txt", "fleet_rack_b.txt", "fleet_rack_c.txt", "fleet_old.txt"};
// The same four names as shell arguments. Their order is the order of the rows in the report, so
// the `rows` table of NamesTheSlowEntryAndNothingElse and its indices depend on it.
const std::string allLogs = "fleet_rack_a.txt fleet_rack_b.txt fleet_rack_c.txt fleet_old.txt";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The lines of a text, without the empty ones.
QStringList Lines(const std::string& text) { return Q(text).split('\n', Qt::SkipEmptyParts); }

// The logs copied into the case's folder, so that the program names them as a user's shell does.
class Fleet : public ScratchFolderTest {
protected:
    // The base class goes first, since `folder` is inherited from it and is where the copies go.
    // fs::copy_file throws when a fixture is missing or its target is already there, so a bad
    // layout fails the case here and not later as a puzzling report.
    void SetUp() override {
        ScratchFolderTest::SetUp();
        for (const char* log : fleetLogs) fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / log, folder / log);
    }
    // The arguments are one piece of shell text, so a name holding special characters has to go
    // through Quoted first. File names in them are relative to the case's folder, which is why the
    // expected messages carry no path.
    Outcome Run(const std::string& arguments) { return RunBatch(folder.string(), arguments); }
};

// The five entries are three of fleet_rack_a.txt, one of fleet_rack_c.txt and the slow one itself,
// so the slow entry takes part in its own median. The two lines stand in text order, 32K before
// 64K, to match the sorted lines they are compared with.
const QStringList slowEntry = {
    "fleet_rack_b.txt:1: DP 32K 1.31x the median of 5 entries with the same processor",
    "fleet_rack_b.txt:1: DP 64K 1.31x the median of 5 entries with the same processor",
};

// One run gives the text, the CSV and the JSON, and the three are checked against each other as
// well as against fixed values. A change of a column or a note has to be made in all three outputs
// and in the table of rows below.
TEST_F(Fleet, NamesTheSlowEntryAndNothingElse) {
    Outcome fleet = Run("fleet " + allLogs + " --csv fleet.csv --json fleet.json");
    ASSERT_EQ(fleet.status, 0) << fleet.err;
    EXPECT_EQ(fleet.err, "");
    QStringList lines = Lines(fleet.out);
    // Guards the fixed indices used below. The 14 are two outlier lines, one line for the slower
    // run, two groups, one heading and eight rows; Lines drops the blank lines between these
    // parts, so they do not shift the count.
    ASSERT_GE(lines.size(), 14) << fleet.out;
    // The outliers, worst first (the two ratios are equal to two decimals, not to four).
    QStringList named = lines.mid(0, 2);
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, slowEntry) << fleet.out;
    // Slower at two sizes: a slower run, of a log whose name gives no node.
    EXPECT_TRUE(lines[2].startsWith("fleet_rack_b.txt:1: slower at 2 sizes (worst DP ") &&
                lines[2].endsWith(" 1.31x), its node not known"))
        << qPrintable(lines[2]);
    // Group 1 is the model 00000673 although its log is named last: the numbers do not follow the
    // order of the files, as the reversed run at the end confirms. Its two entries are one short
    // of the three a median needs.
    EXPECT_TRUE(
        lines[3].startsWith("group 1: 2 entries, CPU GenuineIntel, Features Code 0383FBFF, Model Code "
                            "00000673, 2400 to 2401 MHz, version 3.00 (too small to judge)"))
        << qPrintable(lines[3]);
    EXPECT_EQ(lines[4],
              "group 2: 5 entries, CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, "
              "2996 to 3004 MHz, version 3.00");
    const QStringList header = {"file",           "node",       "entry",       "group", "worstRatio",
                                "worstPrecision", "worstSizeK", "slowerSizes", "note"};
    // The columns are padded with blanks, so runs of them are split as one separator. This works
    // for the heading because no column name holds a blank.
    EXPECT_EQ(lines[5].split(' ', Qt::SkipEmptyParts), header);
    ASSERT_EQ(lines.size(), 14) << "a heading and one row per entry, the damaged one included";

    // The same rows as CSV: file, entry, group, worst ratio and its size.
    QList<QStringList> records;
    // The records are parsed and not split at commas, so that quoted fields are read properly. The
    // nine expected are the heading and eight entries.
    ASSERT_TRUE(ParseCsv(QByteArray::fromStdString(ReadWhole(folder / "fleet.csv")), &records)) << "not RFC 4180";
    ASSERT_EQ(records.size(), 9);
    EXPECT_EQ(records[0], header);
    // One row per entry in the order of allLogs. The damaged entry keeps its number within its log
    // but belongs to no group, which is why its group is empty while its note is set.
    const struct {
        const char* file;
        const char* entry;
        const char* group;
        const char* note;
    } rows[] = {{"fleet_rack_a.txt", "1", "2", ""},
                {"fleet_rack_a.txt", "2", "2", ""},
                {"fleet_rack_a.txt", "3", "2", ""},
                {"fleet_rack_b.txt", "1", "2", ""},
                {"fleet_rack_b.txt", "2", "", "no readable table"},
                {"fleet_rack_c.txt", "1", "2", ""},
                {"fleet_old.txt", "1", "1", "group too small to judge"},
                {"fleet_old.txt", "2", "1", "group too small to judge"}};
    for (int r = 0; r < 8; r++) {
        const QStringList& record = records[r + 1];
        ASSERT_EQ(record.size(), 9) << "row " << r;
        EXPECT_EQ(record[0], rows[r].file);
        EXPECT_EQ(record[1], "") << "no node in the name";
        EXPECT_EQ(record[2], rows[r].entry);
        EXPECT_EQ(record[3], rows[r].group);
        EXPECT_EQ(record[8], rows[r].note);
        QStringList words;  // the record as the row on stdout reads, an empty field as no word
        // A field with blanks gives several words: the note "no readable table" adds three, and an
        // empty node adds none. The padded row on stdout is split the same way, so the two lists
        // agree whatever the column widths are.
        for (const QString& field : record) words << field.split(' ', Qt::SkipEmptyParts);
        EXPECT_EQ(lines[6 + r].split(' ', Qt::SkipEmptyParts), words) << "stdout row " << r;
        // Comparing with a QString compares the text; two plain `const char*` would compare their
        // addresses. Entries of the small group and the damaged entry have no worst ratio, so the
        // checks of numbers below are skipped for them.
        bool judged = rows[r].group == QString("2");
        EXPECT_EQ(record[4].isEmpty(), !judged) << "row " << r;
        if (!judged) continue;
        double ratio = record[4].toDouble();
        // Row 3 is the first entry of fleet_rack_b.txt, the slow one.
        if (r == 3) {
            EXPECT_NEAR(ratio, 1.31, 0.005);
            EXPECT_EQ(record[5], "dp");
            // Both sizes round to 1.31, and which one is the worst depends on later decimals, so
            // either is accepted.
            EXPECT_TRUE(record[6] == "32" || record[6] == "64") << qPrintable(record[6]);
            EXPECT_EQ(record[7], "2");
        } else {
            // The other judged entries stay within 5% of the median, well under the 10% at which
            // an entry is named, so small changes to the fixtures do not turn them into outliers.
            EXPECT_LT(ratio, 1.05) << "row " << r;
            EXPECT_EQ(record[7], "0");
        }
    }

    QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(ReadWhole(folder / "fleet.json"))).object();
    QJsonArray outliers = report["outliers"].toArray();
    ASSERT_EQ(outliers.size(), 2);
    for (const QJsonValue& value : outliers) {
        QJsonObject outlier = value.toObject();
        EXPECT_EQ(outlier["file"].toString(), "fleet_rack_b.txt");
        EXPECT_EQ(outlier["entry"].toInt(), 1);
        EXPECT_EQ(outlier["precision"].toString(), "dp");
        EXPECT_TRUE(outlier["sizeK"].toInt() == 32 || outlier["sizeK"].toInt() == 64);
        EXPECT_NEAR(outlier["ratio"].toDouble(), 1.31, 0.005);
    }
    // The array counts from 0 and the report from 1, so groups[1] here is "group 2" of the text.
    QJsonArray groups = report["groups"].toArray();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[1].toObject()["entries"].toInt(), 5);
    EXPECT_EQ(groups[1].toObject()["modelCode"].toString(), "00000686");
    EXPECT_EQ(groups[1].toObject()["mhzLowest"].toInt(), 2996);
    EXPECT_EQ(groups[1].toObject()["mhzHighest"].toInt(), 3004);
    EXPECT_EQ(groups[0].toObject()["edition"].toString(), "3.00");
    QJsonArray entries = report["entries"].toArray();
    ASSERT_EQ(entries.size(), 8);
    // Entry 4 of the array is the damaged one. Its group is null here where the CSV leaves the
    // field empty, and its place in the list is kept, so the indices match the rows above.
    EXPECT_TRUE(entries[4].toObject()["group"].isNull());
    EXPECT_EQ(entries[4].toObject()["note"].toString(), "no readable table");
    EXPECT_EQ(entries[3].toObject()["worstPrecision"].toString(), "dp");

    // Another order of the files: the same outliers and groups; the rows in the files' order.
    Outcome reversed = Run("fleet fleet_old.txt fleet_rack_c.txt fleet_rack_b.txt fleet_rack_a.txt");
    ASSERT_EQ(reversed.status, 0) << reversed.err;
    QStringList again = Lines(reversed.out);
    ASSERT_EQ(again.size(), 14);
    // The first five lines are the two outliers, the slower run and the two groups. They are
    // compared unsorted, so the order of the outliers and the numbers of the groups must not
    // depend on how the files are named.
    EXPECT_EQ(again.mid(0, 5), lines.mid(0, 5));
    EXPECT_TRUE(again[6].startsWith("fleet_old.txt ")) << qPrintable(again[6]);
}

// Two outcomes without outliers are kept apart: four entries that were judged and found even, and
// two that could not be judged. An operator must not take the second for a good result, so the
// sentences differ, though both end with status 0.
TEST_F(Fleet, WithoutASlowEntryOrAGroupToJudgeItSaysSo) {
    Outcome even = Run("fleet fleet_rack_a.txt fleet_rack_c.txt");
    EXPECT_EQ(even.status, 0) << even.err;
    EXPECT_EQ(Lines(even.out)[0],
              "No outliers: no entry is 10% or more slower than its group's median beyond its "
              "noise.");
    Outcome small = Run("fleet fleet_old.txt");
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(Lines(small.out)[0],
              "No outliers judged: no group has the 3 entries with a time at one size that a "
              "median needs.");
    // The name, the entry number and a colon followed by a blank open an outlier line. A row of
    // the table has the name and the number in separate columns, so it does not match this text.
    EXPECT_FALSE(small.out.find("fleet_old.txt:2: ") != std::string::npos) << "twice as slow, but not judged";
}

TEST_F(Fleet, FailuresAndStatuses) {
    // No log read: status 1, each failure said.
    Outcome none = Run("fleet none.txt");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "none.txt: Cannot open graph log file (No such file or directory)\n");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it. A named stream would still be open during the run.
    std::ofstream(folder / "empty.txt") << "no entry here\n";
    Outcome empty = Run("fleet empty.txt --json fleet.json");
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "empty.txt: No graph found\n");
    EXPECT_FALSE(fs::exists(folder / "fleet.json")) << "nothing read, nothing reported";

    // One log of several unreadable: the others reported, the command failed.
    Outcome partly = Run("fleet none.txt " + allLogs);
    // none.txt is named first, so this also shows that a log that fails does not stop the ones
    // after it. The ratio still comes from five entries.
    EXPECT_EQ(partly.status, 1);
    EXPECT_TRUE(partly.out.find(slowEntry[0].toStdString()) != std::string::npos) << partly.out;

    // "-": that output alone on stdout.
    Outcome json = Run("fleet " + allLogs + " --json -");
    EXPECT_EQ(json.status, 0) << json.err;
    // fromJson accepts one document and nothing beside it, so a single line of the ordinary report
    // on stdout would make the parse fail.
    QJsonParseError error{};
    QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.out;
    // One output goes to stdout and the other to a file, which is allowed; two on stdout are among
    // the usage errors below. Looking at the first five bytes shows that nothing was printed
    // before the CSV heading.
    Outcome csv = Run("fleet " + allLogs + " --csv - --plot fleet.svg");
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, 5), "file,") << csv.out;

    // An export that cannot be written: the report printed, status 3.
    Outcome unwritable = Run("fleet " + allLogs + " --csv missing/fleet.csv");
    EXPECT_EQ(unwritable.status, 3);
    EXPECT_EQ(unwritable.err, "missing/fleet.csv: Cannot write CSV file (No such file or directory)\n");

    // Usage errors, found before anything is read or written: they come before every other status.
    for (const char* arguments :
         {"fleet", "fleet fleet_old.txt --json - --csv -", "fleet fleet_old.txt --csv fleet_old.txt",
          "fleet fleet_old.txt --json ./fleet_old.txt", "fleet fleet_old.txt --bmp a.bmp",
          "fleet fleet_old.txt --plot a.gif", "fleet fleet_old.txt --entry 2",
          "fleet fleet_old.txt --json a.svg --plot ./a.svg", "fleet --check fleet_old.txt --baseline",
          "fleet --check nosuch.txt --baseline --csv x.csv", "fleet fleet_old.txt --baseline ./fleet_old.txt",
          "fleet fleet_old.txt --nodes fleet_old.txt --csv fleet_old.txt", "table fleet_old.txt --check",
          "show fleet_old.txt --nodes x.nodes"}) {
        // Among these are an output that would overwrite an input, also when spelled with "./",
        // two outputs sharing one file, and --baseline without a log. The one naming nosuch.txt
        // would end with 1 if the log were opened, so its 2 shows that the arguments are checked
        // first. The empty stdout shows that no report was begun.
        Outcome usage = Run(arguments);
        EXPECT_EQ(usage.status, 2) << arguments;
        EXPECT_EQ(usage.out, "") << arguments;
        EXPECT_TRUE(usage.err.find("Try 'zyntrel-batch --help'.") != std::string::npos) << arguments << usage.err;
    }
    // a.svg was named for two outputs at once, and neither may have been started.
    EXPECT_FALSE(fs::exists(folder / "a.svg"));
}

// A field an entry's settings line does not give (here a smallest size off
// the ladder) comes from the start of its own log, never from a log named
// before it: table and fleet read every log alike in any order.
TEST_F(Fleet, NoLogReadsDifferentlyAfterAnother) {
    std::string log = ReadWhole((fs::path(ZYNTREL_TEST_DATA) / "reader_4k_64k.txt").string());
    std::ofstream(folder / "a.txt") << log;
    // An offset is looked up and asserted because replace would throw on npos; if the fixture's
    // wording changes, the case fails here with a clear cause.
    const size_t at = log.find("Min 4 K");
    ASSERT_NE(at, std::string::npos);
    // replace changes `log` itself, so a.txt has to be written before this line. The old and the
    // new text are both seven characters long, and the rest of the log stays as it was.
    std::ofstream(folder / "c.txt") << log.replace(at, 7, "Min 3 K");
    // The element type is std::string and not auto, so that `command + " c.txt"` joins texts; with
    // `const char*` it would not compile.
    for (const std::string command : {"table", "fleet"}) {
        Outcome alone = Run(command + " c.txt --csv -");
        Outcome forward = Run(command + " a.txt c.txt --csv -");
        Outcome backward = Run(command + " c.txt a.txt --csv -");
        QStringList forwardRows = Lines(forward.out), backwardRows = Lines(backward.out);
        // The heading and one row for each of the two logs. Without this check, two runs that both
        // printed nothing would compare as equal below.
        ASSERT_EQ(forwardRows.size(), 3) << forward.out;
        // The rows come in the order of the files, which differs between the two runs, so both
        // lists are sorted before they are compared. The heading is sorted along with them, and
        // after this a row is found by its text and not by its place.
        std::sort(forwardRows.begin(), forwardRows.end());
        std::sort(backwardRows.begin(), backwardRows.end());
        EXPECT_EQ(forwardRows, backwardRows) << command;
        if (command == "fleet") {
            // c.txt alone has no readable table: nothing for fleet to judge.
            EXPECT_EQ(alone.status, 1);
            EXPECT_EQ(alone.err, "No entry of the logs has a readable table: nothing to judge\n");
            continue;
        }
        // value(1) gives an empty string when there is no second line, so a run that printed
        // nothing fails the next check instead of stopping on an index out of range.
        const QString row = Lines(alone.out).value(1);
        EXPECT_TRUE(row.startsWith("c.txt,")) << qPrintable(row);
        EXPECT_TRUE(forwardRows.contains(row)) << command << ": " << qPrintable(row) << "\n" << forward.out;
    }
}

// The texts of an SVG picture.
QString SvgTexts(const std::string& svg) {
    // Reading the picture as XML undoes its entities and leaves out attributes and styles, so a
    // search finds only what a viewer would show as text. Text in child elements is included, as a
    // label may be split into spans.
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    QString texts;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
            texts += reader.readElementText(QXmlStreamReader::IncludeChildElements) + "\n";
    // A parse error also ends the loop. It is returned as text, so that the caller's failing check
    // prints the reason.
    return reader.hasError() ? "not XML: " + reader.errorString() : texts;
}

TEST_F(Fleet, ThePlotLabelsTheOutlierByItsFileAndNoOther) {
    // The slow entry's log under a name with an escape sequence, as a folder
    // listing may give it, and a place marker of Qt's texts.
    const std::string hostile = "rack%3\x1b[31mb.txt";
    // Renamed and not copied, so the slow entry exists under this one name and the plot can name
    // no other.
    fs::rename(folder / "fleet_rack_b.txt", folder / hostile);
    Outcome fleet = Run("fleet fleet_rack_a.txt " + Quoted(hostile) +
                        " fleet_rack_c.txt fleet_old.txt --plot fleet.svg --json fleet.json");
    ASSERT_EQ(fleet.status, 0) << fleet.err;
    // The escape character must appear as the four characters \x1b. The "%3" must survive as well:
    // QString::arg would replace it if the name were put into a pattern before a later argument.
    EXPECT_TRUE(Lines(fleet.out)[0].startsWith("rack%3\\x1b[31mb.txt:1: DP ")) << fleet.out;
    EXPECT_EQ(fleet.out.find('\x1b'), std::string::npos) << "stdout shows the escape, never sends it";
    const std::string json = ReadWhole(folder / "fleet.json");
    EXPECT_NE(json.find("rack%3\\u001b[31mb.txt"), std::string::npos);
    EXPECT_EQ(json.find('\x1b'), std::string::npos);

    const QString texts = SvgTexts(ReadWhole(folder / "fleet.svg"));
    EXPECT_TRUE(texts.contains("single precision")) << qPrintable(texts);
    EXPECT_TRUE(texts.contains("double precision"));
    EXPECT_TRUE(texts.contains("no outlier in single precision"));
    // Beside its curve, and in the key with its worst ratio.
    EXPECT_EQ(texts.count("rack%3\\x1b[31mb.txt:1"), 2) << qPrintable(texts);
    EXPECT_TRUE(texts.contains("rack%3\\x1b[31mb.txt:1: 1.31x at ")) << qPrintable(texts);
    for (const char* other : {"fleet_rack_a", "fleet_rack_c", "fleet_old"})
        EXPECT_FALSE(texts.contains(other)) << other << " is no outlier";

    // The slow log is left out here, so the plot has no outlier to label and must still be
    // written. The check below is on the eight bytes with which a PNG file begins.
    Outcome png = Run("fleet fleet_rack_a.txt fleet_rack_c.txt fleet_old.txt --plot fleet.png");
    ASSERT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(ReadWhole(folder / "fleet.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// ---- nodes, node lists, the check -------------------------------------------------

// A file of a case's folder: "@FIXTURE" copies a log of tests/data, "->TARGET" is a link, anything else the text.
struct CaseFile {
    // Relative to the case's folder; LayOut creates the folders on the way.
    const char* path;
    // A link's target is stored as written, and the system resolves it from the folder of the
    // link, not from the folder the program runs in.
    const char* content;
};

// A job of five nodes that wrote their logs, of which node4 is slower at two
// sizes and node5 at one, and a sixth listed that wrote none.
const std::vector<CaseFile> jobOfSix = {
    {"out/node1-4711.txt", "@fleet_node_a.txt"},
    {"out/node2-4711.txt", "@fleet_node_b.txt"},
    {"out/node-3-4711.txt", "@fleet_node_c.txt"},  // a node's name may hold "-"
    {"out/node4-4711.txt", "@fleet_node_slow.txt"},
    {"out/node5-4711.txt", "@fleet_node_one_size.txt"},
    {"out/4711.nodes", "node1\nnode2\nnode-3\nnode4\nnode5\nnode6\n"},
};
// Three nodes that agree, each with its result.
const std::vector<CaseFile> jobOfThree = {
    {"out/node1-4711.txt", "@fleet_node_a.txt"},
    {"out/node2-4711.txt", "@fleet_node_b.txt"},
    {"out/node-3-4711.txt", "@fleet_node_c.txt"},
    {"out/4711.nodes", "node1\nnode2\nnode-3\n"},
};
// The heading of an entry with no table after it, as a run that stopped early would leave. It
// gives "no readable table in its log", where a text without such a heading gives "no entry in its
// log".
const char* const abandoned =
    "\n\n ###########################################################\n"
    "     Zyntrel Test  Version 3.00 Wed May  5 14:00:01 2003\n";

// Files are laid out in the order given, and a later one replaces an earlier one with the same
// path. Cases rely on this to swap the node list of a shared job for their own.
void LayOut(const fs::path& here, const std::vector<CaseFile>& files) {
    for (const CaseFile& file : files) {
        const fs::path path = here / file.path;
        fs::create_directories(path.parent_path());
        const std::string content = file.content;
        // Removing first is what makes a replacement work: fs::copy_file fails on an existing
        // target. It also removes a link itself, where writing through the link would change the
        // file it points to.
        fs::remove(path);
        // rfind with position 0 can match only at the start, so it tests a prefix. Plain text is
        // written in binary mode further down, so the "\r\n" in fleet.nodes reaches the program
        // unchanged.
        if (content.rfind("@", 0) == 0)
            fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / content.substr(1), path);
        else if (content.rfind("->", 0) == 0)
            fs::create_symlink(content.substr(2), path);
        else
            std::ofstream(path, std::ios::binary) << content;
    }
}

// The first list is taken by value, so the shared jobs stay as they are for the next case. The
// additions go to the end, where LayOut lets them replace files of the job.
std::vector<CaseFile> Plus(std::vector<CaseFile> files, const std::vector<CaseFile>& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

struct FleetCase {
    const char* name;
    std::vector<CaseFile> files;
    const char* arguments;
    int status;
    // An empty list checks nothing on stdout. The pointers are not copies, so a text built at run
    // time must outlive the case, as slowAt32 does.
    std::vector<const char*> lines;  // lines of stdout, in this order, others between them
    // Compared exactly: an empty text means that nothing may be written there, and an unexpected
    // warning fails the case.
    const char* err;                 // stderr, whole
};

// Whether `lines` stand in `text` as whole lines, in their order.
bool HasLinesInOrder(const std::string& text, const std::vector<const char*>& lines) {
    // Empty parts are kept here, unlike in Lines, so that an expected "" can stand for a blank
    // line between two parts of the report.
    QStringList all = Q(text).split('\n');
    qsizetype at = 0;
    for (const char* line : lines) {
        while (at < all.size() && all[at] != QString(line)) at++;
        // The position moves past each line found, so the next search begins below it. Two equal
        // expected lines therefore need two lines in the text, and a line that stands above the
        // previous match does not count.
        if (at++ >= all.size()) return false;
    }
    return true;
}

// At namespace scope because the cases hold its c_str(), which must stay valid while they run.
const std::string slowAt32 = "node4: slower in 1 of 1 run (worst DP 32K 1.31x)";

TEST_F(Fleet, NodesListsRunsAndTheCheckAsAnOperatorMeetsThem) {
    // Together with the usage errors, these fix which status wins: 2 for usage, then 1 for a log
    // or list that cannot be read, 4 for the check, 3 for an export, else 0. Ratios depend on the
    // group: the one-size log gives 1.29x among five entries but 1.28x among four. Against a round
    // whose times are 15% lower, the ratio is 1 / 0.85, printed as 1.18x. A node slower in 1 of 3
    // runs passes, and one slower in 2 of 2 fails.
    const FleetCase cases[] = {
        {"the nodes come from the logs' names, and the job's list names the one that left no log",
         jobOfSix,
         "fleet out/*.txt",
         0,
         {"out/node4-4711.txt: DP 32K 1.31x the median of 5 entries with the same processor",
          "out/node5-4711.txt: SP 16K 1.29x the median of 5 entries with the same processor (one size)", "",
          slowAt32.c_str(), "node5: one size in 1 of 1 run (SP 16K 1.29x), not judged", "",
          "out/4711.nodes: 6 nodes, 5 with a result", "  node6: no result (no log)"},
         ""},
        {"--check: a slower node and a node without a result fail it", jobOfSix, "fleet --check out/*.txt", 4, {}, ""},
        {"--check: three nodes that agree, each with a result, pass it",
         jobOfThree,
         "fleet --check out/*.txt",
         0,
         {"No outliers: no entry is 10% or more slower than its group's median beyond its noise.", "",
          "out/4711.nodes: 3 nodes, each with a result"},
         ""},
        {"--check: a run slower at one size only is listed, not judged",
         Plus(jobOfThree, {{"out/node5-4711.txt", "@fleet_node_one_size.txt"}}),
         "fleet --check out/node*.txt",
         0,
         {"node5: one size in 1 of 1 run (SP 16K 1.28x), not judged"},
         ""},
        {"why a listed node left no result",
         Plus(jobOfThree, {{"out/4711.nodes", "node1\nnode2\nnode-3\nnode4\nnode5\nnode6\nnode7\n"},
                           {"out/node4-4711.txt", abandoned},
                           {"out/node5-4711.txt", "not a log\n"},
                           {"out/node6-4711.txt", "@fleet_node_a.txt"}}),
         "fleet --check out/node1-4711.txt out/node2-4711.txt out/node-3-4711.txt out/node4-4711.txt "
         "out/node5-4711.txt",
         4,
         {"out/4711.nodes: 7 nodes, 3 with a result", "  node4: no result (no readable table in its log)",
          "  node5: no result (no entry in its log)", "  node6: no result (log not read: out/node6-4711.txt)",
          "  node7: no result (no log)"},
         "out/node5-4711.txt: No graph found\n"},
        {"--nodes: the list of a job that left no log, and a list of the whole fleet",
         Plus(jobOfThree, {{"out/4712.nodes", "node1\nnode2\n"}, {"fleet.nodes", "node1\r\n\n  node-3 \nnode9\n"}}),
         "fleet --check out/*.txt --nodes out/4712.nodes --nodes fleet.nodes",
         4,
         {"out/4712.nodes: 2 nodes, 0 with a result", "  node1: no result (no log)", "  node2: no result (no log)",
          "fleet.nodes: 3 nodes, 2 with a result", "  node9: no result (no log)",
          "out/4711.nodes: 3 nodes, each with a result"},
         ""},
        {"--nodes: a list that cannot be read fails the command",
         jobOfThree,
         "fleet --check out/*.txt --nodes nosuch.nodes",
         1,
         {"out/4711.nodes: 3 nodes, each with a result"},
         "nosuch.nodes: Cannot open node list (No such file or directory)\n"},
        {"a requeued job: a node without a result in one attempt has one in the next, which counts",
         {{"out/node1-4714.txt", "@fleet_node_a.txt"},
          {"out/node2-4714.txt", "@fleet_node_b.txt"},
          {"out/4714.nodes", "node1\nnode2\nnode5\n"},
          {"out/node1-4714.r1.txt", "@fleet_node_a.txt"},
          {"out/node2-4714.r1.txt", "@fleet_node_b.txt"},
          {"out/node5-4714.r1.txt", "@fleet_node_c.txt"},
          {"out/4714.r1.nodes", "node1\nnode2\nnode5\n"}},
         "fleet --check out/*.txt",
         0,
         {"out/4714.r1.nodes: 3 nodes, each with a result", "out/4714.nodes: 3 nodes, 2 with a result",
          "  node5: no result (no log); its run in a later attempt counts: out/node5-4714.r1.txt"},
         ""},
        {"a requeued job: a node whose later attempt left no result fails the check",
         {{"out/node1-4714.txt", "@fleet_node_a.txt"},
          {"out/node2-4714.txt", "@fleet_node_b.txt"},
          {"out/node5-4714.txt", "@fleet_node_c.txt"},
          {"out/4714.nodes", "node1\nnode2\nnode5\n"},
          {"out/node1-4714.r1.txt", "@fleet_node_a.txt"},
          {"out/node2-4714.r1.txt", "@fleet_node_b.txt"},
          {"out/4714.r1.nodes", "node1\nnode2\nnode5\n"}},
         "fleet --check out/*.txt",
         4,
         {"out/4714.r1.nodes: 3 nodes, 2 with a result", "  node5: no result (no log)",
          "out/4714.nodes: 3 nodes, each with a result"},
         ""},
        {"repeated runs: a node slower in more than half of its runs fails the check; one slower in a third does not",
         {{"out/nodeA-4713_1.txt", "@fleet_node_slow.txt"},
          {"out/nodeA-4713_2.txt", "@fleet_node_slow.txt"},
          {"out/nodeB-4713_1.txt", "@fleet_node_slow.txt"},
          {"out/nodeB-4713_2.txt", "@fleet_node_a.txt"},
          {"out/nodeB-4713_3.txt", "@fleet_node_b.txt"},
          {"out/nodeC-4713_1.txt", "@fleet_node_c.txt"},
          {"out/nodeC-4713_2.txt", "@fleet_node_a.txt"},
          {"out/nodeD-4713_1.txt", "@fleet_node_b.txt"}},
         "fleet --check out/*.txt",
         4,
         {"nodeA: slower in 2 of 2 runs (worst DP 64K 1.30x)",
          "nodeB: slower in 1 of 3 runs (worst DP 64K 1.30x), not in more than half"},
         ""},
        {"the same file twice and through a link: read once, too few to judge",
         {{"old.txt", "@fleet_old.txt"}, {"latest.txt", "->old.txt"}},
         "fleet --check old.txt ./old.txt latest.txt",
         0,
         {"No outliers judged: no group has the 3 entries with a time at one size that a median needs."},
         "./old.txt: the same file as old.txt, read once\nlatest.txt: the same file as old.txt, read once\n"},
        {"table reads a file once too",
         {{"old.txt", "@fleet_old.txt"}, {"latest.txt", "->old.txt"}},
         "table old.txt latest.txt | wc -l",
         0,
         {"3"},
         "latest.txt: the same file as old.txt, read once\n"},
        {"--baseline: a group 15% slower than its earlier round at two sizes fails the check",
         Plus(jobOfThree, {{"good/round.txt", "@fleet_node_baseline.txt"}}),
         "fleet out/*.txt --baseline good/round.txt --check",
         4,
         {"group 1: 3 entries, CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, 2998 to 3001 MHz, "
          "version 3.00",
          "  against the baseline's 3 entries: slower at 2 sizes (worst DP 64K 1.18x)"},
         ""},
        {"--baseline: the same round again is not slower; the logs up to the next option are the baseline's",
         Plus(jobOfThree, {{"good/a.txt", "@fleet_node_a.txt"},
                           {"good/b.txt", "@fleet_node_b.txt"},
                           {"good/c.txt", "@fleet_node_c.txt"}}),
         "fleet out/*.txt --baseline good/*.txt --check",
         0,
         {"  against the baseline's 3 entries: not slower at the 14 sizes compared"},
         ""},
        {"--baseline: an earlier group of two is too small to compare with",
         Plus(jobOfThree, {{"good/a.txt", "@fleet_node_baseline.txt"}, {"good/b.txt", "@fleet_node_b.txt"}}),
         "fleet out/*.txt --check --baseline good/b.txt good/b.txt",
         0,
         {"  against the baseline: no group of this processor, edition and clock with 3 entries"},
         "good/b.txt: the same file as good/b.txt, read once\n"},
        {"no readable entry in any log: nothing to judge (1)",
         {{"a.txt", abandoned}, {"b.txt", abandoned}},
         "fleet a.txt b.txt",
         1,
         {},
         "No entry of the logs has a readable table: nothing to judge\n"},
        {"a log that cannot be read (1) comes before the check (4)",
         jobOfSix,
         "fleet --check out/*.txt nosuch.txt",
         1,
         {slowAt32.c_str()},
         "nosuch.txt: Cannot open graph log file (No such file or directory)\n"},
        {"the check (4) comes before an export that failed (3)",
         jobOfSix,
         "fleet --check out/*.txt --csv nofolder/fleet.csv",
         4,
         {slowAt32.c_str()},
         "nofolder/fleet.csv: Cannot write CSV file (No such file or directory)\n"},
        {"an export that failed (3) where the check passes",
         jobOfThree,
         "fleet --check out/*.txt --csv nofolder/fleet.csv",
         3,
         {},
         "nofolder/fleet.csv: Cannot write CSV file (No such file or directory)\n"},
    };
    for (const FleetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path here = folder / ("case" + std::to_string(&c - cases));
        LayOut(here, c.files);
        Outcome fleet = RunScript(here.string(), Batch() + " " + c.arguments);
        // EXPECT and not ASSERT, so one failing case does not hide those after it; the trace above
        // adds the case's name to the message.
        EXPECT_EQ(fleet.status, c.status) << fleet.out << fleet.err;
        EXPECT_EQ(fleet.err, c.err);
        EXPECT_TRUE(HasLinesInOrder(fleet.out, c.lines)) << fleet.out;
    }
}

TEST_F(Fleet, TheJsonCarriesTheNodesTheListsAndTheCheck) {
    // Laid out in `folder` itself, beside the logs that SetUp copied there, because the baseline
    // of this run uses two of those.
    LayOut(folder, jobOfSix);
    // The logs are named one by one because the checks below go by index, and the order a pattern
    // gives depends on the shell's sorting, above all for "node-3" among "node1" and "node2".
    Outcome fleet =
        Run("fleet out/node1-4711.txt out/node2-4711.txt out/node-3-4711.txt out/node4-4711.txt "
            "out/node5-4711.txt --baseline fleet_rack_a.txt fleet_rack_c.txt --json -");
    // The check in the JSON says that it fails, yet the status is 0, because --check is not among
    // the arguments.
    ASSERT_EQ(fleet.status, 0) << fleet.err;
    QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(fleet.out)).object();
    // Whole objects are compared, so a key that is added, renamed or dropped fails here. The one
    // outlier node is node4: node5 is slower at a single size and is not counted. The node without
    // a result is node6.
    EXPECT_EQ(report["check"].toObject(),
              QJsonObject({{"outlierNodes", 1}, {"slowerGroups", 0}, {"nodesWithoutResult", 1}, {"fails", true}}));
    QJsonArray lists = report["nodeLists"].toArray();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].toObject()["file"].toString(), "out/4711.nodes");
    EXPECT_EQ(lists[0].toObject()["run"].toString(), "4711");
    EXPECT_EQ(lists[0].toObject()["nodes"].toInt(), 6);
    EXPECT_EQ(lists[0].toObject()["withResult"].toInt(), 5);
    // laterLog is null because this job has no later attempt in which node6 ran. The entry is
    // marked as counted, in line with the one node without a result in the check above.
    EXPECT_EQ(lists[0].toObject()["noResult"].toArray(),
              QJsonArray({QJsonObject{
                  {"node", "node6"}, {"reason", "no log"}, {"laterLog", QJsonValue()}, {"counted", true}}}));
    QJsonArray nodes = report["nodes"].toArray();
    ASSERT_EQ(nodes.size(), 5);
    QJsonObject slow = nodes[3].toObject();
    EXPECT_EQ(slow["node"].toString(), "node4");
    EXPECT_EQ(slow["runs"].toInt(), 1);
    EXPECT_EQ(slow["slowerRuns"].toInt(), 1);
    EXPECT_TRUE(slow["outlier"].toBool());
    EXPECT_EQ(slow["worst"].toObject()["file"].toString(), "out/node4-4711.txt");
    // A run slower at one size is counted apart from the slower runs, so node5 shows up in the
    // report without being an outlier.
    EXPECT_EQ(nodes[4].toObject()["oneSizeRuns"].toInt(), 1);
    EXPECT_FALSE(nodes[4].toObject()["outlier"].toBool());
    QJsonArray entries = report["entries"].toArray();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[2].toObject()["node"].toString(), "node-3");
    EXPECT_EQ(entries[2].toObject()["run"].toString(), "4711");
    EXPECT_EQ(entries[3].toObject()["slowerSizes"].toInt(), 2);
    EXPECT_EQ(entries[4].toObject()["slowerSizes"].toInt(), 1);
    // The flag must hold for node5's outlier and for no other, so node4's lines at DP 32K and 64K
    // have to carry false.
    for (const QJsonValue& outlier : report["outliers"].toArray())
        EXPECT_EQ(outlier.toObject()["oneSize"].toBool(), outlier.toObject()["node"].toString() == "node5");
    QJsonObject baseline = report["groups"].toArray()[0].toObject()["baseline"].toObject();
    // Three entries of fleet_rack_a.txt and one of fleet_rack_c.txt, above the three that a
    // comparison needs.
    EXPECT_EQ(baseline["entries"].toInt(), 4);
    EXPECT_FALSE(baseline["slower"].toBool());
    // One element for each size compared in double precision. The two precisions together give the
    // 14 sizes that the text report names in the baseline case above.
    EXPECT_EQ(baseline["dp"].toArray().size(), 7);
}

}  // namespace
