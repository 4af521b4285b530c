// tests/results/log_writer_test.cpp: the results log entry, byte for byte, and its failures.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "platform/headless/headless.h"
#include "results/results.h"
#include "tests/file_contents.h"
#include "tests/file_size_limit.h"

namespace {

namespace fs = std::filesystem;

// ctime form, by character class: A upper case, a lower case, 9 digit,
// _ blank or digit; anything else stands for itself.
bool IsCtimeText(const std::string& text) {
    // 25 characters with the line end, the fixed length of ctime's text for a four-digit year.
    const std::string form = "Aaa Aaa _9 99:99:99 9999\n";
    if (text.size() != form.size()) return false;
    for (size_t k = 0; k < form.size(); k++) {
        // The character class functions are undefined for negative values, which a plain char can
        // hold.
        unsigned char c = static_cast<unsigned char>(text[k]);
        bool fits = form[k] == 'A'   ? isupper(c)
                    : form[k] == 'a' ? islower(c)
                    : form[k] == '9' ? isdigit(c)
                    : form[k] == '_' ? (c == ' ' || isdigit(c))
                                     : c == static_cast<unsigned char>(form[k]);
        if (!fits) return false;
    }
    return true;
}

// Line ends are dropped and a final one adds no extra line. Empty lines in between are kept, and
// TableRows relies on them to find where a table stops.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The records of the worked example: 3 passes over 1K to 4K, 15 seconds, SSE
// and SSE2, one double precision pass without a value; the log goes to a
// fresh temporary start directory.
class LogWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept because tests move the current directory; TearDown goes back to it.
        previousDirectory = fs::current_path();
        // mkdtemp writes the folder's real name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/zyntrel_log_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;

        programEdition = 3;
        InitRunSettings();
        runSettings.passes = 3;
        runSettings.minSizeIndex = 0;
        runSettings.maxSizeIndex = 2;
        runSettings.maxSeconds = 15;
        snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", "Zyntrel.txt");
        snprintf(runSettings.startDirectory, sizeof runSettings.startDirectory, "%s", directory.c_str());
        // In the order SSE, SSE2, 3DNow, as the heading cases further down show.
        simdChoice = {1, 1, 0};
        snprintf(systemSummary.windowsText, sizeof systemSummary.windowsText, "%s",
                 " Windows NT Version 5.1, build 2600, Service Pack 1");
        snprintf(systemSummary.cpuText, sizeof systemSummary.cpuText, "%s",
                 " CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, 1000 MHz");
        snprintf(systemSummary.memoryText, sizeof systemSummary.memoryText, "%s",
                 " From GlobalMemoryStatus: Size 523744 KB, Free 301236 KB");
        // ctime text carries its own line end, which closes the entry's title line.
        snprintf(resultsTable.runStartText, sizeof resultsTable.runStartText, "%s", "Mon Mar  3 10:15:42 2003\n");
        // The header names the program's own version, never the shown set's.
        snprintf(resultsTable.versionText, sizeof resultsTable.versionText, "%s", " Version 2.00");

        // Cells are milliseconds per K; the log shows milliseconds (x sizeK).
        const double sp[3][3] = {{0.214, 0.198, 0.199}, {0.452, 0.433, 0.431}, {1.02, 0.981, 0.985}};
        // The 0.0 for the third pass at 4K is the pass without a value; it is written as seven
        // blanks, not as a number.
        const double dp[3][3] = {{0.301, 0.288, 0.290}, {0.655, 0.640, 0.641}, {1.50, 1.47, 0.0}};
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) {
                // For example 1.02 ms at 4K is stored as 0.255, and the writer's multiplication by
                // 4 gives 1.02 back.
                resultsTable.sp[i][j] = sp[i][j] / runSettings.sizeK[i];
                resultsTable.dp[i][j] = dp[i][j] / runSettings.sizeK[i];
            }
        // Comes last, so that the tests count only the boxes their own calls raise.
        HeadlessResetMessageBoxes();
    }

    void TearDown() override {
        // The edition is a global that Version2Texts sets to 2; it must not leak into later tests.
        programEdition = 3;
        // Step out of the temporary folder before it is removed, so the process is not left in a
        // deleted directory.
        fs::current_path(previousDirectory);
        fs::remove_all(directory);
    }

    // Writes one entry that must succeed silently, and returns the whole log.
    std::string WriteOk() {
        // Expects no box since the last reset and the log name set in SetUp. Entries append, so a
        // second call returns both entries unless the test removes the log first.
        EXPECT_EQ(WriteLogEntry(), 1);
        EXPECT_TRUE(HeadlessMessageBoxes().empty());
        return ReadWhole(directory / "Zyntrel.txt");
    }

    // Fills cells outside the run's range and passes too, so a row or column written by mistake
    // would show. The value is per K: 0.5 prints as 512 at 1024K.
    void FillAllCells(double value) {
        for (int i = 0; i < sizeCountMax; i++)
            for (int j = 0; j < tableColumns; j++) resultsTable.sp[i][j] = resultsTable.dp[i][j] = value;
    }

    fs::path previousDirectory;
    fs::path directory;
};

TEST_F(LogWriterTest, WorkedExampleByteForByte) {
    // Run from elsewhere: the relative name must resolve in the start directory.
    fs::current_path("/");
    std::string log = WriteOk();

    // The end time is now; dateTimeText keeps what was written.
    std::string endTime = resultsTable.dateTimeText;
    // The end time cannot be known beforehand, so its form is checked here and its text then put
    // into the expected log.
    EXPECT_TRUE(IsCtimeText(endTime)) << endTime;
    std::string expected = ReadWhole(ZYNTREL_TEST_DATA "/log_writer_example.txt");
    const std::string exampleEnd = "Mon Mar  3 10:15:49 2003\n";
    // Searches from the back, since the end time stands in the entry's closing line.
    size_t at = expected.rfind(exampleEnd);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, exampleEnd.size(), endTime);
    EXPECT_EQ(log, expected);
}

// The value picks the decimals: none from 100, one from 10, two from 1, three below that. The
// choice is made before rounding, so 9.999 takes two decimals and prints as 10.00, and 99.99 takes
// one and prints as 100.0. Zero gives a blank field.
TEST(CellTextTest, ThresholdsInOrder) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {100.0, "    100"},  {99.99, "  100.0"},  {10.0, "   10.0"},  {9.999, "  10.00"}, {1.0, "   1.00"},
        {0.9999, "  1.000"}, {0.1234, "  0.123"}, {123.4, "    123"}, {0.0, "       "},   {1234567.0, "1234567"},
    };
    for (const auto& c : cases) {
        char out[8];
        // Preset so that a position the formatter leaves unwritten shows up in the comparison.
        memset(out, 'x', sizeof out);
        FormatCellText(out, c.value);
        EXPECT_STREQ(out, c.text) << c.value;
    }
    // Too wide for the field: still seven characters, so the columns hold.
    char out[8];
    // Nine digits cannot fit in seven characters, so only the length is pinned, not the text. The
    // eighth byte is for the terminator.
    FormatCellText(out, 123456789.0);
    EXPECT_EQ(strlen(out), 7u);
}

TEST_F(LogWriterTest, CheckLinesOnlyWhenTheRunReached1024K) {
    snprintf(resultsTable.spCheckText, sizeof resultsTable.spCheckText, "%s", " SP check sample");
    snprintf(resultsTable.dpCheckText, sizeof resultsTable.dpCheckText, "%s", " DP check sample");
    runSettings.passes = 1;
    FillAllCells(0.5);
    // Opens with the empty line before the closing line, so a match proves that nothing stands
    // between it and the text in front.
    const std::string end = "\n               End FFT Test ";

    // Indices 8 to 10 are 256K, 512K and 1024K.
    runSettings.minSizeIndex = 8;
    runSettings.maxSizeIndex = 10;
    std::string log = WriteOk();
    EXPECT_NE(log.find(" 1024    512\n\n SP check sample\n DP check sample\n" + end), std::string::npos) << log;

    // Writes append, so the first entry has to go or its check lines would be found again.
    fs::remove(directory / "Zyntrel.txt");
    // The run now stops at 512K, whose cell is 0.5 x 512 = 256. The check texts are still set, so
    // only the range can keep them out.
    runSettings.maxSizeIndex = 9;
    log = WriteOk();
    EXPECT_EQ(log.find("check sample"), std::string::npos) << log;
    EXPECT_NE(log.find("  512    256\n" + end), std::string::npos) << log;
}

TEST_F(LogWriterTest, HeadingsNameTheKernelsInUse) {
    // SSE goes before 3DNow in the single precision heading, and only SSE2 is named for double
    // precision. With no kernel to name, the blank after "FFTs" stays.
    const struct {
        SimdChoice choice;
        const char* single;
        const char* dbl;
    } cases[] = {
        {{1, 1, 0}, " Size  Single Precision FFTs using SSE\n", " Size  Double Precision FFTs using SSE2\n"},
        {{0, 0, 1}, " Size  Single Precision FFTs using 3DNow\n", " Size  Double Precision FFTs \n"},
        {{1, 0, 1}, " Size  Single Precision FFTs using SSE\n", " Size  Double Precision FFTs \n"},
        {{0, 0, 0}, " Size  Single Precision FFTs \n", " Size  Double Precision FFTs \n"},
    };
    for (const auto& c : cases) {
        simdChoice = c.choice;
        fs::remove(directory / "Zyntrel.txt");
        std::string log = WriteOk();
        // The leading line ends pin the heading to the start of a line that follows an empty one.
        EXPECT_NE(log.find(std::string("\n\n") + c.single + "    K  Millisecond each pass\n"), std::string::npos)
            << log;
        EXPECT_NE(log.find(std::string("\n\n") + c.dbl + "    K  Millisecond each pass\n"), std::string::npos) << log;
    }
}

TEST_F(LogWriterTest, Version2Texts) {
    programEdition = 2;
    // The edition does not reword this text: the writer prints the summary as it stands, so the
    // test supplies the version 2 form.
    snprintf(systemSummary.memoryText, sizeof systemSummary.memoryText, "%s", " Memory 523744 KB, Free 301236 KB");
    std::string log = WriteOk();
    EXPECT_NE(log.find("\n     Zyntrel Test  Version 2.00 Mon Mar  3 10:15:42 2003\n \n"
                       " By Kel Marrowdene via Orvin Pellam's code and new optimisation\n\n"
                       "  Windows NT"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\n  Memory 523744 KB, Free 301236 KB\n  3 Passes"), std::string::npos) << log;
    // The flags are set, yet version 2 names no kernels.
    EXPECT_NE(log.find("\n\n Size  Single Precision FFTs\n    K  Millisecond each pass\n    1  0.214"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\n\n Size  Double Precision FFTs\n    K  Millisecond each pass\n    1  0.301"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("using"), std::string::npos);
}

TEST_F(LogWriterTest, SingleSizeRunHasOneRowPerTable) {
    // Index 5 is 32K. With both ends equal, each table must hold exactly one row.
    runSettings.minSizeIndex = runSettings.maxSizeIndex = 5;
    runSettings.passes = 2;
    FillAllCells(0.25);  // 8 ms at 32K
    std::string log = WriteOk();
    EXPECT_NE(log.find("  2 Passes Min 32 K Max 32 K Max Seconds 15\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SSE\n    K  Millisecond each pass\n   32   8.00   8.00\n\n Size  Double"), std::string::npos)
        << log;
    EXPECT_NE(log.find("SSE2\n    K  Millisecond each pass\n   32   8.00   8.00\n\n               End FFT Test "),
              std::string::npos)
        << log;
}

// Collects the table rows of a log: the lines after each column caption up
// to the next empty line.
std::vector<std::string> TableRows(const std::string& log) {
    std::vector<std::string> rows;
    bool inTable = false;
    for (const std::string& line : Lines(log)) {
        // The order matters: an empty line closes the table before it could be collected, and the
        // caption opens it only after the collecting step, so neither becomes a row.
        if (line.empty()) inTable = false;
        if (inTable) rows.push_back(line);
        if (line == "    K  Millisecond each pass") inTable = true;
    }
    return rows;
}

TEST_F(LogWriterTest, TwelvePassesGive89CharacterRows) {
    runSettings.passes = 12;
    runSettings.maxSizeIndex = 10;
    FillAllCells(0.5);
    std::vector<std::string> rows = TableRows(WriteOk());
    // Eleven sizes in each of two tables. This stops the test before rows[10] is read from a
    // shorter list.
    ASSERT_EQ(rows.size(), 22u);
    // 5 characters of size column and 12 fields of 7 make 89.
    for (const std::string& row : rows) EXPECT_EQ(row.size(), 89u) << row;
    std::string row1024 = " 1024";
    for (int j = 0; j < 12; j++) row1024 += "    512";
    // The eleventh row is the last of the single precision table: 1024K, with 0.5 x 1024 = 512 in
    // every field.
    EXPECT_EQ(rows[10], row1024);
}

TEST_F(LogWriterTest, BadRangeAndPassesStayInsideTheTables) {
    // The range is held to indices 0 and 10. The pass count is held only for the columns: the
    // settings line still prints 40, while the rows stop at 12 fields.
    runSettings.minSizeIndex = -3;
    runSettings.maxSizeIndex = 14;
    runSettings.passes = 40;
    FillAllCells(0.5);
    std::string log = WriteOk();
    // Held to sizes 1K..1024K and to maxPasses (12) columns.
    EXPECT_NE(log.find("  40 Passes Min 1 K Max 1024 K Max Seconds 15\n"), std::string::npos) << log;
    std::vector<std::string> rows = TableRows(log);
    ASSERT_EQ(rows.size(), 22u);
    // Twelve characters cover the size column and the first field.
    EXPECT_EQ(rows.front().substr(0, 12), "    1  0.500");
    EXPECT_EQ(rows.back().substr(0, 12), " 1024    512");
    for (const std::string& row : rows) EXPECT_EQ(row.size(), 89u) << row;
}

TEST_F(LogWriterTest, UnwritableLogWarnsAndReturns0) {
    const std::string missing = (directory / "no such folder" / "Zyntrel.txt").string();
    // The first two names lack their folder, once relative and once absolute. /dev/full opens
    // normally and then refuses the data with "no space left", which reaches the second message.
    const struct {
        std::string name;
        const char* text;
    } cases[] = {
        {"no such folder/Zyntrel.txt", "Cannot open log file"},
        {missing, "Cannot open log file"},
        {directory.string(), "Cannot open log file"},  // a folder
        {"/dev/full", "Cannot write log file"},        // opened, then full
    };
    for (const auto& c : cases) {
        HeadlessResetMessageBoxes();
        snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", c.name.c_str());
        EXPECT_EQ(WriteLogEntry(), 0) << c.name;
        const auto& boxes = HeadlessMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].text, c.text);
        // The caption is the name as it was set, not a path resolved against the start directory.
        EXPECT_EQ(boxes[0].caption, c.name);
        EXPECT_EQ(boxes[0].style, mbIconWarning | mbOk);
        EXPECT_EQ(boxes[0].owned, 0);
    }
    // A missing folder is reported, not created.
    EXPECT_FALSE(fs::exists(directory / "no such folder"));
}

// A disk that fills after k bytes of the entry, for every k: the log keeps
// exactly the entries before it, and the next entry lands after them.
TEST_F(LogWriterTest, FailedWriteLeavesOnlyWholeEntries) {
    const std::string first = WriteOk();
    std::string whole;
    {
        // The same entry written alone to another file gives its length. The end time may differ
        // between entries, but its text has a fixed width, so the length holds for all of them.
        snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", "measure.txt");
        ASSERT_EQ(WriteLogEntry(), 1);
        whole = ReadWhole(directory / "measure.txt");
        snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", "Zyntrel.txt");
    }
    // Stops one short of the full length, because with room for every byte the write would
    // succeed.
    for (size_t k = 0; k < whole.size(); k++) {
        HeadlessResetMessageBoxes();
        {
            // Room for the first entry and k bytes of the next. The limit lives only in this
            // block, so the checks after it run without it.
            FileSizeLimit limit(first.size() + k);
            EXPECT_EQ(WriteLogEntry(), 0) << k;
        }
        ASSERT_EQ(HeadlessMessageBoxes().size(), 1u) << k;
        EXPECT_EQ(HeadlessMessageBoxes()[0].text, "Cannot write log file") << k;
        // Must stop at the first difference: each later round counts its limit from a log that
        // holds exactly the first entry.
        ASSERT_EQ(ReadWhole(directory / "Zyntrel.txt"), first) << k;
    }
    HeadlessResetMessageBoxes();
    // An entry of the same length after the untouched first one doubles the log.
    EXPECT_EQ(WriteOk().size(), first.size() * 2);
}

// A start directory that cannot be entered never sends a relative name to
// wherever the current directory is.
TEST_F(LogWriterTest, RelativeNameNeedsTheStartDirectory) {
    // Makes the test folder current, so an entry written to the current directory by mistake would
    // land where the last check looks.
    fs::current_path(directory);
    // "gone" is never created, so entering it fails.
    snprintf(runSettings.startDirectory, sizeof runSettings.startDirectory, "%s", (directory / "gone").c_str());
    EXPECT_EQ(WriteLogEntry(), 0);
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].text, "Cannot open log file");
    EXPECT_FALSE(fs::exists(directory / "Zyntrel.txt"));
}

// An absolute name needs no start directory: the entry lands there even
// when the start directory is gone.
TEST_F(LogWriterTest, AbsoluteNameIsWrittenWithoutTheStartDirectory) {
    fs::current_path(directory);
    snprintf(runSettings.startDirectory, sizeof runSettings.startDirectory, "%s", (directory / "gone").c_str());
    // A folder other than both the current and the start directory, so the entry can only get
    // there by its full name.
    const fs::path log = directory / "elsewhere" / "Zyntrel.txt";
    fs::create_directory(log.parent_path());
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", log.c_str());
    EXPECT_EQ(WriteLogEntry(), 1);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    const std::string text = ReadWhole(log);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // text begins with the entry's first line.
    EXPECT_EQ(text.rfind("\n\n ###", 0), 0u) << text;
    EXPECT_NE(text.find("Zyntrel Test  Version 3.00 Mon Mar  3 10:15:42 2003"), std::string::npos) << text;
}

TEST_F(LogWriterTest, EntriesAppendInOrder) {
    std::string first = WriteOk();
    // A new start time and pass count tell the second entry from the first.
    snprintf(resultsTable.runStartText, sizeof resultsTable.runStartText, "%s", "Tue Mar  4 09:00:00 2003\n");
    runSettings.passes = 1;
    std::string both = WriteOk();
    ASSERT_GT(both.size(), first.size());
    // Appending must leave the earlier entry's bytes as they were; what follows them is the second
    // entry alone.
    EXPECT_EQ(both.substr(0, first.size()), first);
    std::string second = both.substr(first.size());
    EXPECT_EQ(second.rfind("\n\n ###", 0), 0u) << second;
    EXPECT_NE(second.find("Zyntrel Test  Version 3.00 Tue Mar  4 09:00:00 2003\n"), std::string::npos) << second;
    EXPECT_NE(second.find("  1 Passes Min 1 K"), std::string::npos) << second;
    EXPECT_EQ(first.find("Tue Mar"), std::string::npos);
}

}  // namespace
