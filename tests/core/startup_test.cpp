// tests/core/startup_test.cpp: memory sizing, the warning, allocation failures, the window, the workspace's pages.
#include <sys/mman.h>
#include <unistd.h>

#include "tests/core/run_fixture.h"

namespace {

// Starts the program on the headless platform with chosen memory figures, editions and failures,
// then looks at what start-up left: the size limits, the workspace, the message boxes and the
// window. The fixture clears the boxes and the run state before each start, so what a test counts
// belongs to that start. Anything that steers start-up, such as the edition or a planned
// allocation failure, is set before it.
struct SizingCase {
    uint64_t megabytes;
    int32_t maxSizeIndex;
    int32_t maxPoints;
    const char* warning;  // null: no warning
};

// The rows stand on both sides of each step: 10 and 11 MB, 19 and 20, 30 and 31, 62 and 63. The
// points are 1024 shifted left by the size index, so index 6 gives 65536. The last row, 24 GB, is
// a byte count that does not fit in 32 bits.
const SizingCase sizingCases[] = {
    {10, 6, 65536, "RAM 10MB, maximum size FFT reduced to 64K"},
    {11, 7, 131072, "RAM 11MB, maximum size FFT reduced to 128K"},
    {19, 7, 131072, "RAM 19MB, maximum size FFT reduced to 128K"},
    {20, 8, 262144, "RAM 20MB, maximum size FFT reduced to 256K"},
    {30, 8, 262144, "RAM 30MB, maximum size FFT reduced to 256K"},
    {31, 9, 524288, "RAM 31MB, maximum size FFT reduced to 512K"},
    {62, 9, 524288, "RAM 62MB, maximum size FFT reduced to 512K"},
    {63, 10, 1048576, nullptr},
    {24 * 1024, 10, 1048576, nullptr},
};

class MemorySizing : public StartedProgram, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(MemorySizing, SetsLargestSizeAndWarns) {
    const SizingCase& c = GetParam();
    StartWithMemoryMB(c.megabytes);
    ASSERT_TRUE(started);
    EXPECT_EQ(runSettings.maxSizeIndex, c.maxSizeIndex);
    EXPECT_EQ(runSettings.maxPoints, c.maxPoints);
    EXPECT_EQ(fftWorkspace.points, c.maxPoints);
    // The bit reversal table follows 48 bytes for each point: with 65536 points it starts 3 MiB
    // after the base.
    EXPECT_EQ(fftWorkspace.bitReverse, reinterpret_cast<int32_t*>(fftWorkspace.base + 48 * size_t(c.maxPoints)));
    const auto& boxes = HeadlessMessageBoxes();
    // The null must be handled here, before the text of a box is compared with it.
    if (!c.warning) {
        EXPECT_TRUE(boxes.empty());
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.warning);
    EXPECT_EQ(boxes[0].caption, "Not enough RAM");
    EXPECT_EQ(boxes[0].style, mbOk | mbIconWarning);
    EXPECT_EQ(boxes[0].owned, 0);
}

INSTANTIATE_TEST_SUITE_P(Megabytes, MemorySizing, ::testing::ValuesIn(sizingCases));

TEST_F(StartedProgram, WorkspaceIs52MiBAligned) {
    StartWithMemoryMB(1024);
    ASSERT_TRUE(started);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fftWorkspace.base) % 16, 0u);
    EXPECT_EQ(fftWorkspace.data - fftWorkspace.work, 16 << 20);
    ASSERT_NE(simdConstants, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(simdConstants) % 16, 0u);
    EXPECT_EQ(runState.stopRequested, 0);
    EXPECT_TRUE(HeadlessMainWindow().shown);
    EXPECT_EQ(hookRecord.paints, 1);  // painted at once when shown
}

TEST_F(StartedProgram, Version2TakesPagesAndNoConstantsBlock) {
    programEdition = 2;
    StartWithMemoryMB(1024);
    // The edition is a global that later tests see, so it goes back before the assertion below can
    // leave the test.
    programEdition = 3;
    ASSERT_TRUE(started);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fftWorkspace.base) % 4096, 0u) << "whole pages";
    EXPECT_EQ(simdConstants, nullptr);
    EXPECT_EQ(fftExtendedPrecision, 1);
    EXPECT_EQ(simdChoice.useSse | simdChoice.useSse2 | simdChoice.use3dNow, 0);
    EXPECT_STREQ(resultsTable.versionText, " Version 2.00");
    fftWorkspace.data[0] = 1;  // committed read-write
    // This is the last entry for 1048576 points, so the write reaches the far end of the table.
    fftWorkspace.bitReverse[1048575] = 1;
}

TEST_F(StartedProgram, EachFailedAllocationIsReported) {
    // The workspace is asked for first, so a single failure hits it alone. Start-up still asks for
    // the constants block after that, which is why two failures give two boxes.
    for (int failures : {1, 2}) {
        PlatformFailNextAllocations(failures);
        StartWithMemoryMB(1024);
        EXPECT_FALSE(started);
        EXPECT_EQ(runState.stopRequested, 1);
        const auto& boxes = HeadlessMessageBoxes();
        ASSERT_EQ(boxes.size(), size_t(failures)) << failures << " failures";
        for (const auto& box : boxes) {
            EXPECT_EQ(box.text, "Cannot Allocate Memory");
            EXPECT_EQ(box.caption, "ERROR");
        }
        // with one failure the constants block was still obtained
        EXPECT_EQ(simdConstants != nullptr, failures == 1);
        ShutDown();
    }
}

// ProgramMain returns 0 here as after a normal quit, shows no box, and leaves no workspace behind.
TEST_F(StartedProgram, ProgramEndsQuietlyWhenTheWindowCannotBeCreated) {
    HeadlessResetWindow();
    HeadlessResetMessageBoxes();
    HeadlessFailWindowCreation();
    EXPECT_EQ(ProgramMain(1), 0);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    EXPECT_EQ(fftWorkspace.base, nullptr);
}

// The share of the workspace's pages that are mapped in memory now.
double ResidentShare() {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // mincore takes only an address on a page boundary, so the start is rounded down to one.
    uintptr_t first = reinterpret_cast<uintptr_t>(fftWorkspace.base) / page * page;
    uintptr_t end = reinterpret_cast<uintptr_t>(fftWorkspace.base) +
                    static_cast<size_t>(workspaceBytesPerPoint) * runSettings.maxPoints;
    // One byte for each page, with a part page counted whole: 52 MiB starting 16 bytes into a
    // 4096-byte page touches 13313 pages, not 13312.
    std::vector<unsigned char> resident((end - first + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(first), end - first, resident.data()) != 0) return -1.0;
    size_t mapped = 0;
    // Only the lowest bit of each byte tells whether the page is resident.
    for (unsigned char r : resident) mapped += r & 1;
    return static_cast<double>(mapped) / resident.size();
}

// No timed transform takes a first-touch fault: version 3's heap block has
// every page mapped once start-up obtained it (version 2's pages come
// committed). A program that only shows logged entries leaves them be, and
// does not measure the clock either.
TEST_F(StartedProgram, WorkspacePagesAreMappedBeforeAnyStep) {
    const struct {
        int32_t edition;
        int32_t prepare;
        bool mapped;
    } cases[] = {{3, 1, true}, {2, 1, true}, {3, 0, false}};
    for (const auto& c : cases) {
        programEdition = c.edition;
        prepareRuns = c.prepare;
        StartWithMemoryMB(1024);
        // Both globals are restored as soon as start-up has used them, so a failed assertion
        // cannot pass them on to other tests.
        programEdition = 3;
        prepareRuns = 1;
        ASSERT_TRUE(started);
        double share = ResidentShare();
        // The bound for unprepared runs is not zero, as a few pages may be touched anyway: 0.01 of
        // some 13312 pages is 133.
        if (c.mapped)
            EXPECT_EQ(share, 1.0) << "edition " << c.edition;
        else
            EXPECT_LT(share, 0.01);
        // The clock is measured only where runs are prepared for.
        EXPECT_EQ(systemSummary.mhz > 0, c.prepare == 1) << systemSummary.cpuText;
        // Each round shuts down for itself, after the pages were counted, so that the next edition
        // starts afresh.
        ShutDown();
    }
}

TEST_F(StartedProgram, StartUpValuesOfTheRecords) {
    StartWithMemoryMB(1024);
    EXPECT_EQ(runSettings.minSizeIndex, 0);
    EXPECT_EQ(runSettings.sizeK[10], 1024);
    EXPECT_EQ(runSettings.scaleChoices[0], 10.0);
    EXPECT_EQ(runSettings.scaleChoices[9], 1.0);
    EXPECT_DOUBLE_EQ(runSettings.scaleChoices[10], 0.9);
    // The values checked fit nine steps to a decade: index 9 is 1, and 27 steps further, at 36, it
    // is 0.001. Decimal fractions are not exact in binary, hence the comparison that allows for
    // rounding.
    EXPECT_DOUBLE_EQ(runSettings.scaleChoices[36], 0.001);
    EXPECT_STREQ(resultsTable.versionText, " Version 3.00");
    EXPECT_NE(runSettings.startDirectory[0], '\0');
}

}  // namespace
