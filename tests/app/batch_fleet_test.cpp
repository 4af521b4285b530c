// tests/app/batch_fleet_test.cpp: zyntrel-batch fleet over logs made by hand, run from a shell in a folder.
//
// The fleet of tests/data: fleet_rack_a.txt holds three entries and
// fleet_rack_c.txt one of a processor (Model Code 00000686, 2996 to 3004
// MHz); fleet_rack_b.txt holds a fourth of it, 31% slower from DP 32K, and
// a damaged entry; fleet_old.txt two entries of another model, one twice as
// slow: a group too small to judge.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/csv_records.h"
#include "tests/robustness/batch_process.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const char* const fleetLogs[] = {"fleet_rack_a.txt", "fleet_rack_b.txt", "fleet_rack_c.txt", "fleet_old.txt"};
const std::string allLogs = "fleet_rack_a.txt fleet_rack_b.txt fleet_rack_c.txt fleet_old.txt";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The lines of a text, without the empty ones.
QStringList Lines(const std::string& text) { return Q(text).split('\n', Qt::SkipEmptyParts); }

// The logs copied into the case's folder, so that the program names them as a user's shell does.
class Fleet : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        for (const char* log : fleetLogs) fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / log, folder / log);
    }
    Outcome Run(const std::string& arguments) { return RunBatch(folder.string(), arguments); }
};

const QStringList slowEntry = {
    "fleet_rack_b.txt:1: DP 32K 1.31x the median of 5 entries with the same processor",
    "fleet_rack_b.txt:1: DP 64K 1.31x the median of 5 entries with the same processor",
};

TEST_F(Fleet, NamesTheSlowEntryAndNothingElse) {
    Outcome fleet = Run("fleet " + allLogs + " --csv fleet.csv --json fleet.json");
    ASSERT_EQ(fleet.status, 0) << fleet.err;
    EXPECT_EQ(fleet.err, "");
    QStringList lines = Lines(fleet.out);
    ASSERT_GE(lines.size(), 13) << fleet.out;
    // The outliers, worst first (the two ratios are equal to two decimals, not to four).
    QStringList named = lines.mid(0, 2);
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, slowEntry) << fleet.out;
    EXPECT_TRUE(
        lines[2].startsWith("group 1: 2 entries, CPU GenuineIntel, Features Code 0383FBFF, Model Code "
                            "00000673, 2400 to 2401 MHz, version 3.00 (too small to judge)"))
        << qPrintable(lines[2]);
    EXPECT_EQ(lines[3],
              "group 2: 5 entries, CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, "
              "2996 to 3004 MHz, version 3.00");
    EXPECT_EQ(lines[4].split(' ', Qt::SkipEmptyParts),
              QStringList({"file", "entry", "group", "worstRatio", "worstPrecision", "worstSizeK", "note"}));
    ASSERT_EQ(lines.size(), 13) << "a heading and one row per entry, the damaged one included";

    // The same rows as CSV: file, entry, group, worst ratio and its size.
    QList<QStringList> records;
    ASSERT_TRUE(ParseCsv(QByteArray::fromStdString(ReadWhole(folder / "fleet.csv")), &records)) << "not RFC 4180";
    ASSERT_EQ(records.size(), 9);
    EXPECT_EQ(records[0],
              QStringList({"file", "entry", "group", "worstRatio", "worstPrecision", "worstSizeK", "note"}));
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
        ASSERT_EQ(record.size(), 7) << "row " << r;
        EXPECT_EQ(record[0], rows[r].file);
        EXPECT_EQ(record[1], rows[r].entry);
        EXPECT_EQ(record[2], rows[r].group);
        EXPECT_EQ(record[6], rows[r].note);
        QStringList words;  // the record as the row on stdout reads, an empty field as no word
        for (const QString& field : record) words << field.split(' ', Qt::SkipEmptyParts);
        EXPECT_EQ(lines[5 + r].split(' ', Qt::SkipEmptyParts), words) << "stdout row " << r;
        bool judged = rows[r].group == QString("2");
        EXPECT_EQ(record[3].isEmpty(), !judged) << "row " << r;
        if (!judged) continue;
        double ratio = record[3].toDouble();
        if (r == 3) {
            EXPECT_NEAR(ratio, 1.31, 0.005);
            EXPECT_EQ(record[4], "dp");
            EXPECT_TRUE(record[5] == "32" || record[5] == "64") << qPrintable(record[5]);
        } else {
            EXPECT_LT(ratio, 1.05) << "row " << r;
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
    QJsonArray groups = report["groups"].toArray();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[1].toObject()["entries"].toInt(), 5);
    EXPECT_EQ(groups[1].toObject()["modelCode"].toString(), "00000686");
    EXPECT_EQ(groups[1].toObject()["mhzLowest"].toInt(), 2996);
    EXPECT_EQ(groups[1].toObject()["mhzHighest"].toInt(), 3004);
    EXPECT_EQ(groups[0].toObject()["edition"].toString(), "3.00");
    QJsonArray entries = report["entries"].toArray();
    ASSERT_EQ(entries.size(), 8);
    EXPECT_TRUE(entries[4].toObject()["group"].isNull());
    EXPECT_EQ(entries[4].toObject()["note"].toString(), "no readable table");
    EXPECT_EQ(entries[3].toObject()["worstPrecision"].toString(), "dp");

    // Another order of the files: the same outliers and groups; the rows in the files' order.
    Outcome reversed = Run("fleet fleet_old.txt fleet_rack_c.txt fleet_rack_b.txt fleet_rack_a.txt");
    ASSERT_EQ(reversed.status, 0) << reversed.err;
    QStringList again = Lines(reversed.out);
    ASSERT_EQ(again.size(), 13);
    EXPECT_EQ(again.mid(0, 4), lines.mid(0, 4));
    EXPECT_TRUE(again[5].startsWith("fleet_old.txt ")) << qPrintable(again[5]);
}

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
    EXPECT_FALSE(small.out.find("fleet_old.txt:2: ") != std::string::npos) << "twice as slow, but not judged";
}

TEST_F(Fleet, FailuresAndStatuses) {
    // No log read: status 1, each failure said.
    Outcome none = Run("fleet none.txt");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "none.txt: Cannot open graph log file (No such file or directory)\n");
    std::ofstream(folder / "empty.txt") << "no entry here\n";
    Outcome empty = Run("fleet empty.txt --json fleet.json");
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "empty.txt: No graph found\n");
    EXPECT_FALSE(fs::exists(folder / "fleet.json")) << "nothing read, nothing reported";

    // One log of several unreadable: the others reported, the command failed.
    Outcome partly = Run("fleet none.txt " + allLogs);
    EXPECT_EQ(partly.status, 1);
    EXPECT_TRUE(partly.out.find(slowEntry[0].toStdString()) != std::string::npos) << partly.out;

    // "-": that output alone on stdout.
    Outcome json = Run("fleet " + allLogs + " --json -");
    EXPECT_EQ(json.status, 0) << json.err;
    QJsonParseError error{};
    QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.out;
    Outcome csv = Run("fleet " + allLogs + " --csv - --plot fleet.svg");
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, 5), "file,") << csv.out;

    // An export that cannot be written: the report printed, status 3.
    Outcome unwritable = Run("fleet " + allLogs + " --csv missing/fleet.csv");
    EXPECT_EQ(unwritable.status, 3);
    EXPECT_EQ(unwritable.err, "missing/fleet.csv: Cannot write CSV file (No such file or directory)\n");

    // Usage errors, found before anything is read or written.
    for (const char* arguments :
         {"fleet", "fleet fleet_old.txt --json - --csv -", "fleet fleet_old.txt --csv fleet_old.txt",
          "fleet fleet_old.txt --json ./fleet_old.txt", "fleet fleet_old.txt --bmp a.bmp",
          "fleet fleet_old.txt --plot a.gif", "fleet fleet_old.txt --entry 2",
          "fleet fleet_old.txt --json a.svg --plot ./a.svg"}) {
        Outcome usage = Run(arguments);
        EXPECT_EQ(usage.status, 2) << arguments;
        EXPECT_EQ(usage.out, "") << arguments;
        EXPECT_TRUE(usage.err.find("Try 'zyntrel-batch --help'.") != std::string::npos) << arguments << usage.err;
    }
    EXPECT_FALSE(fs::exists(folder / "a.svg"));
}

// A field an entry's settings line does not give (here a smallest size off
// the ladder) comes from the start of its own log, never from a log named
// before it: table and fleet read every log alike in any order.
TEST_F(Fleet, NoLogReadsDifferentlyAfterAnother) {
    std::string log = ReadWhole((fs::path(ZYNTREL_TEST_DATA) / "reader_4k_64k.txt").string());
    std::ofstream(folder / "a.txt") << log;
    const size_t at = log.find("Min 4 K");
    ASSERT_NE(at, std::string::npos);
    std::ofstream(folder / "c.txt") << log.replace(at, 7, "Min 3 K");
    for (const std::string command : {"table", "fleet"}) {
        Outcome alone = Run(command + " c.txt --csv -");
        Outcome forward = Run(command + " a.txt c.txt --csv -");
        Outcome backward = Run(command + " c.txt a.txt --csv -");
        QStringList forwardRows = Lines(forward.out), backwardRows = Lines(backward.out);
        ASSERT_EQ(forwardRows.size(), 3) << forward.out;
        std::sort(forwardRows.begin(), forwardRows.end());
        std::sort(backwardRows.begin(), backwardRows.end());
        EXPECT_EQ(forwardRows, backwardRows) << command;
        const QString row = Lines(alone.out).value(1);
        EXPECT_TRUE(row.startsWith("c.txt,")) << qPrintable(row);
        EXPECT_TRUE(forwardRows.contains(row)) << command << ": " << qPrintable(row) << "\n" << forward.out;
    }
}

// The texts of an SVG picture.
QString SvgTexts(const std::string& svg) {
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    QString texts;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
            texts += reader.readElementText(QXmlStreamReader::IncludeChildElements) + "\n";
    return reader.hasError() ? "not XML: " + reader.errorString() : texts;
}

TEST_F(Fleet, ThePlotLabelsTheOutlierByItsFileAndNoOther) {
    // The slow entry's log under a name with an escape sequence, as a folder
    // listing may give it, and a place marker of Qt's texts.
    const std::string hostile = "rack%3\x1b[31mb.txt";
    fs::rename(folder / "fleet_rack_b.txt", folder / hostile);
    Outcome fleet = Run("fleet fleet_rack_a.txt " + Quoted(hostile) +
                        " fleet_rack_c.txt fleet_old.txt --plot fleet.svg --json fleet.json");
    ASSERT_EQ(fleet.status, 0) << fleet.err;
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

    Outcome png = Run("fleet fleet_rack_a.txt fleet_rack_c.txt fleet_old.txt --plot fleet.png");
    ASSERT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(ReadWhole(folder / "fleet.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
