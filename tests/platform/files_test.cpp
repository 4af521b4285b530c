// Tests of files read whole, appended whole or not at all, replaced whole, and of directories entered by long paths.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "tests/file_contents.h"
#include "tests/file_size_limit.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a new folder of its own under /tmp. The path names a file in it that does not
// exist until the test writes it, which lets a test count the folder's entries exactly.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/zyntrel-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = (folder / "log.txt").string();
    }
    // rm walks a tree deeper than PATH_MAX, which remove_all cannot.
    void TearDown() override { EXPECT_EQ(system(("rm -rf '" + folder.string() + "'").c_str()), 0); }

    // The file read whole through the platform, as a string.
    int32_t Read(const std::string& name, size_t limit, std::string* text) {
        // The text is assigned only on fileDone, so after a failed read it still holds the
        // previous result. The bytes are given back on either way out, and copying by length keeps
        // NULs inside the text.
        PlatformFileBytes file;
        int32_t result = PlatformReadWholeFile(name.c_str(), limit, &file);
        if (result == fileDone) text->assign(file.bytes, file.length);
        PlatformFreeFileBytes(&file);
        return result;
    }

    fs::path folder;
    std::string path;
};

TEST_F(FilesTest, AppendsLandOneAfterTheOtherAndWhole) {
    EXPECT_EQ(PlatformAppendFile(path.c_str(), "first\n", 6), fileDone);
    EXPECT_EQ(PlatformAppendFile(path.c_str(), "second\n", 7), fileDone);
    EXPECT_EQ(ReadWhole(path), "first\nsecond\n");
    EXPECT_EQ(PlatformAppendFile(path.c_str(), "", 0), fileDone);

    std::string big(3 << 20, 'z');
    // Every 4096 bytes a different letter is set, 'a' at 0, 'b' at 4096 and 'a' again at 26 *
    // 4096, so that neighbouring blocks lost or swapped on the way show in the comparison.
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + i / 4096 % 26);
    EXPECT_EQ(PlatformAppendFile(path.c_str(), big.data(), big.size()), fileDone);
    EXPECT_EQ(ReadWhole(path), "first\nsecond\n" + big);
}

TEST_F(FilesTest, AppendFailuresSayWhichAndLeaveTheFileAsItWas) {
    const struct {
        std::string name;
        int32_t result;
        const char* reason;
    } cases[] = {
        {(folder / "no" / "such" / "log.txt").string(), fileCannotOpen, "No such file or directory"},
        {folder.string(), fileCannotOpen, "Is a directory"},
        {"/dev/full", fileCannotWrite, "No space left on device"},
        {path, fileDone, ""},
    };
    // The order matters: the successful case comes last, right after a failure, and its empty
    // reason shows that an append which works clears the earlier error text.
    for (const auto& c : cases) {
        EXPECT_EQ(PlatformAppendFile(c.name.c_str(), "x\n", 2), c.result) << c.name;
        EXPECT_STREQ(PlatformFileError(), c.reason) << c.name;
    }
    // The last case above created the file, and the sizes below count from an empty start.
    fs::remove(path);

    // A writer that fails after k bytes: cut back to the bytes before.
    const std::string before = "an earlier entry\n";
    const std::string entry = "an entry that does not fit\n";
    ASSERT_EQ(PlatformAppendFile(path.c_str(), before.data(), before.size()), fileDone);
    // The earlier entry has 17 bytes and the new one 27, so the limit runs from 17 to 43, one byte
    // short of the 44 needed. Every round has to fail, and because each starts from the same 17
    // bytes, a remainder left by one round would show in its size check.
    for (size_t k = 0; k < entry.size(); k++) {
        FileSizeLimit limit(before.size() + k);
        EXPECT_EQ(PlatformAppendFile(path.c_str(), entry.data(), entry.size()), fileCannotWrite) << k;
        EXPECT_STREQ(PlatformFileError(), "File too large") << k;
        EXPECT_EQ(fs::file_size(path), before.size()) << k;
    }
    EXPECT_EQ(ReadWhole(path), before);
}

TEST_F(FilesTest, ReadsEveryKindOfInputOnceAndWithinTheLimit) {
    std::string text;
    // The length is given because the literal holds a NUL: 5 bytes, the NUL and 5 more make 11.
    // Without it the string would end after "line\n".
    std::ofstream(path, std::ios::binary) << std::string("line\n\0zero\n", 11);
    ASSERT_EQ(Read(path, 100, &text), fileDone);
    EXPECT_EQ(text, std::string("line\n\0zero\n", 11));
    EXPECT_EQ(Read(path, 11, &text), fileDone);  // exactly the limit
    EXPECT_EQ(Read(path, 10, &text), fileTooLarge);

    std::ofstream(folder / "empty.txt");
    ASSERT_EQ(Read((folder / "empty.txt").string(), 100, &text), fileDone);
    EXPECT_EQ(text, "");

    EXPECT_EQ(Read((folder / "missing.txt").string(), 100, &text), fileCannotOpen);
    EXPECT_EQ(Read(folder.string(), 100, &text), fileCannotOpen);  // a folder
    EXPECT_EQ(Read("/dev/zero", 1 << 20, &text), fileTooLarge);    // endless

    // A named pipe without a writer reads as empty instead of waiting.
    std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(Read(fifo, 100, &text), fileDone);
    EXPECT_EQ(text, "");

    // A pipe is read once, to its end, as it comes, beyond the first read's block.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string streamed(200000, 'p');
    // The writer has to be a process of its own: 200000 bytes are more than a Linux pipe holds by
    // default, so writing them all before reading would block for good.
    pid_t writer = fork();
    if (writer == 0) {
        close(ends[0]);
        for (size_t at = 0; at < streamed.size(); at += 1000) (void)!write(ends[1], streamed.data() + at, 1000);
        // _exit leaves at once, so the child neither runs the remaining tests nor flushes output
        // buffers copied from the parent.
        _exit(0);
    }
    // The parent's copy of the write end must be closed before the read. While any copy is open
    // the pipe has no end, and the read below would wait forever.
    close(ends[1]);
    // The /proc name lets a function that takes a file name open the pipe by its descriptor.
    ASSERT_EQ(Read("/proc/self/fd/" + std::to_string(ends[0]), 1 << 20, &text), fileDone);
    close(ends[0]);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(text, streamed);
}

TEST_F(FilesTest, ByteStreamReadsBytesInMemoryNulsIncluded) {
    const char bytes[] = {'a', '\0', 'b'};
    FILE* stream = PlatformOpenByteStream(bytes, sizeof bytes);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(getc(stream), 'a');
    // The NUL has to come back as 0, which differs from EOF, so a stream that stopped at the first
    // NUL would fail here.
    EXPECT_EQ(getc(stream), '\0');
    EXPECT_EQ(getc(stream), 'b');
    EXPECT_EQ(getc(stream), EOF);
    fclose(stream);
    stream = PlatformOpenByteStream(bytes, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(getc(stream), EOF);
    fclose(stream);
}

// Counts the direct entries of the folder, links and subfolders included, without descending into
// them.
size_t FilesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
}

TEST_F(FilesTest, ReplacesWholeOrNotAtAll) {
    std::string image = (folder / "image.bmp").string();
    ASSERT_EQ(PlatformReplaceFile(image.c_str(), "new image", 9), fileDone);
    EXPECT_EQ(ReadWhole(image), "new image");
    EXPECT_EQ(fs::status(image).permissions() & fs::perms::owner_write, fs::perms::owner_write);

    // An existing image keeps its permissions; a failed write leaves it as it was.
    chmod(image.c_str(), 0640);
    ASSERT_EQ(PlatformReplaceFile(image.c_str(), "second", 6), fileDone);
    EXPECT_EQ(ReadWhole(image), "second");
    EXPECT_EQ(fs::status(image).permissions(), static_cast<fs::perms>(0640));
    const std::string large(10000, 'L');
    // The limits fail the 10000-byte write at its very start, after one byte, after 4096 bytes and
    // one byte before its end.
    for (uint64_t k : {0, 1, 4096, 9999}) {
        FileSizeLimit limit(k);
        EXPECT_EQ(PlatformReplaceFile(image.c_str(), large.data(), large.size()), fileCannotWrite) << k;
    }
    EXPECT_EQ(ReadWhole(image), "second");
    // The count of one holds only up to here, as the link made next is a second entry.
    EXPECT_EQ(FilesIn(folder), 1u) << "no temporary file is left behind";

    // A link keeps pointing at the file it names, which is replaced.
    std::string link = (folder / "link.bmp").string();
    fs::create_symlink(image, link);
    ASSERT_EQ(PlatformReplaceFile(link.c_str(), "through", 7), fileDone);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWhole(image), "through");

    EXPECT_EQ(PlatformReplaceFile(folder.c_str(), "x", 1), fileCannotOpen);
    EXPECT_EQ(PlatformReplaceFile((folder / "no" / "x.bmp").c_str(), "x", 1), fileCannotOpen);
    // A device is written in place, never replaced by a file of its name.
    EXPECT_EQ(PlatformReplaceFile("/dev/full", "x", 1), fileCannotWrite);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(PlatformReplaceFile("/dev/null", "x", 1), fileDone);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Pieces land in order, and the target changes only once the last one is
// in; a failed piece leaves the target as it was and the rest unwritten.
TEST_F(FilesTest, AReplacementInPiecesIsWholeOrNothing) {
    std::string report = (folder / "report.json").string();
    ASSERT_EQ(PlatformReplaceFile(report.c_str(), "old", 3), fileDone);
    PlatformReplacement* replacement = nullptr;
    ASSERT_EQ(PlatformBeginReplacement(report.c_str(), &replacement), fileDone);
    EXPECT_EQ(PlatformWriteReplacement(replacement, "first ", 6), fileDone);
    EXPECT_EQ(ReadWhole(report), "old") << "nothing shows before the end";
    EXPECT_EQ(PlatformWriteReplacement(replacement, "", 0), fileDone);
    EXPECT_EQ(PlatformWriteReplacement(replacement, "second", 6), fileDone);
    EXPECT_EQ(PlatformEndReplacement(replacement), fileDone);
    EXPECT_EQ(ReadWhole(report), "first second");

    // Two pieces of 3000 bytes against a limit of 4096: the first fits and the second, which would
    // reach 6000, fails. The single byte after it has to fail as well, since a replacement with a
    // gap must never be put in place.
    const std::string piece(3000, 'P');
    {
        FileSizeLimit limit(4096);
        ASSERT_EQ(PlatformBeginReplacement(report.c_str(), &replacement), fileDone);
        EXPECT_EQ(PlatformWriteReplacement(replacement, piece.data(), piece.size()), fileDone);
        EXPECT_EQ(PlatformWriteReplacement(replacement, piece.data(), piece.size()), fileCannotWrite);
        EXPECT_EQ(PlatformWriteReplacement(replacement, "x", 1), fileCannotWrite) << "after a failed piece";
        // The end is called after a failure too. It reports the failure again, and the reason is
        // still the one of the piece that failed.
        EXPECT_EQ(PlatformEndReplacement(replacement), fileCannotWrite);
        EXPECT_STREQ(PlatformFileError(), "File too large");
    }
    EXPECT_EQ(ReadWhole(report), "first second");
    EXPECT_EQ(FilesIn(folder), 1u) << "no temporary file is left behind";

    EXPECT_EQ(PlatformBeginReplacement((folder / "no" / "x.json").c_str(), &replacement), fileCannotOpen);
    // The variable still held the handle of the replacement ended above, so this shows that a
    // failed begin sets it to null.
    EXPECT_EQ(replacement, nullptr);
    // Opening the device works, so the failure appears only with the first piece.
    ASSERT_EQ(PlatformBeginReplacement("/dev/full", &replacement), fileDone);
    EXPECT_EQ(PlatformWriteReplacement(replacement, "x", 1), fileCannotWrite);
    EXPECT_EQ(PlatformEndReplacement(replacement), fileCannotWrite);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Whenever a writer is killed, the folder holds the old file or the new one,
// and no temporary file where the file system has unnamed ones; elsewhere
// the next replacement removes the dead writer's.
TEST_F(FilesTest, AReplacementKilledWhileWritingLeavesNothing) {
    std::string image = (folder / "image.bmp").string();
    ASSERT_EQ(PlatformReplaceFile(image.c_str(), "old", 3), fileDone);
    // Opening with O_TMPFILE succeeds only where the file system supports unnamed files. The
    // result decides whether the folder may be checked straight after the kill or only after the
    // next replacement.
    int probe = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    bool unnamed = probe >= 0;
    if (unnamed) close(probe);
    const std::string large(64 << 20, 'L');
    // The delays spread the kill over the 64 MB write, from before it may have begun to a point
    // where it may be complete. Either outcome is accepted, so the test does not depend on the
    // machine's speed.
    for (int delayMs : {0, 5, 20, 60}) {
        pid_t writer = fork();
        if (writer == 0) _exit(PlatformReplaceFile(image.c_str(), large.data(), large.size()) == fileDone ? 0 : 1);
        usleep(delayMs * 1000);
        kill(writer, SIGKILL);
        // The writer has to be gone before the folder is looked at, or it could still change it.
        waitpid(writer, nullptr, 0);
        if (unnamed) {
            EXPECT_EQ(FilesIn(folder), 1u) << delayMs << " ms";
        }
        // The size alone tells the files apart: 3 bytes is the old one, 67108864 the new one, and
        // anything between would be a partial write.
        uintmax_t size = fs::file_size(image);
        EXPECT_TRUE(size == 3 || size == large.size()) << delayMs << " ms: " << size;
        // This also puts the 3-byte file back for the next round.
        ASSERT_EQ(PlatformReplaceFile(image.c_str(), "old", 3), fileDone);
        EXPECT_EQ(FilesIn(folder), 1u) << delayMs << " ms: the dead writer's file is removed";
    }
}

TEST_F(FilesTest, DirectoriesOfAnyLengthAreEnteredAndHeld) {
    // The current directory belongs to the whole process, so it is kept here and restored at the
    // end, before TearDown removes the folder.
    fs::path previous = fs::current_path();
    // A path well beyond PATH_MAX, made one level at a time.
    fs::current_path(folder);
    std::string name(200, 'd');
    std::string deep = folder.string();
    // Each level adds 201 characters. With a PATH_MAX of 4096 and the 25 characters of the
    // folder's name, the loop stops after 41 levels at 8266.
    for (int level = 0; deep.size() <= 2 * PATH_MAX; level++) {
        ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
        ASSERT_EQ(chdir(name.c_str()), 0);
        deep += "/" + name;
    }
    std::ofstream("deep.txt") << "deep";
    ASSERT_EQ(PlatformHoldCurrentDirectory(), 1);
    char small[64];
    // The path cannot fit in 64 bytes, and the call has to say so with 0.
    EXPECT_EQ(PlatformGetCurrentDirectory(small, sizeof small), 0);

    ASSERT_EQ(PlatformSetCurrentDirectory("/"), 1);
    ASSERT_EQ(PlatformSetCurrentDirectory(deep.c_str()), 1);
    // The name is relative, so it is found only if the process really stands in the deepest
    // folder.
    EXPECT_EQ(ReadWhole("deep.txt"), "deep");
    EXPECT_EQ(PlatformSetCurrentDirectory((deep + "/missing").c_str()), 0);
    EXPECT_EQ(PlatformSetCurrentDirectory((deep + "/deep.txt").c_str()), 0);  // not a folder

    // Moving away first makes the return do the work; otherwise the file would be found without
    // it.
    ASSERT_EQ(PlatformSetCurrentDirectory("/"), 1);
    ASSERT_EQ(PlatformReturnToHeldDirectory(), 1);
    EXPECT_EQ(ReadWhole("deep.txt"), "deep");
    PlatformReleaseHeldDirectory();
    EXPECT_EQ(PlatformReturnToHeldDirectory(), 0);
    fs::current_path(previous);
}

}  // namespace
