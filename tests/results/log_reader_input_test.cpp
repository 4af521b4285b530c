// tests/results/log_reader_input_test.cpp: number fields, cut tables, and logs that are pipes, folders or too large.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/results/reader_fixture.h"

namespace {

// The size rows of a one-size entry of `passes` fields each.
std::string OneSizeEntry(const std::string& spRow, const std::string& dpRow, int passes) {
    // The row texts go in unchanged, so a test controls each character of them. `passes` reaches
    // only the settings line, and a row may hold fewer fields than it announces.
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

TEST_F(ReaderTest, FieldsConvertAsADecimalConversionDoes) {
    const struct {
        const char* field;
        double value;
    } cases[] = {
        {"  +1.50", 1.5}, {" 1e-1  ", 0.1}, {"  -2.5 ", -2.5}, {"  1E+2 ", 100.0}, {"  1e   ", 1.0}, {"   .5  ", 0.5},
        {"   5.  ", 5.0}, {"    inf", 0.0}, {"    nan", 0.0},  {" 0x1A  ", 0.0},   {"9e99999", 0.0}, {"  -.e1 ", 0.0},
    };
    // A size column of five characters, then twelve fields of exactly seven, one for each of the
    // 12 passes. A case of another width would shift the fields after it.
    std::string row = "    1";
    for (const auto& c : cases) row += c.field;
    fs::current_path(scratch);
    WriteWhole("fields.txt", OneSizeEntry(row, "    1  0.250", 12));
    ASSERT_EQ(Load("fields.txt"), 1);
    ASSERT_EQ(paints.size(), 1u);
    // Cells are held per K, and row 0 is 1K, so the stored value equals the written one.
    for (size_t j = 0; j < std::size(cases); j++)
        EXPECT_DOUBLE_EQ(resultsTable.sp[0][j], cases[j].value) << cases[j].field;
    // The double precision row has one field of twelve, but its line is ended, so it does not
    // count as cut.
    EXPECT_EQ(lastLoadedCutFrom, -1);
}

// Where the log ends inside the double precision table, the reader says
// which row it cut short; a row cut after its last field is whole.
TEST_F(ReaderTest, EntryCutInItsDoublePrecisionTableIsMarked) {
    // Read before leaving the data folder that SetUp made current.
    const std::string log = ReadWhole("reader_one.txt");
    fs::current_path(scratch);
    // Lengths count from a row's start: 5 for the size column and 7 a field. So 26 ends after the
    // third field, 11 drops the last digit of 1.52, and 5 leaves the size alone. The expected
    // index is the row's: 4K is 2, 2K is 1, 1K is 0.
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
        WriteWhole("cut.txt", log.substr(0, c.length));
        paints.clear();
        ASSERT_EQ(Load("cut.txt"), 1);
        ASSERT_EQ(paints.size(), 1u) << c.length;
        EXPECT_EQ(lastLoadedEntry, 1);
        EXPECT_EQ(lastLoadedCutFrom, c.cutFrom) << c.length;
    }
}

TEST_F(ReaderTest, LogsOfEveryKindAreReadOnceOrRefused) {
    // Through a pipe, as a shell's process substitution gives it.
    const std::string log = ReadWhole("reader_three.txt");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    pid_t writer = fork();
    if (writer == 0) {
        close(ends[0]);
        (void)!write(ends[1], log.data(), log.size());
        // Leaves without running the test program's exit handlers or flushing its copied output
        // buffers a second time.
        _exit(0);
    }
    // The reader meets the end of the pipe only when no write end is open, so the parent's copy
    // must go before Load.
    close(ends[1]);
    // Open descriptors appear here under their numbers, so the pipe can be loaded by name like a
    // file.
    fs::current_path("/proc/self/fd");
    ASSERT_EQ(Load(std::to_string(ends[0])), 1);
    // Closed before the wait, so that a child still blocked in its write fails instead of keeping
    // waitpid waiting.
    close(ends[0]);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(paints.size(), 3u) << "the counting and the loading read the same bytes";
    ExpectBoxes({{"Search for another graph?", " Loaded graph 1 of 3 from file " + std::to_string(ends[0])},
                 {"Search for another graph?", " Loaded graph 2 of 3 from file " + std::to_string(ends[0])}});

    // A folder, a named pipe nobody writes, and a file beyond 256 MiB.
    fs::current_path(scratch);
    fs::create_directory("folder.txt");
    // A plain blocking open for reading would hang here until a writer came; the case below
    // expects an empty log instead.
    ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);
    { std::ofstream huge("huge.txt"); }
    // Sets the length without writing data: 268435457 bytes, one more than 256 MiB.
    ASSERT_EQ(truncate("huge.txt", (off_t{256} << 20) + 1), 0);
    const struct {
        const char* name;
        int result;
        Box box;
    } cases[] = {
        {"folder.txt", 0, {"Cannot open graph log file", "MyRuns.txt"}},
        {"fifo.txt", 1, {"No graph found", " Loading graph from file fifo.txt"}},
        {"huge.txt", 0, {"Graph log file larger than 256 MiB", " Loading graph from file huge.txt"}},
    };
    for (const auto& c : cases) {
        HeadlessResetMessageBoxes();
        EXPECT_EQ(Load(c.name), c.result) << c.name;
        ExpectBoxes({c.box});
    }
}

}  // namespace
