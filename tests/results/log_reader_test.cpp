// tests/results/log_reader_test.cpp: logs read into entries: numbers, abandoned and cut entries, what carries
// from entry to entry, number fields, the size limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "results/results.h"
#include "tests/file_contents.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Settings no fixture has, so that what an entry does not read shows.
constexpr LogSettings oddStart{4, 12, 1, 7, 9, 1234};

std::string Fixture(const char* name) { return ReadWhole(fs::path(ZYNTREL_TEST_DATA) / name); }

// Every entry of a log, read from `start`.
std::vector<LogEntry> ReadAll(const std::string& log, const LogSettings& start = oddStart) {
    LogCursor cursor;
    OpenLogCursor(&cursor, log.data(), log.size(), &start);
    std::vector<LogEntry> entries;
    LogEntry entry;
    while (NextLogEntry(&cursor, &entry)) entries.push_back(entry);
    EXPECT_EQ(NextLogEntry(&cursor, &entry), 0) << "the end stays the end";
    EXPECT_EQ(cursor.headersMet, static_cast<int32_t>(entries.size()));
    return entries;
}

void ExpectSettings(const LogSettings& s, int32_t passes, int32_t first, int32_t last, int32_t seconds,
                    int32_t memoryKB) {
    EXPECT_EQ(s.passes, passes);
    EXPECT_EQ(s.minSizeIndex, first);
    EXPECT_EQ(s.maxSizeIndex, last);
    EXPECT_EQ(s.maxSeconds, seconds);
    EXPECT_EQ(s.memoryKB, memoryKB);
}

bool TablesClear(const LogEntry& e) {
    for (int i = 0; i < sizeCountMax; i++)
        for (int j = 0; j < tableColumns; j++)
            if (e.sp[i][j] != 0.0 || e.dp[i][j] != 0.0) return false;
    return true;
}

TEST(LogReader, EntriesComeOneAtATimeNumberedByTheirHeaders) {
    const std::string log = Fixture("reader_three.txt");
    EXPECT_EQ(CountLogHeaders(log.data(), log.size()), 3);
    const std::vector<LogEntry> entries = ReadAll(log);
    ASSERT_EQ(entries.size(), 3u);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(entries[k].number, k + 1);
        EXPECT_EQ(entries[k].readable, 1);
        EXPECT_EQ(entries[k].cutFrom, -1);
    }
    const LogEntry& v2 = entries[1];
    EXPECT_STREQ(v2.versionText, " Version 2.00");
    EXPECT_EQ(v2.versionNumber, 2);
    EXPECT_STREQ(v2.dateTimeText, " Thu May  8 08:30:00 2003 ");
    EXPECT_STREQ(v2.memoryText, " Memory 130544 KB, Free 60000 KB");
    ExpectSettings(v2.settings, 1, 3, 5, 20, 130544);
    EXPECT_DOUBLE_EQ(v2.sp[3][0], 3.05 / 8);
    EXPECT_DOUBLE_EQ(v2.dp[5][0], 21.3 / 32);
    EXPECT_EQ(v2.sp[2][0], 0.0);
    EXPECT_EQ(v2.sp[3][1], 0.0);
}

// An abandoned entry keeps its number, its labels and what its settings line
// gave; its tables are clear.
TEST(LogReader, AbandonedEntriesKeepTheirNumberAndLabels) {
    const std::vector<LogEntry> entries = ReadAll(Fixture("reader_abandoned.txt"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].readable, 0);
    EXPECT_TRUE(TablesClear(entries[0]));
    EXPECT_STREQ(entries[0].dateTimeText, " Sun Jul  6 10:00:00 2003 ");
    ExpectSettings(entries[0].settings, 1, 0, 0, 15, 523744);
    EXPECT_EQ(entries[1].readable, 1);
    EXPECT_EQ(entries[2].number, 3);
    EXPECT_EQ(entries[2].readable, 0);
    EXPECT_EQ(entries[2].cutFrom, -1);
    EXPECT_TRUE(TablesClear(entries[2]));
    EXPECT_STREQ(entries[2].versionText, " Version 3.10");
    EXPECT_EQ(entries[2].versionNumber, 3);
    EXPECT_STREQ(entries[2].windowsText, " Windows NT Version 6.0, build 6000, ");
    ExpectSettings(entries[2].settings, 3, 1, 3, 30, 2096128);
}

// A size that is no size of the ladder, a time limit of 0, a settings line
// that does not read and a memory line without a size keep what the entry
// before left, the first entry what the reading started from.
TEST(LogReader, WhatAnEntryDoesNotReadCarriesFromTheOneBefore) {
    const std::string log = Fixture("settings_carried.txt");
    const std::vector<LogEntry> entries = ReadAll(log);
    ASSERT_EQ(entries.size(), 3u);
    ExpectSettings(entries[0].settings, 3, 1, 3, 20, 64000);
    ExpectSettings(entries[1].settings, 2, 1, 3, 20, 64000);  // "Min 3 K", "Max Seconds 0", "Memory unknown"
    ExpectSettings(entries[2].settings, 2, 1, 3, 20, 64000);  // "x Passes ...": nothing of the line
    for (const LogEntry& e : entries) EXPECT_EQ(e.readable, 1) << e.number;
    EXPECT_DOUBLE_EQ(entries[2].sp[1][1], 0.425 / 2);
    EXPECT_EQ(entries[2].sp[1][2], 0.0);

    const std::vector<LogEntry> fromSecond = ReadAll(log.substr(log.find("\n\n ###", 10)));
    ASSERT_EQ(fromSecond.size(), 2u);
    ExpectSettings(fromSecond[0].settings, 2, 1, 3, 9, 1234);
}

// The size rows of a one-size entry of `passes` fields each.
std::string OneSizeEntry(const std::string& spRow, const std::string& dpRow, int passes) {
    return "\n\n ###########################################################\n"
           "     Zyntrel Test  Version 3.00 Tue Apr 15 09:05:07 2003\n \n"
           " By Kel Marrowdene via Orvin Pellam's code and now SSE, SSE2, 3DNow\n\n"
           "  Windows NT Version 5.1, build 2600, Service Pack 1\n"
           "  CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, 1000 MHz\n"
           "  From GlobalMemoryStatus: Size 523744 KB, Free 301236 KB\n"
           "  " +
           std::to_string(passes) +
           " Passes Min 1 K Max 1 K Max Seconds 15\n\n"
           " Size  Single Precision FFTs using SSE\n    K  Millisecond each pass\n" +
           spRow +
           "\n"
           "\n Size  Double Precision FFTs using SSE2\n    K  Millisecond each pass\n" +
           dpRow +
           "\n"
           "\n               End FFT Test Tue Apr 15 09:05:19 2003\n\n";
}

TEST(LogReader, FieldsConvertAsADecimalConversionDoes) {
    const struct {
        const char* field;
        double value;
    } cases[] = {
        {"  +1.50", 1.5}, {" 1e-1  ", 0.1}, {"  -2.5 ", -2.5}, {"  1E+2 ", 100.0}, {"  1e   ", 1.0}, {"   .5  ", 0.5},
        {"   5.  ", 5.0}, {"    inf", 0.0}, {"    nan", 0.0},  {" 0x1A  ", 0.0},   {"9e99999", 0.0}, {"  -.e1 ", 0.0},
    };
    std::string row = "    1";
    for (const auto& c : cases) row += c.field;
    const std::vector<LogEntry> entries = ReadAll(OneSizeEntry(row, "    1  0.250", 12));
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].readable, 1);
    for (size_t j = 0; j < std::size(cases); j++)
        EXPECT_DOUBLE_EQ(entries[0].sp[0][j], cases[j].value) << cases[j].field;
    EXPECT_EQ(entries[0].cutFrom, -1);
}

// A field of 1,000,000 ms or more fills its 7 characters and joins the size
// column's digits; the fields begin after that column all the same. A row
// whose size stands elsewhere (edited by hand) is read from its number.
TEST(LogReader, SevenDigitFieldsReadAfterTheSizeColumn) {
    const std::vector<LogEntry> entries = ReadAll(Fixture("reader_seven_digits.txt"));
    ASSERT_EQ(entries.size(), 1u);
    const LogEntry& e = entries[0];
    ASSERT_EQ(e.readable, 1);
    const struct {
        const double (*table)[tableColumns];
        int32_t index;
        double ms[3];
    } rows[] = {
        {e.sp, 0, {1000000, 1000000, 1000000}},  {e.sp, 1, {0.013, 0.013, 0.013}},
        {e.sp, 4, {9999999, 9999999, 9999999}},  {e.sp, 10, {1234567, 1234567, 1234567}},
        {e.dp, 0, {0.004, 0.004, 0.004}},        {e.dp, 4, {2000000, 2500000, 3000000}},
        {e.dp, 10, {9999999, 9999999, 9999999}},
    };
    for (const auto& row : rows)
        for (int j = 0; j < 3; j++)
            EXPECT_DOUBLE_EQ(row.table[row.index][j] * SizeKOf(row.index), row.ms[j]) << row.index << " " << j;

    const struct {
        const char* row;
        double first, second;
    } cases[] = {
        {"    11000000 999999", 1000000, 999999},  // the writer's column, a full field after it
        {"    1 999999   0.25", 999999, 0.25},     // a blank after the column: as ever
        {"    1-1.0e+6   0.25", -1e6, 0.25},       // no blank, a sign: after the column
        {"1  0.250  0.125", 0.25, 0.125},          // the size where a hand put it
        {"  +1  0.250  0.125", 0.25, 0.125},
    };
    for (const auto& c : cases) {
        const std::vector<LogEntry> one = ReadAll(OneSizeEntry(c.row, "    1  0.250", 2));
        ASSERT_EQ(one.size(), 1u);
        EXPECT_DOUBLE_EQ(one[0].sp[0][0], c.first) << c.row;
        EXPECT_DOUBLE_EQ(one[0].sp[0][1], c.second) << c.row;
    }
}

// Where the log ends inside the double precision table, the reader says
// which row it cut short; a row cut after its last field is whole.
TEST(LogReader, EntryCutInItsDoublePrecisionTableIsMarked) {
    const std::string log = Fixture("reader_one.txt");
    const struct {
        size_t length;
        int32_t cutFrom;
    } cases[] = {
        {log.size(), -1},
        {log.find("    4   1.52          1.49") + 26, -1},  // the last field complete, no line end
        {log.find("    4   1.52") + 11, 2},
        {log.find("    2  0.688") + 5, 1},
        {log.find("    1  0.312"), 0},
    };
    for (const auto& c : cases) {
        const std::vector<LogEntry> entries = ReadAll(log.substr(0, c.length));
        ASSERT_EQ(entries.size(), 1u) << c.length;
        EXPECT_EQ(entries[0].number, 1);
        EXPECT_EQ(entries[0].readable, 1) << c.length;
        EXPECT_EQ(entries[0].cutFrom, c.cutFrom) << c.length;
    }
    // Cut short where the next entry's header follows, its five rows running
    // into that header: abandoned, the next one whole.
    const std::string five = Fixture("reader_4k_64k.txt");
    const std::vector<LogEntry> twice = ReadAll(five.substr(0, five.find("    4   1.48")) + log);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0].readable, 0);
    EXPECT_EQ(twice[0].cutFrom, -1);
    EXPECT_EQ(twice[1].readable, 1);
    EXPECT_EQ(twice[1].cutFrom, -1);
}

// The header count and the entries read agree over every fixture, header
// lines in capitals and pieces of long lines included.
TEST(LogReader, EveryHeaderCountedIsAnEntryRead) {
    size_t logs = 0;
    for (const auto& file : fs::directory_iterator(ZYNTREL_TEST_DATA)) {
        if (file.path().extension() != ".txt") continue;
        const std::string log = ReadWhole(file.path());
        SCOPED_TRACE(file.path().filename().string());
        EXPECT_EQ(static_cast<int32_t>(ReadAll(log).size()), CountLogHeaders(log.data(), log.size()));
        logs++;
    }
    EXPECT_GE(logs, 10u);
    EXPECT_EQ(CountLogHeaders("", 0), 0);
    EXPECT_TRUE(ReadAll("").empty());
}

class LogFile : public ScratchFolderTest {};

TEST_F(LogFile, MoreThanTheLimitIsRefusedUnread) {
    const fs::path huge = folder / "huge.txt";
    { std::ofstream(huge) << "x"; }
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(logBytesLimit) + 1), 0);
    PlatformFileBytes log;
    EXPECT_EQ(ReadLogFile(huge.c_str(), &log), fileTooLarge);
    EXPECT_STREQ(PlatformFileError(), "File too large");

    const fs::path small = folder / "small.txt";
    { std::ofstream(small) << Fixture("reader_one.txt"); }
    ASSERT_EQ(ReadLogFile(small.c_str(), &log), fileDone);
    EXPECT_EQ(std::string(log.bytes, log.length), Fixture("reader_one.txt"));
    PlatformFreeFileBytes(&log);
}

}  // namespace
