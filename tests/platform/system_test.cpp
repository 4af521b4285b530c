// Tests of the version query, the memory status and the current directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/platform.h"

// Checks the two text parsers on tables of inputs, and the live queries on the machine that runs
// the tests. The parser cases fill the output with junk first, so a field or terminator left
// unwritten shows up as a mismatch. The memory override and the current directory are state of the
// whole process: the cases that change them set them back at their end, and later tests rely on
// that.
struct ReleaseCase {
    const char* release;
    uint32_t major, minor, build;
};

TEST(ParseRelease, TakesTheLeadingDottedNumbers) {
    // Parsing stops at the first place where a number is missing: "6..2" gives 6, 0, 0 and
    // "linux-6.1" gives zeros. A number too large for 32 bits becomes UINT32_MAX, and the ones
    // after it are still read.
    const ReleaseCase cases[] = {
        {"6.1.0-28-amd64", 6, 1, 0},
        {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
        {"6.8", 6, 8, 0},
        {"6", 6, 0, 0},
        {"4.19.0+", 4, 19, 0},
        {"3.10.", 3, 10, 0},
        {"6..2", 6, 0, 0},
        {"", 0, 0, 0},
        {"linux-6.1", 0, 0, 0},
        {"99999999999.1.2", UINT32_MAX, 1, 2},
    };
    for (const ReleaseCase& c : cases) {
        PlatformVersion v;
        memset(&v, 0x55, sizeof v);
        PlatformParseRelease(c.release, &v);
        EXPECT_EQ(v.major, c.major) << c.release;
        EXPECT_EQ(v.minor, c.minor) << c.release;
        EXPECT_EQ(v.build, c.build) << c.release;
    }
}

// An empty prettyName stands both for an empty value and for a text without such a line.
struct OsReleaseCase {
    const char* text;
    const char* prettyName;
};

TEST(ParsePrettyName, UnquotesTheValueOfItsOwnLine) {
    // The key must start its line, so the commented and the X-prefixed ones do not count. Quotes
    // go only as a pair: the unbalanced one stays in the value.
    const OsReleaseCase cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\nPRETTY_NAME='Fedora Linux 40'\n", "Fedora Linux 40"},
        {"ID=arch\nPRETTY_NAME=Arch Linux", "Arch Linux"},
        {"PRETTY_NAME=\"Windows-ish\"\r\nID=x\r\n", "Windows-ish"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
        {"PRETTY_NAME=\"unbalanced\n", "\"unbalanced"},
        {"PRETTY_NAME=\n", ""},
        {"NAME=\"Debian\"\n# PRETTY_NAME=\"commented\"\nXPRETTY_NAME=\"other\"\n", ""},
        {"", ""},
    };
    for (const OsReleaseCase& c : cases) {
        char out[128];
        // No zero byte is left in the buffer, so EXPECT_STREQ depends on the parser's own
        // terminator, even for an empty result.
        memset(out, 'x', sizeof out);
        PlatformParsePrettyName(c.text, out, sizeof out);
        EXPECT_STREQ(out, c.prettyName) << c.text;
    }
}

TEST(ParsePrettyName, CutsToTheBuffer) {
    // Eight bytes hold seven characters and the terminator, so the cut falls after the blank of
    // "Debian ".
    char out[8];
    PlatformParsePrettyName("PRETTY_NAME=\"Debian GNU/Linux 12\"\n", out, sizeof out);
    EXPECT_STREQ(out, "Debian ");
}

TEST(VersionInfo, DescribesTheRunningKernel) {
    PlatformVersion v = PlatformVersionInfo();
    EXPECT_EQ(v.family, platformLinux);
    EXPECT_GE(v.major, 3u);
    EXPECT_LT(strlen(v.servicePack), sizeof v.servicePack);
    // The name is only required where one of the two os-release files can be read.
    if (access("/etc/os-release", R_OK) == 0 || access("/usr/lib/os-release", R_OK) == 0) {
        EXPECT_GT(strlen(v.servicePack), 0u);
    }
}

TEST(MemoryStatus, MachineFiguresAndTheOverride) {
    PlatformMemory machine = PlatformMemoryStatus();
    EXPECT_GT(machine.totalBytes, 16ull << 20);
    EXPECT_GT(machine.availBytes, 0u);
    EXPECT_LE(machine.availBytes, machine.totalBytes);

    // The odd 123 bytes would be lost if the figure were rounded to kilobytes or pages on its way.
    const uint64_t total = (6ull << 40) + 123;  // beyond any 32-bit count
    PlatformOverrideMemory(total, 5ull << 40);
    PlatformMemory forced = PlatformMemoryStatus();
    EXPECT_EQ(forced.totalBytes, total);
    EXPECT_EQ(forced.availBytes, 5ull << 40);

    // Zeros lift the override. Only the total is compared, since available memory changes between
    // two calls.
    PlatformOverrideMemory(0, 0);
    EXPECT_EQ(PlatformMemoryStatus().totalBytes, machine.totalBytes);
}

TEST(CurrentDirectory, GetAndSet) {
    char start[PATH_MAX];
    ASSERT_EQ(PlatformGetCurrentDirectory(start, sizeof start), 1);

    char scratch[] = "/tmp/zyntrel-cwd-XXXXXX";
    // mkdtemp writes the final name over the X's, so the path has to be a writable array.
    ASSERT_NE(mkdtemp(scratch), nullptr);
    char expected[PATH_MAX];
    // The current directory is reported with symbolic links resolved, and /tmp may be one.
    ASSERT_NE(realpath(scratch, expected), nullptr);

    EXPECT_EQ(PlatformSetCurrentDirectory(scratch), 1);
    char now[PATH_MAX];
    EXPECT_EQ(PlatformGetCurrentDirectory(now, sizeof now), 1);
    EXPECT_STREQ(now, expected);

    EXPECT_EQ(PlatformSetCurrentDirectory("/nonexistent/zyntrel"), 0);
    // Two bytes have room for "/" alone, so the scratch path cannot fit and the call must report
    // 0.
    char tiny[2];
    EXPECT_EQ(PlatformGetCurrentDirectory(tiny, sizeof tiny), 0);

    // Leaves the scratch directory before it is removed.
    EXPECT_EQ(PlatformSetCurrentDirectory(start), 1);
    rmdir(scratch);
}
