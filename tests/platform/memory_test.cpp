// Tests of huge pages: the system's mode and page size from a fake tree, what smaps says a mapping got, a block of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "tests/fake_sysfs.h"

namespace {

// Each case writes both files into a tree of its own and asks for the mode and the size from the
// same root. Without a bracketed word the size is 0 even though the size file holds a valid
// number; with one, an empty size file gives 2097152.
TEST(PlatformHugePages, TheModeIsTheBracketedWordAndTheSizeTheKernelsOrTwoMegabytes) {
    const struct {
        const char* enabled;
        const char* size;
        const char* mode;
        int64_t bytes;
    } cases[] = {
        {"always [madvise] never", "2097152", "madvise", 2097152},
        {"[always] madvise never", "1073741824", "always", 1073741824},
        {"always madvise [never]", "2097152", "never", 2097152},
        {"always [madvise] never", "", "madvise", 2097152},  // a kernel that does not show the size
        {"always [madvise] never", "2M", "madvise", 2097152},
        {"always madvise never", "2097152", "", 0},  // no choice marked
        {"", "2097152", "", 0},                      // no transparent huge pages at all
    };
    for (const auto& c : cases) {
        FakeSysfs tree;
        tree.Write(std::filesystem::path(tree.root) / "enabled", c.enabled);
        tree.Write(std::filesystem::path(tree.root) / "hpage_pmd_size", c.size);
        // The buffer starts as "x", so the cases that expect an empty mode show that it was
        // written and not just left alone.
        char mode[16] = "x";
        PlatformHugePageMode(tree.root.c_str(), mode, sizeof mode);
        EXPECT_STREQ(mode, c.mode) << c.enabled;
        EXPECT_EQ(PlatformHugePageSize(tree.root.c_str()), c.bytes) << c.enabled << " / " << c.size;
    }
}

TEST(PlatformHugePages, SmapsGivesTheHugeBytesOfTheMappingThatHoldsTheAddress) {
    // The third mapping has no AnonHugePages line but the fourth does, so a search that ran on
    // past the next header would wrongly give 2048 kB. The third one's name holds dashes and
    // "1-2", which must not pass for an address range.
    const char smaps[] =
        "55d0c0a00000-55d0c0a21000 r--p 00000000 fe:01 1234   /usr/bin/zyntrel-batch\n"
        "Size:                132 kB\n"
        "AnonHugePages:         0 kB\n"
        "7f3a00000000-7f3a04000000 rw-p 00000000 00:00 0 \n"
        "Size:              65536 kB\n"
        "KernelPageSize:        4 kB\n"
        "AnonHugePages:     61440 kB\n"
        "VmFlags: rd wr mr mw me ac sd hg\n"
        "7f3a04000000-7f3a04200000 rw-p 00000000 00:00 0                  [heap: with-a-dash-and 1-2]\n"
        "Size:               2048 kB\n"
        "7ffd1c000000-7ffd1c021000 rw-p 00000000 00:00 0                  [stack]\n"
        "AnonHugePages:      2048 kB\n";
    const size_t length = strlen(smaps);
    // The results are in bytes: 61440 kB shifted by 10 is 62914560. A mapping's end is not part of
    // it, so 0x7f3a04000000, where the second ends and the third begins, belongs to the third.
    const struct {
        uint64_t address;
        int64_t bytes;
    } cases[] = {
        {0x7f3a00000000, int64_t{61440} << 10},
        {0x7f3a03ffffff, int64_t{61440} << 10},  // the mapping's last byte
        {0x55d0c0a10000, 0},
        {0x7f3a04000000, -1},  // a mapping without the line
        {0x7ffd1c000000, int64_t{2048} << 10},
        {0x1000, -1},  // in no mapping
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlatformParseSmapsHugeBytes(smaps, length, c.address), c.bytes) << std::hex << c.address;
    const char odd[] = "7f0000000000-7f0000200000 rw-p 0 00:00 0\nAnonHugePages: lots\n";
    // A value that is no number gives -1, not 0, which would mean a mapping without huge pages.
    EXPECT_EQ(PlatformParseSmapsHugeBytes(odd, strlen(odd), 0x7f0000000000), -1);
    // The first 40 bytes end inside the first header line.
    EXPECT_EQ(PlatformParseSmapsHugeBytes(smaps, 40, 0x7f3a00000000), -1) << "the text ends before the mapping";
}

TEST(PlatformHugePages, ABlockAlignedToTheHugePageSizeAndWritable) {
    const int64_t huge = PlatformHugePageSize(nullptr);
    // The size is 5255225 bytes, an odd number, so the block ends inside a page.
    const size_t bytes = (size_t{5} << 20) + 12345;
    char* block = static_cast<char*>(PlatformAllocateHugePages(bytes));
    ASSERT_NE(block, nullptr);
    // Where the huge page size is 0, only the alignment of an ordinary page is asked for.
    const int64_t alignment = huge > 0 ? huge : PlatformPageBytes();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % static_cast<uintptr_t>(alignment), 0u);
    // Writing the whole block makes the kernel back it with memory, without which there would be
    // nothing for the count below to find.
    memset(block, 0x5a, bytes);
    EXPECT_EQ(block[bytes - 1], 0x5a);
    // How many pages are huge is the kernel's to give; it is never more than the block.
    const int64_t got = PlatformHugePageBytes(block, bytes);
    // A result of -1 is accepted, as the parser above gives it when no figure is found.
    EXPECT_GE(got, -1);
    EXPECT_LE(got, static_cast<int64_t>(bytes));
    PlatformFreePages(block, bytes);

    // One failure is requested for the first call; the second expects null because its size is 0.
    PlatformFailNextAllocations(1);
    EXPECT_EQ(PlatformAllocateHugePages(bytes), nullptr);
    EXPECT_EQ(PlatformAllocateHugePages(0), nullptr);
}

}  // namespace
