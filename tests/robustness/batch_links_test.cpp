// tests/robustness/batch_links_test.cpp: zyntrel-batch writing through symbolic links: dangling ones, another
// user's in a shared folder, and the permissions of what it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/robustness/batch_process.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs zyntrel-batch as a separate process in a scratch folder full of symbolic links and judges
// it by its exit status, its messages and what is then on disk. The base fixture supplies the
// folder and SetUp adds one readable log, a.txt, which the table, show and compare commands take
// as input. Expected statuses follow one scheme: 2 when the command line is refused before any
// writing, 1 when the log cannot be written, 3 when an export fails. Checks through a link look at
// its target, so the tests also ask whether the link itself is still a link.
class BatchLinks : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        // A fatal failure in the base's SetUp only returns from that function, so without this
        // check the copy would go on without a usable folder.
        if (HasFatalFailure()) return;
        fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / "reader_three.txt", folder / "a.txt");
    }

    // stat follows links, so this is the mode of the target. The mask drops the file type and
    // keeps the permission, set-id and sticky bits; a missing file gives 0, which matches none of
    // the modes expected here.
    mode_t Mode(const char* name) const {
        struct stat status;
        return stat((folder / name).c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }
};

// A link whose target does not exist yet names the file that a write would
// make: refused as any two names of one file are, before anything is written.
TEST_F(BatchLinks, DanglingLinksAreTheFilesTheyWouldMake) {
    fs::create_directory(folder / "real");
    fs::create_directory_symlink("real", folder / "alias");
    // The first case names no log, so this link has to point at the log's default name for the two
    // to clash.
    fs::create_symlink("Zyntrel.txt", folder / "latest.png");
    fs::create_symlink("J.json", folder / "L.txt");
    fs::create_symlink("real/k.json", folder / "k.json");
    // Two file links and a folder link in a row: chained.bmp leads to chain.png, that to
    // alias/n.txt, and alias to real, so a write would make real/n.txt.
    fs::create_symlink("chain.png", folder / "chained.bmp");
    fs::create_symlink("alias/n.txt", folder / "chain.png");
    const struct {
        const char* arguments;
        const char* names;
    } cases[] = {
        {"run --png latest.png", "the log Zyntrel.txt and --png latest.png name the same file"},
        {"run --log L.txt --json J.json", "the log L.txt and --json J.json name the same file"},
        {"run --log real/k.json --json k.json", "the log real/k.json and --json k.json name the same file"},
        {"run --log real/n.txt --bmp chained.bmp", "the log real/n.txt and --bmp chained.bmp name the same file"},
        {"show a.txt --png alias/x.png --plot real/x.png", "--plot real/x.png"},
    };
    for (const auto& c : cases) {
        Outcome outcome = RunBatch(folder.string(), c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(c.names), std::string::npos) << c.arguments << "\n" << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << c.arguments;
        // These are the link targets, where a write that followed a link would have landed.
        for (const char* made : {"Zyntrel.txt", "J.json", "real/k.json", "real/n.txt", "real/x.png"})
            EXPECT_FALSE(fs::exists(folder / made)) << c.arguments << ": " << made;
    }
    EXPECT_TRUE(fs::is_symlink(folder / "latest.png"));
}

// The kernel's rule for sticky folders that everyone may write (/tmp): a link
// there is followed only when it is the writer's own or the folder owner's.
TEST_F(BatchLinks, AnotherUsersLinkInASharedFolderIsNeverFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "a link owned by another user is made with chown -h nobody, which needs root";
    const std::string secret = "the superuser's own file\n";
    std::ofstream(folder / "victim.txt") << secret;
    // Root can write a file of mode 0600 whoever asks, so these permissions alone would not stop a
    // write through the links.
    fs::permissions(folder / "victim.txt", static_cast<fs::perms>(0600));
    fs::create_directory(folder / "shared");
    // Set apart from the creation, whose mode the umask would reduce; the rule needs both the
    // sticky bit and write access for everyone.
    fs::permissions(folder / "shared", static_cast<fs::perms>(01777));
    // The link up leads back to the test's folder, to try a foreign link in the middle of a path.
    // chown needs -h to change the links; without it victim.txt would change owner instead.
    Outcome made = RunScript((folder / "shared").string(),
                             "for link in out.csv out.json log.txt Compare2.txt; do ln -s ../victim.txt $link; done"
                             " && ln -s .. up && chown -h nobody out.csv out.json log.txt Compare2.txt up");
    ASSERT_EQ(made.status, 0) << made.err;

    const std::string refused = " (a link in a shared folder, owned by another user)\n";
    const struct {
        const char* where;
        const char* arguments;
        int status;
        const char* message;
    } cases[] = {
        {".", "table a.txt --csv shared/out.csv", 3, "shared/out.csv: Cannot write CSV file"},
        {".", "show a.txt --bmp shared/out.csv", 3, "shared/out.csv: Cannot write file"},
        {".", "show a.txt --png shared/up/x.png", 3, "shared/up/x.png: Cannot write PNG file"},
        {".", "show a.txt --plot shared/up/x.svg", 3, "shared/up/x.svg: Cannot write plot file"},
        {".", "run --passes 1 --max 1 --log runs.txt --json shared/out.json", 3,
         "shared/out.json: Cannot write JSON file"},
        {".", "run --passes 1 --max 1 --log shared/log.txt", 1, "shared/log.txt: Cannot write log file"},
        {"shared", "compare ../a.txt ../a.txt --report", 3, "Compare2.txt: Cannot write compare file"},
    };
    for (const auto& c : cases) {
        Outcome outcome = RunBatch((folder / c.where).string(), c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(c.message + refused), std::string::npos) << c.arguments << "\n" << outcome.err;
        EXPECT_EQ(ReadWhole(folder / "victim.txt"), secret) << c.arguments;
        // shared/up/x.png resolves to x.png in the test's folder, so a followed folder link would
        // show here.
        EXPECT_FALSE(fs::exists(folder / "x.png") || fs::exists(folder / "x.svg")) << c.arguments;
    }

    // The writer's own link is followed, and so is one of the folder's owner;
    // the file replaced keeps its permissions.
    fs::create_symlink("../victim.txt", folder / "shared" / "mine.csv");
    Outcome mine = RunBatch(folder.string(), "table a.txt --csv shared/mine.csv");
    EXPECT_EQ(mine.status, 0) << mine.err;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file begins with the CSV header.
    EXPECT_EQ(ReadWhole(folder / "victim.txt").rfind("file,entry,", 0), 0u);
    EXPECT_EQ(Mode("victim.txt"), 0600u);
    EXPECT_TRUE(fs::is_symlink(folder / "shared" / "mine.csv"));
    fs::create_directory(folder / "theirs");
    fs::permissions(folder / "theirs", static_cast<fs::perms>(01777));
    fs::create_symlink("../victim.txt", folder / "theirs" / "log.txt");
    // Folder and link now both belong to nobody while the writer is root, so only the folder
    // owner's half of the rule can let this link through.
    ASSERT_EQ(RunScript(folder.string(), "chown nobody theirs && chown -h nobody theirs/log.txt").status, 0);
    Outcome theirs = RunBatch(folder.string(), "run --passes 1 --max 1 --log theirs/log.txt");
    EXPECT_EQ(theirs.status, 0) << theirs.err;
    EXPECT_NE(ReadWhole(folder / "victim.txt").find("End FFT Test"), std::string::npos);
}

// A replacement keeps the permissions of the file it replaces; a new file,
// the log as any other, gets those the umask leaves.
TEST_F(BatchLinks, PermissionsOfReplacedAndNewFiles) {
    std::ofstream(folder / "old.png") << "old";
    // Mode 0604 lets others read, which a umask of 027 never leaves, so a replacement given a new
    // file's mode would be noticed.
    fs::permissions(folder / "old.png", static_cast<fs::perms>(0604));
    Outcome outcome = RunScript(folder.string(), "umask 027 && " + Batch() +
                                                     " show a.txt --png old.png --bmp new.bmp --plot new.svg"
                                                     " && " +
                                                     Batch() +
                                                     " run --passes 1 --max 1 --log new.txt"
                                                     " --json new.json >/dev/null");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Shows that the file was really rewritten; otherwise the mode check below would pass on an
    // untouched file.
    EXPECT_NE(ReadWhole(folder / "old.png"), "old");
    EXPECT_EQ(Mode("old.png"), 0604u);
    // A new file asked for with 0666 under umask 027 ends up as 0640.
    for (const char* made : {"new.bmp", "new.svg", "new.txt", "new.json"}) EXPECT_EQ(Mode(made), 0640u) << made;
}

}  // namespace
