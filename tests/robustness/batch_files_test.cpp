// tests/robustness/batch_files_test.cpp: zyntrel-batch around its files: logs it cannot reach or read, outputs
// that would overwrite inputs, writes that fail and why, odd and long paths, temporary files left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/robustness/batch_process.h"

namespace {

namespace fs = std::filesystem;

class BatchFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zyntrel_batch_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / "reader_three.txt", folder / "a.txt");
        // A decoy of the same name where no log was named.
        fs::create_directory(folder / "here");
        fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / "reader_one.txt", folder / "here" / "a.txt");
        shownA = RunBatch(folder.string(), "show a.txt");
        ASSERT_EQ(shownA.status, 0) << shownA.err;
        shownDecoy = RunBatch((folder / "here").string(), "show a.txt");
        ASSERT_NE(shownA.out, shownDecoy.out);
    }
    void TearDown() override { EXPECT_EQ(system(("rm -rf " + Quoted(folder.string())).c_str()), 0); }

    fs::path folder;
    Outcome shownA, shownDecoy;
};

// A log whose folder cannot be reached is never read from the current folder.
TEST_F(BatchFiles, UnreachableLogsAreNotReadFromTheCurrentFolder) {
    std::ofstream(folder / "here" / "file.txt") << "a file, not a folder";
    fs::create_directory(folder / "here" / "a folder.txt");
    const std::string cases[] = {"missing/a.txt", "file.txt/a.txt", "../nowhere/../a.txt", "a folder.txt",
                                 "/" + std::string(300, 'n') + "/a.txt"};
    for (const std::string& log : cases) {
        Outcome shown = RunBatch((folder / "here").string(), "show " + Quoted(log));
        EXPECT_EQ(shown.status, 1) << log;
        EXPECT_TRUE(shown.out.empty()) << log << "\n" << shown.out;
        EXPECT_NE(shown.err.find(log + ": Cannot open graph log file"), std::string::npos) << shown.err;
        Outcome compared = RunBatch((folder / "here").string(), "compare a.txt " + Quoted(log));
        EXPECT_EQ(compared.status, 1) << log;
        EXPECT_TRUE(compared.out.empty()) << log;
    }
}

// A log path of any length the system takes is read, whatever the length of
// its folder's name; the start folder comes back however long its path is.
TEST_F(BatchFiles, LongPathsOfLogsAndOfTheStartFolder) {
    // Made one level at a time: the whole path is beyond what one call takes.
    fs::path previous = fs::current_path();
    fs::current_path(folder);
    std::string deep = folder.string();
    while (deep.size() < 5000) {
        const std::string level(200, 'd');
        ASSERT_EQ(mkdir(level.c_str(), 0700), 0);
        ASSERT_EQ(chdir(level.c_str()), 0);
        deep += "/" + level;
    }
    fs::copy_file(folder / "a.txt", "a.txt");
    fs::current_path(previous);
    Outcome shown = RunBatch((folder / "here").string(), "show " + Quoted(deep + "/a.txt"));
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, shownA.out);
    // Ending in a slash, it names a folder: the reason is the system's.
    const struct {
        std::string name, reason;
    } slashed[] = {{"/", "Is a directory"}, {"/a.txt/", "Not a directory"}, {"/none/", "No such file or directory"}};
    for (const auto& c : slashed) {
        Outcome refused = RunBatch((folder / "here").string(), "show " + Quoted(deep + c.name));
        EXPECT_EQ(refused.status, 1) << c.reason;
        EXPECT_EQ(refused.err, deep + c.name + ": Cannot open graph log file (" + c.reason + ")\n");
    }

    // A start folder of more than 259 characters: the report and the images
    // land in it, not beside the logs.
    fs::path start = folder / std::string(200, 's') / std::string(100, 't');
    fs::create_directories(start / "logs");
    fs::copy_file(folder / "a.txt", start / "logs" / "a.txt");
    Outcome compared = RunBatch(start.string(), "compare logs/a.txt logs/a.txt --report --png out.png --bmp out.bmp");
    EXPECT_EQ(compared.status, 0) << compared.err;
    EXPECT_TRUE(fs::exists(start / "Compare2.txt"));
    EXPECT_TRUE(fs::exists(start / "out.png"));
    EXPECT_TRUE(fs::exists(start / "out.bmp"));
    EXPECT_FALSE(fs::exists(start / "logs" / "Compare2.txt"));
    EXPECT_FALSE(fs::exists(start / "logs" / "out.bmp"));
}

// Refused before anything is read or written: no file changes, none appears.
TEST_F(BatchFiles, OutputsNamingAnInputOrEachOtherAreUsageErrors) {
    const std::string log = ReadWhole((folder / "a.txt").string());
    fs::create_hard_link(folder / "a.txt", folder / "linked.txt");
    const struct {
        const char* arguments;
        const char* names;  // the message's first line names both
    } cases[] = {
        {"show a.txt --png a.txt", "--png a.txt would overwrite the log a.txt"},
        {"show ./a.txt --bmp a.txt", "--bmp a.txt would overwrite the log ./a.txt"},
        {"show a.txt --bmp linked.txt", "--bmp linked.txt would overwrite the log a.txt"},
        {"run --log a.txt --json a.txt", "the log a.txt and --json a.txt name the same file"},
        {"run --log new.txt --json ./new.txt", "the log new.txt and --json ./new.txt name the same file"},
        {"run --log new.txt --png x.png --bmp ./x.png", "--bmp ./x.png and --png x.png name the same file"},
        {"compare a.txt a.txt:2 --report --png Compare2.txt", "the --report file Compare2.txt and --png Compare2.txt"},
        {"compare a.txt:2 Compare2.txt --report", "the --report file Compare2.txt would overwrite log B Compare2.txt"},
        {"compare a.txt:1 a.txt:2 --bmp a.txt", "--bmp a.txt would overwrite log A a.txt"},
        {"table here/a.txt a.txt --csv ./a.txt", "--csv ./a.txt would overwrite the log a.txt"},
        {"show a.txt --plot x.png --png ./x.png", "--png ./x.png and --plot x.png name the same file"},
    };
    for (const auto& c : cases) {
        Outcome outcome = RunBatch(folder.string(), c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_TRUE(outcome.out.empty()) << c.arguments;
        EXPECT_NE(outcome.err.find(c.names), std::string::npos) << c.arguments << "\n" << outcome.err;
        EXPECT_EQ(ReadWhole((folder / "a.txt").string()), log) << c.arguments;
        for (const char* made : {"new.txt", "x.png", "Compare2.txt"}) EXPECT_FALSE(fs::exists(folder / made)) << made;
    }
    // Different files are not confused: one log may be both sets.
    EXPECT_EQ(RunBatch(folder.string(), "compare a.txt ./a.txt:2 --png b.png").status, 0);
}

// Inputs that never end or cannot be read twice, and folders.
TEST_F(BatchFiles, PipesDevicesAndFoldersAsLogs) {
    Outcome piped = RunBatch(folder.string(), "show <(cat a.txt)");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, shownA.out);
    Outcome fromDescriptor = RunBatch(folder.string(), "show /dev/fd/3 3<a.txt");
    EXPECT_EQ(fromDescriptor.status, 0) << fromDescriptor.err;
    EXPECT_EQ(fromDescriptor.out, shownA.out);

    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    Outcome fifo = RunBatch(folder.string(), "show fifo");
    EXPECT_EQ(fifo.status, 1);
    EXPECT_NE(fifo.err.find("No graph found"), std::string::npos) << fifo.err;

    Outcome zero = RunBatch(folder.string(), "show /dev/zero");
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.err, "/dev/zero: Cannot open graph log file (larger than 256 MiB)\n");

    Outcome directory = RunBatch(folder.string(), "show here");
    EXPECT_EQ(directory.status, 1);
    EXPECT_NE(directory.err.find("here: Cannot open graph log file"), std::string::npos) << directory.err;
}

// The table of an entry cut by the end of its log is said to be partial.
TEST_F(BatchFiles, PartialEntryIsSaidOnStderr) {
    std::string log = ReadWhole((folder / "here" / "a.txt").string());  // 1K to 4K
    std::ofstream(folder / "cut.txt", std::ios::binary) << log.substr(0, log.find("    2  0.688") + 8);
    Outcome shown = RunBatch(folder.string(), "show cut.txt");
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, "cut.txt: Entry 1 is partial: DP sizes 2K to 4K missing\n");
    Outcome compared = RunBatch(folder.string(), "compare a.txt cut.txt");
    EXPECT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(compared.err, "cut.txt: Entry 1 is partial: DP sizes 2K to 4K missing\n");
    EXPECT_TRUE(RunBatch(folder.string(), "show a.txt").err.empty());
}

TEST_F(BatchFiles, FailedWritesAreReported) {
    // Standard output: 1, or 3 where the run's entry was logged.
    Outcome shown = RunBatch(folder.string(), "show a.txt >/dev/full");
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.err.find("Cannot write standard output (No space left on device)"), std::string::npos) << shown.err;
    EXPECT_EQ(RunBatch(folder.string(), "compare a.txt a.txt >/dev/full").status, 1);
    Outcome run = RunBatch(folder.string(), "run --passes 1 --max 1 --log runs.txt >/dev/full");
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_TRUE(fs::exists(folder / "runs.txt"));

    // Images: the full device is written in place and named as a write
    // failure; the table was printed, an export failed.
    Outcome bmp = RunBatch(folder.string(), "show a.txt --bmp /dev/full");
    EXPECT_EQ(bmp.status, 3);
    EXPECT_NE(bmp.err.find("/dev/full: Cannot write file (No space left on device)"), std::string::npos) << bmp.err;
    EXPECT_EQ(RunBatch(folder.string(), "show a.txt --png /dev/full").status, 3);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    // The log: opened, then full.
    Outcome logged = RunBatch(folder.string(), "run --passes 1 --max 1 --log /dev/full");
    EXPECT_EQ(logged.status, 1);
    EXPECT_NE(logged.err.find("/dev/full: Cannot write log file (No space left on device)"), std::string::npos)
        << logged.err;
}

// The program under the preload library, failing `calls`; the sanitizers'
// runtime then is not the first library loaded, which they are told to allow.
std::string FailingBatch(const std::string& calls) {
    return "LD_PRELOAD=" + Quoted(ZYNTREL_FAILING_CALLS) + " ZYNTREL_FAIL=" + calls +
           " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " + Batch();
}

// A disk that loses a write late, seen only at the sync, or a rename that
// fails: said with the system's reason, the file as it was, no temporary
// file left. The log is cut back (1); an export is lost (3).
TEST_F(BatchFiles, FailedSyncsAndRenamesAreReportedAndLeaveTheFilesAsTheyWere) {
    const std::string log = ReadWhole((folder / "a.txt").string());
    const struct {
        const char* fail;  // the calls the preload library fails
        const char* arguments;
        int status;
        const char* line;
        const char* file;  // as it was before
    } cases[] = {
        {"fdatasync", "run --passes 1 --max 1 --log runs.txt", 1,
         "runs.txt: Cannot write log file (Input/output error)", "runs.txt"},
        {"fdatasync", "compare a.txt a.txt --report", 3, "Compare2.txt: Cannot write compare file (Input/output error)",
         "Compare2.txt"},
        {"fsync", "run --passes 1 --max 1 --log new.txt --json run.json", 3,
         "run.json: Cannot write JSON file (Input/output error)", "run.json"},
        {"renameat", "show a.txt --png x.png", 3, "x.png: Cannot write PNG file (Input/output error)", "x.png"},
        // Where the file system has no unnamed files, the temporary one has a name from the start.
        {"renameat,tmpfile", "show a.txt --bmp x.bmp", 3, "x.bmp: Cannot write file (Input/output error)", "x.bmp"},
    };
    for (const auto& c : cases) {
        for (const char* name : {"runs.txt", "Compare2.txt", "run.json", "x.png", "x.bmp"})
            std::ofstream(folder / name) << log;
        Outcome outcome = RunScript(folder.string(), FailingBatch(c.fail) + " " + c.arguments + " >/dev/null");
        EXPECT_EQ(outcome.status, c.status) << c.fail << ": " << c.arguments << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(c.line + std::string("\n")), std::string::npos) << c.fail << "\n" << outcome.err;
        EXPECT_EQ(ReadWhole((folder / c.file).string()), log) << c.fail << ": " << c.file << " changed";
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string().rfind(".zyntrel", 0), 0u)
                << c.fail << ": " << entry.path().filename() << " left behind";
    }
    EXPECT_NE(ReadWhole((folder / "new.txt").string()).find("End FFT Test"), std::string::npos)
        << "the entry before the failed export";
    // Without unnamed files a replacement still works, through a named one.
    Outcome named = RunScript(folder.string(), FailingBatch("tmpfile") + " show a.txt --png x.png >/dev/null");
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(ReadWhole((folder / "x.png").string()).substr(1, 3), "PNG");
}

// Every file that cannot be opened, read or written is named with the
// system's reason, once, under the name the command line gave it.
TEST_F(BatchFiles, FailuresSayWhy) {
    std::ofstream(folder / "here" / "file.txt") << "a file, not a folder";
    fs::create_directories(folder / "reports" / "Compare2.txt");
    const struct {
        const char* where;
        const char* arguments;
        int status;
        const char* line;
    } cases[] = {
        {".", "show none.txt", 1, "none.txt: Cannot open graph log file (No such file or directory)"},
        {".", "show here", 1, "here: Cannot open graph log file (Is a directory)"},
        {".", "show here/", 1, "here/: Cannot open graph log file (Is a directory)"},
        {".", "show here/file.txt/a.txt", 1, "here/file.txt/a.txt: Cannot open graph log file (Not a directory)"},
        {".", "compare a.txt none/b.txt", 1, "none/b.txt: Cannot open graph log file (No such file or directory)"},
        {".", "table a.txt none.txt", 1, "none.txt: Cannot open graph log file (No such file or directory)"},
        {".", "run --passes 1 --max 1 --log none/runs.txt", 1,
         "none/runs.txt: Cannot open log file (No such file or directory)"},
        {".", "run --passes 1 --max 1 --log runs.txt --json none/run.json", 3,
         "none/run.json: Cannot write JSON file (No such file or directory)"},
        {".", "show a.txt --bmp none/x.bmp", 3, "none/x.bmp: Cannot open file (No such file or directory)"},
        {".", "show a.txt --png here", 3, "here: Cannot write PNG file (Is a directory)"},
        {".", "show a.txt --plot none/x.svg", 3, "none/x.svg: Cannot write plot file (No such file or directory)"},
        {".", "table a.txt --csv none/x.csv", 3, "none/x.csv: Cannot write CSV file (No such file or directory)"},
        {"reports", "compare ../a.txt ../a.txt --report", 3, "Compare2.txt: Cannot open compare file (Is a directory)"},
    };
    for (const auto& c : cases) {
        Outcome outcome = RunBatch((folder / c.where).string(), c.arguments + std::string(" >/dev/null"));
        EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.err;
        size_t at = outcome.err.find(c.line + std::string("\n"));
        EXPECT_NE(at, std::string::npos) << c.arguments << "\n" << outcome.err;
        EXPECT_EQ(outcome.err.find("Cannot "), outcome.err.find(": Cannot ") + 2) << "once\n" << outcome.err;
        EXPECT_EQ(outcome.err.find("Cannot ", outcome.err.find("Cannot ") + 1), std::string::npos) << "once\n"
                                                                                                   << outcome.err;
    }
    // Each its own reason.
    Outcome both = RunBatch(folder.string(), "compare none.txt here/file.txt/b.txt");
    EXPECT_EQ(both.err,
              "none.txt: Cannot open graph log file (No such file or directory)\n"
              "here/file.txt/b.txt: Cannot open graph log file (Not a directory)\n");
}

// One line for each fault, naming the file as the command line gave it, and
// the status of what the command could still do: a log beyond the reader's
// limit; names that end in a slash, said as the system says them; names
// that are not UTF-8, shown as every name is: a log of fleet is unreadable
// and the others are read, anything else (a log of table too) is a usage
// error.
TEST_F(BatchFiles, EachFaultIsOneLineNamingTheFileAsGiven) {
    std::ofstream(folder / "here" / "file.txt") << "a file, not a folder";
    { std::ofstream(folder / "big.txt") << "x"; }
    ASSERT_EQ(truncate((folder / "big.txt").c_str(), (off_t{256} << 20) + 1), 0);
    const std::string log = ReadWhole((folder / "a.txt").string());
    std::ofstream(folder / "\xff.txt") << log;  // a log, but of a name that is no text
    const std::string tableOfA = RunBatch(folder.string(), "table a.txt").out;
    const std::string fleetOfA = RunBatch(folder.string(), "fleet a.txt").out;
    ASSERT_NE(tableOfA, "");
    ASSERT_NE(fleetOfA, "");
    const std::string notText = ": Cannot open graph log file (the name is not UTF-8 text)\n";
    const std::string usage = " is not UTF-8 text; name files in UTF-8\nTry 'zyntrel-batch --help'.\n";
    const struct {
        const char* arguments;
        int status;
        std::string err;
        std::string out;
    } cases[] = {
        {"show big.txt", 1, "big.txt: Cannot open graph log file (larger than 256 MiB)\n", ""},
        {"table big.txt a.txt", 1, "big.txt: Cannot open graph log file (larger than 256 MiB)\n", tableOfA},
        {"show none/", 1, "none/: Cannot open graph log file (No such file or directory)\n", ""},
        {"show here/file.txt/", 1, "here/file.txt/: Cannot open graph log file (Not a directory)\n", ""},
        {"compare a.txt here/", 1, "here/: Cannot open graph log file (Is a directory)\n", ""},
        {"show $'esc\\x1b[31mred\\xff.txt'", 2, "zyntrel-batch: argument 2 (esc\\x1b[31mred\uFFFD.txt)" + usage, ""},
        {"table $'esc\\x1b[31mred\\xff.txt'", 2, "zyntrel-batch: argument 2 (esc\\x1b[31mred\uFFFD.txt)" + usage, ""},
        {"table a.txt $'\\xff.txt'", 2, "zyntrel-batch: argument 3 (\uFFFD.txt)" + usage, ""},
        {"fleet a.txt $'\\xff.txt'", 1, "\uFFFD.txt" + notText, fleetOfA},
        {"fleet $'\\xff.txt'", 1, "\uFFFD.txt" + notText, ""},
        {"fleet a.txt $'\\xff.txt' --csv $'\\xff.csv'", 2, "zyntrel-batch: argument 5 (\uFFFD.csv)" + usage, ""},
        {"table $'\\xff.txt' --csv $'\\xff.txt'", 2, "zyntrel-batch: argument 2 (\uFFFD.txt)" + usage, ""},
    };
    for (const auto& c : cases) {
        Outcome outcome = RunBatch(folder.string(), c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments;
        EXPECT_EQ(outcome.err, c.err) << c.arguments;
        EXPECT_EQ(outcome.out, c.out) << c.arguments;
    }
    EXPECT_EQ(ReadWhole((folder / "\xff.txt").string()), log);
    for (const char* made : {"\xff.csv", "\xef\xbf\xbd.csv", "\xef\xbf\xbd.txt"})
        EXPECT_FALSE(fs::exists(folder / made)) << made;
}

// A replacement killed between writing and renaming leaves a file named with
// its process id, which the next replacement in that folder removes once the
// process has gone; another user's, and a live process's, stay.
TEST_F(BatchFiles, TemporaryFilesOfEndedProcessesAreRemoved) {
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string gone = ".zyntrel-" + std::to_string(ended) + "-";
    const std::string live = ".zyntrel-" + std::to_string(getpid()) + "-123456";
    const std::string names[] = {gone + "123456", live, gone + "654321", gone + "12345", ".zyntrel-ab12cd"};
    for (const std::string& name : names) std::ofstream(folder / name) << "left behind";
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(RunScript(folder.string(), "chown nobody " + Quoted(gone + "654321")).status, 0);
    }
    ASSERT_EQ(RunBatch(folder.string(), "show a.txt --png x.png").status, 0);
    EXPECT_FALSE(fs::exists(folder / (gone + "123456")));
    EXPECT_TRUE(fs::exists(folder / live)) << "its process is running";
    EXPECT_EQ(fs::exists(folder / (gone + "654321")), root) << "another user's";
    EXPECT_TRUE(fs::exists(folder / (gone + "12345"))) << "not a name the program gives";
    EXPECT_TRUE(fs::exists(folder / ".zyntrel-ab12cd")) << "without a process id";
}

// Blanks and non-ASCII bytes; output names up to 255 characters.
TEST_F(BatchFiles, OddNamesWork) {
    fs::create_directory(folder / "logs of é and ü");
    Outcome run = RunBatch(folder.string(), "run --passes 1 --max 1 --log " + Quoted("logs of é and ü/runs 日本.txt") +
                                                " --png " + Quoted("a picture ñ.png"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder / "logs of é and ü" / "runs 日本.txt"));
    EXPECT_TRUE(fs::exists(folder / "a picture ñ.png"));
    Outcome shown =
        RunBatch(folder.string(), "show " + Quoted("logs of é and ü/runs 日本.txt") + " --bmp " + Quoted("b é.bmp"));
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(fs::exists(folder / "b é.bmp"));

    // Bytes that are not UTF-8 would reach another file: refused.
    std::ofstream(folder / "\xe9.txt") << ReadWhole((folder / "a.txt").string());
    Outcome latin1 = RunBatch(folder.string(), "show $'\\xe9.txt' --png $'\\xe9.png'");
    EXPECT_EQ(latin1.status, 2);
    EXPECT_NE(latin1.err.find("is not UTF-8 text"), std::string::npos) << latin1.err;
    EXPECT_FALSE(fs::exists(folder / "\xe9.png"));
    EXPECT_FALSE(fs::exists(folder / "\xef\xbf\xbd.png")) << "not under the name of the replacement character";

    const std::string longest(251, 'n');
    EXPECT_EQ(RunBatch(folder.string(), "show a.txt --bmp " + longest + ".bmp").status, 0);
    EXPECT_TRUE(fs::exists(folder / (longest + ".bmp")));
    Outcome tooLong = RunBatch(folder.string(), "show a.txt --bmp " + longest + "n.bmp");
    EXPECT_EQ(tooLong.status, 2);
    std::error_code tooLongForTheSystem;
    EXPECT_FALSE(fs::exists(folder / (longest + "n.bmp"), tooLongForTheSystem));
}

}  // namespace
