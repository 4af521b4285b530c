// tests/robustness/standard_output_test.cpp: zyntrel-batch's standard output: "-" as an output in a pipeline, a
// reader that has gone, a full device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/robustness/batch_process.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the batch program through bash on two sample logs and checks its standard output, its
// stderr and its exit status together. SetUp copies both logs into a fresh folder, so each test
// starts from the same entries and its runs append to a separate log. The tests differ in what
// stands behind standard output: a reader that takes everything, a pipe whose reader has gone, or
// a device that refuses the data.
class StandardOutput : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function; without this check
        // the copies would go on with an empty folder path.
        if (HasFatalFailure()) return;
        fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / "reader_three.txt", folder / "a.txt");
        fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / "reader_one.txt", folder / "b.txt");
    }

    size_t Entries(const char* log) const {
        std::string text = ReadWhole(folder / log);
        size_t count = 0;
        for (size_t at = text.find("End FFT Test"); at != std::string::npos; at = text.find("End FFT Test", at + 1))
            count++;
        return count;
    }
};

// The readers of the README's pipelines: jq, and a CSV reader of the
// standard library of the Python that install-deps.sh installs.
TEST_F(StandardOutput, DashOutputsFeedPipelinesAndStandardOutputCarriesNothingElse) {
    // With pipefail a failure of the batch program shows in the status; otherwise only jq's would
    // count. jq -s gathers its whole input into one array, so a second JSON document would add a
    // second element to the first line printed.
    Outcome steps = RunScript(folder.string(), "set -o pipefail; " + Batch() +
                                                   " run --passes 1 --max 4 --log runs.txt --json - | jq -s -c "
                                                   "'map(.steps | type), (.[0].sp | map(.sizeK))'");
    EXPECT_EQ(steps.status, 0) << steps.err;
    EXPECT_EQ(steps.out, "[\"array\"]\n[1,2,4]\n") << "one document, nothing else";
    EXPECT_NE(steps.err.find("DP 4K pass 1/1"), std::string::npos) << "progress stays on stderr\n" << steps.err;
    EXPECT_EQ(Entries("runs.txt"), 1u);

    Outcome rows = RunScript(folder.string(), "set -o pipefail; " + Batch() +
                                                  " table a.txt b.txt --csv - | /usr/bin/python3 -c 'import csv, sys\n"
                                                  "rows = list(csv.reader(sys.stdin))\n"
                                                  "print(len(rows), rows[0][:2], sorted({r[0] for r in rows[1:]}))'");
    EXPECT_EQ(rows.status, 0) << rows.err;
    // The 5 rows are the header, three entries of a.txt and one of b.txt; the set folds the
    // repeated file names into two.
    EXPECT_EQ(rows.out, "5 ['file', 'entry'] ['a.txt', 'b.txt']\n") << "a header and four entries, no table";

    for (const char* arguments :
         {"show a.txt --plot - --png x.png", "run --passes 1 --max 2 --log runs.txt --plot -"}) {
        Outcome plot = RunBatch(folder.string(), arguments);
        EXPECT_EQ(plot.status, 0) << arguments << "\n" << plot.err;
        EXPECT_EQ(plot.out.rfind("<?xml", 0), 0u) << arguments << "\n" << plot.out.substr(0, 200);
        EXPECT_EQ(plot.out.substr(plot.out.size() - 7), "</svg>\n") << arguments;
        EXPECT_EQ(plot.out.find("SP min ms"), std::string::npos) << arguments;
    }
    EXPECT_TRUE(fs::exists(folder / "x.png"));
    EXPECT_FALSE(fs::exists(folder / "-"));
}

// A pipe whose reader has gone: the documented failure status, nothing said
// about it, and a run's entry written all the same.
TEST_F(StandardOutput, AReaderThatHasGoneEndsTheCommandQuietly) {
    const struct {
        const char* arguments;
        int status;
    } cases[] = {
        {"show a.txt", 1},
        {"compare a.txt a.txt:2", 1},
        {"table a.txt b.txt", 1},
        {"run --passes 1 --max 2 --log runs.txt", 3},
        {"run --passes 1 --max 2 --log runs.txt --json -", 3},
        {"table a.txt --csv -", 3},
    };
    // The run cases share one log and append to it, so the count expected grows with each: 1 after
    // the first, 2 after the second.
    size_t runs = 0;
    for (const auto& c : cases) {
        // RunScript starts the shell with default signal actions, so a program that left SIGPIPE
        // alone would end with 128 + 13 = 141 instead of the listed status.
        Outcome outcome = RunScript(folder.string(), Batch() + " " + c.arguments, true);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << " (141 is SIGPIPE)\n" << outcome.err;
        EXPECT_EQ(outcome.err.find("Cannot write"), std::string::npos) << c.arguments << "\n" << outcome.err;
        if (std::string(c.arguments).rfind("run", 0) == 0) {
            EXPECT_EQ(Entries("runs.txt"), ++runs) << c.arguments;
        }
    }
}

// A full device: said once, with the system's reason, whichever output failed.
TEST_F(StandardOutput, AFullDeviceIsNamedOnceWithItsReason) {
    Outcome table = RunBatch(folder.string(), "show a.txt >/dev/full");
    EXPECT_EQ(table.status, 1);
    EXPECT_EQ(table.err, "zyntrel-batch: Cannot write standard output (No space left on device)\n");
    Outcome json = RunBatch(folder.string(), "run --passes 1 --max 1 --log runs.txt --json - >/dev/full");
    EXPECT_EQ(json.status, 3);
    EXPECT_NE(json.err.find("-: Cannot write JSON file (No space left on device)\n"), std::string::npos) << json.err;
    // The failure is already reported under the output's name, "-"; a second message about
    // standard output would repeat it.
    EXPECT_EQ(json.err.find("standard output"), std::string::npos) << json.err;
}

}  // namespace
