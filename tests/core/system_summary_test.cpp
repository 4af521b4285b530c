// Tests of the machine description: its three lines, memory figures and the SimdChoice rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/core.h"
#include "tests/whole_match.h"

// The SimdChoice rules ask only whether a kernel table is installed, so an
// empty stand-in serves and this program needs no SIMD code.
static void SetKernelsInstalled(int32_t installed) {
    // Static because fftSimdKernels still points at it after this function returns.
    static const FftSimdKernels standIn = {};
    fftSimdKernels = installed ? &standIn : nullptr;
}

// Saves the globals that the tests overwrite and puts them back afterwards, so that no test
// depends on the order they run in. systemSummary is not restored, so each test must collect or
// assign the fields it reads.
class SystemSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedEdition = programEdition;
        savedKernels = fftSimdKernels;
        savedChoice = simdChoice;
    }
    void TearDown() override {
        programEdition = savedEdition;
        fftSimdKernels = savedKernels;
        simdChoice = savedChoice;
        // Undoes the figures a test may have set, which would otherwise carry into later tests of
        // the same process.
        PlatformOverrideMemory(0, 0);
    }
    int32_t savedEdition = 0;
    const FftSimdKernels* savedKernels = nullptr;
    SimdChoice savedChoice = {};
};

// A line may hold 117 characters at most, not counting the terminator. Both checks are non-fatal,
// so an overlong line still has its pattern checked.
static void ExpectLine(const char* line, const char* pattern) {
    EXPECT_LT(strlen(line), 118u) << line;
    EXPECT_TRUE(MatchesWhole(line, pattern)) << line;
}

TEST_F(SystemSummaryTest, LinesOfThisMachine) {
    // The edition must be set before collecting, because it selects the wording of the memory line
    // and whether the extensions are probed.
    programEdition = 3;
    CollectSystemSummary();
    const SystemSummary& s = systemSummary;
    ExpectLine(s.windowsText, " Linux Version [0-9]+\\.[0-9]+, build [0-9]+, .*");
    ExpectLine(s.cpuText, " CPU .{12}, Features Code [0-9A-F]{8}, Model Code [0-9A-F]{8}, [1-9][0-9]* MHz");
    ExpectLine(s.memoryText, " From GlobalMemoryStatus: Size [0-9]+ KB, Free [0-9]+ KB");
    // The pattern above accepts any twelve characters after "CPU"; this ties them to the vendor
    // collected.
    EXPECT_NE(std::string(s.cpuText).find(s.vendor), std::string::npos);
    EXPECT_GT(s.mhz, 0u);
    EXPECT_GE(runState.lastSeconds, 0.01);  // the clock measurement's last timing
    EXPECT_GT(s.totalPhysBytes, 0u);
    // SSE and SSE2 belong to x86-64, and Linux enables them: both probes pass.
    EXPECT_EQ(s.hasSse, 1);
    EXPECT_EQ(s.sseOsSupport, 1);
    EXPECT_EQ(s.hasSse2, 1);
    EXPECT_EQ(s.sse2OsSupport, 1);
}

TEST_F(SystemSummaryTest, MemoryLinePrints64BitFiguresInKB) {
    // Both figures exceed 32 bits even in KB: 8 * 2^40 / 1024 = 8589934592. The extra 1023 bytes
    // fall short of one more KB, so a figure rounded up would end in 3.
    PlatformOverrideMemory((8ull << 40) + 1023, 5ull << 40);
    programEdition = 3;
    CollectSystemSummary();
    EXPECT_STREQ(systemSummary.memoryText, " From GlobalMemoryStatus: Size 8589934592 KB, Free 5368709120 KB");
    EXPECT_EQ(systemSummary.totalPhysBytes, (8ull << 40) + 1023);
    EXPECT_EQ(systemSummary.availPhysBytes, 5ull << 40);

    // The override is still in force, so only the wording may change.
    programEdition = 2;
    CollectSystemSummary();
    EXPECT_STREQ(systemSummary.memoryText, " Memory 8589934592 KB, Free 5368709120 KB");
}

TEST_F(SystemSummaryTest, Version2ProbesNoExtension) {
    programEdition = 2;
    SetKernelsInstalled(1);
    // All five flags start at 1, so the zeros expected below prove that collecting cleared them.
    // With kernels installed, a zero use3dNow must come from has3dNow.
    systemSummary.hasSse = systemSummary.sseOsSupport = 1;
    systemSummary.hasSse2 = systemSummary.sse2OsSupport = systemSummary.has3dNow = 1;
    CollectSystemSummary();
    const SystemSummary& s = systemSummary;
    EXPECT_EQ(s.hasSse + s.sseOsSupport + s.hasSse2 + s.sse2OsSupport + s.has3dNow, 0);
    EXPECT_EQ(simdChoice.use3dNow, 0);
    ExpectLine(s.cpuText, " CPU .{12}, Features Code [0-9A-F]{8}, Model Code [0-9A-F]{8}, [1-9][0-9]* MHz");
}

// Collecting again recomputes use3dNow only; useSse and useSse2 keep their
// start-up values.
TEST_F(SystemSummaryTest, CollectingRecomputesOnly3dNow) {
    programEdition = 3;
    SetKernelsInstalled(0);
    // With no kernels installed the full rules would clear all three, so the two that stay 1 show
    // that collecting does not apply them.
    simdChoice = {1, 1, 1};
    CollectSystemSummary();
    EXPECT_EQ(simdChoice.useSse, 1);
    EXPECT_EQ(simdChoice.useSse2, 1);
    EXPECT_EQ(simdChoice.use3dNow, 0);

    SetKernelsInstalled(1);
    CollectSystemSummary();
    // Compared with the probed flag, not a constant, because the result depends on the processor
    // running the test.
    EXPECT_EQ(simdChoice.use3dNow, systemSummary.has3dNow);
}

// The first six fields are inputs, the last three the expected choice. SSE and SSE2 each need
// their own processor flag, system support and kernels, independently of each other; 3DNow! has no
// system flag.
struct SimdRuleCase {
    int32_t hasSse, sseOs, hasSse2, sse2Os, has3dNow, kernels;
    int32_t useSse, useSse2, use3dNow;
};

TEST_F(SystemSummaryTest, SimdChoiceRules) {
    const SimdRuleCase cases[] = {
        {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 0, 0, 1, 0, 0, 0},  // reported but not enabled by the system
        {0, 1, 0, 1, 0, 1, 0, 0, 0}, {1, 1, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 0, 1, 0, 1, 0},
        {0, 0, 0, 0, 1, 1, 0, 0, 1}, {1, 1, 1, 1, 1, 0, 0, 0, 0},  // no kernels built in: all clear
    };
    for (const SimdRuleCase& c : cases) {
        systemSummary.hasSse = c.hasSse;
        systemSummary.sseOsSupport = c.sseOs;
        systemSummary.hasSse2 = c.hasSse2;
        systemSummary.sse2OsSupport = c.sse2Os;
        systemSummary.has3dNow = c.has3dNow;
        SetKernelsInstalled(c.kernels);
        // 7 is neither result, so a field the rules failed to write would show.
        simdChoice = {7, 7, 7};
        DeriveSimdChoice();
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(simdChoice.useSse, c.useSse);
        EXPECT_EQ(simdChoice.useSse2, c.useSse2);
        EXPECT_EQ(simdChoice.use3dNow, c.use3dNow);
    }
}

struct WindowsCase {
    int32_t family;
    uint32_t major, minor, build;
    const char* servicePack;
    const char* line;
};

TEST(FormatWindowsText, NameAndBuildByFamily) {
    // The Windows 95 family prints only the low 16 bits of the build: 0x040003B6 gives 0x03B6 =
    // 950. NT prints 70000 whole, though it exceeds 16 bits. Win32s and unknown families print no
    // build.
    const WindowsCase cases[] = {
        {platformLinux, 6, 1, 0, "Debian GNU/Linux 12 (bookworm)",
         " Linux Version 6.1, build 0, Debian GNU/Linux 12 (bookworm)"},
        {platformLinux, 5, 15, 153, "", " Linux Version 5.15, build 153, "},
        {platformWindows95, 4, 0, 0x040003B6, "", " Windows 95 Version 4.0, build 950, "},
        {platformWindows95, 4, 10, 0x040A08AE, " A ", " Windows 98 Version 4.10, build 2222,  A "},
        {platformWindowsNt, 5, 0, 70000, "Service Pack 4", " Windows NT Version 5.0, build 70000, Service Pack 4"},
        {platformWin32s, 3, 10, 5, "", " Windows 3.1 Version 3.10,  "},
        {9, 1, 2, 3, "x", "OS? Version 1.2,  x"},
    };
    for (const WindowsCase& c : cases) {
        PlatformVersion v = {};
        v.family = c.family;
        v.major = c.major;
        v.minor = c.minor;
        v.build = c.build;
        snprintf(v.servicePack, sizeof v.servicePack, "%s", c.servicePack);
        char line[200];
        FormatWindowsText(&v, line, sizeof line);
        EXPECT_STREQ(line, c.line);
    }
}

TEST(FormatWindowsText, LongServicePackIsCutBelow118) {
    PlatformVersion v = {};
    v.family = platformLinux;
    v.major = 6;
    v.minor = 1;
    // The last byte stays zero from the initializer and terminates the string.
    memset(v.servicePack, 'p', sizeof v.servicePack - 1);
    // Larger than the limit, so the cut comes from the formatter and not from the buffer size.
    char line[200];
    FormatWindowsText(&v, line, sizeof line);
    // The fixed text takes 29 characters, which leaves 88 of the service pack.
    EXPECT_EQ(strlen(line), 117u);
    EXPECT_EQ(std::string(line).rfind(" Linux Version 6.1, build 0, ppp", 0), 0u) << line;
}

struct MhzCase {
    uint32_t t0, t1;
    double seconds;
    uint32_t mhz;
};

TEST(MhzFromCycles, UnsignedDifferenceRoundedToNearest) {
    // The result is cycles / seconds / 10^6: 1,600,000 cycles in 1 s are 1.6 MHz and round to 2,
    // while 1.4 rounds to 1. Equal counts give 0.
    const MhzCase cases[] = {
        {0, 30000000, 0.01, 3000},
        {0xFFFF0000u, 0x00010000u, 0.001, 131},  // low 32 bits wrapped: 131,072 cycles
        {0xFFFFFFFFu, 0x01C9C37Fu, 0.01, 3000},  // 30,000,000 cycles across the wrap
        {100, 1600100, 1.0, 2},
        {100, 1400100, 1.0, 1},
        {5, 5, 0.01, 0},
    };
    for (const MhzCase& c : cases) EXPECT_EQ(MhzFromCycles(c.t0, c.t1, c.seconds), c.mhz) << c.t0 << " " << c.t1;
}
