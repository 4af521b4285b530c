// Tests of the machine's services behind the analysis: sysfs caches and governors, processors, steal.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/fake_sysfs.h"

namespace {

// Checks the cache, governor, steal and affinity services in two ways: against a FakeSysfs tree or
// literal text, where exact answers are known, and against the running machine, where the tests
// ask for plausible values or agreement with the kernel. Describe joins what PlatformReadCaches
// returns into one line, so a single comparison covers the order, level, type, bytes and sharer
// count of a processor's caches. No entries give an empty text, which is how the missing processor
// and the missing tree are checked.
std::string Describe(const char* root, int cpu) {
    PlatformCache caches[platformCacheMax];
    int32_t count = PlatformReadCaches(root, cpu, caches, platformCacheMax);
    std::string text;
    for (int32_t k = 0; k < count; k++)
        text += (k ? ", L" : "L") + std::to_string(caches[k].level) + " " + caches[k].type + " " +
                std::to_string(caches[k].bytes) + " /" + std::to_string(caches[k].sharedBy);
    return text;
}

TEST(PlatformCaches, ReadsEachProcessorsLevelsFromTheTree) {
    FakeSysfs sysfs;
    // Listed out of order, as index numbers need not follow the levels.
    sysfs.AddCpu(0, {{"3", "Unified", "32768K", "0-14"},
                     {"1", "Data", "48K", "0"},
                     {"1", "Instruction", "32K", "0"},
                     {"2", "Unified", "2M", "0,15"}});
    // The first entry has no sharer list, the second has two ranges: 0-3 and 8-11 make 4 + 4 = 8
    // sharers.
    sysfs.AddCpu(1, {{"1", "Data", "32K"}, {"2", "Unified", "1024K", "0-3,8-11"}});
    // Entries missing a field, or with one that is no number, are left out; a bare number is bytes.
    sysfs.AddCpu(2, {{"1", "Data", ""}, {"x", "Data", "32K"}, {"2", "Unified", "512"}, {"3", "", "8M"}});
    // A size that does not fit 64 bits is left out, the rest kept.
    sysfs.AddCpu(3, {{"1", "Data", "9223372036854775807K"},
                     {"2", "Unified", "18446744073709551616"},
                     {"3", "Unified", "8M", "0-"}});
    sysfs.AddCpu(4, {});
    const char* root = sysfs.root.c_str();
    // Entries come back by level, so the L3 listed first is last here. K counts 1024 bytes: 48K is
    // 49152. The list 0-14 makes 15 sharers and 0,15 makes two.
    EXPECT_EQ(Describe(root, 0),
              "L1 Data 49152 /1, L1 Instruction 32768 /1, L2 Unified 2097152 /2, L3 Unified 33554432 /15");
    EXPECT_EQ(Describe(root, 1), "L1 Data 32768 /0, L2 Unified 1048576 /8");
    EXPECT_EQ(Describe(root, 2), "L2 Unified 512 /0");
    // The list "0-" cannot be read, yet the entry stays with 0 sharers. Unlike the level, type and
    // size, the list is not needed for an entry to count.
    EXPECT_EQ(Describe(root, 3), "L3 Unified 8388608 /0");
    EXPECT_EQ(Describe(root, 4), "") << "a cache folder without entries";
    EXPECT_EQ(Describe(root, 5), "") << "no such processor";
    EXPECT_EQ(Describe((sysfs.root + "/none").c_str(), 0), "") << "a machine without the tree";

    // Processor 0 has four entries, so the returned 2 is the number stored, not the number found.
    // PlatformParseProcessorList differs: its count goes on past the room given.
    PlatformCache two[2];
    EXPECT_EQ(PlatformReadCaches(root, 0, two, 2), 2) << "no more than the room given";
}

// The limit is tried from both sides. 8589934591 is 2^33 - 1, and times 2^30 it still fits in 63
// bits; 8589934592G is exactly 2^63 and is refused. A line feed at the end and a small unit letter
// are accepted, but nothing else may follow the unit.
TEST(PlatformCaches, SizesAsTheKernelWritesThemAndNoneThatOverflows) {
    const struct {
        const char* text;
        // 0 is the answer for every refused text, so "0K" cannot be told from an unreadable size.
        int64_t bytes;
    } cases[] = {
        {"48K", 49152},
        {"32768K\n", 33554432},
        {"2M", 2097152},
        {"1g", 1073741824},
        {"512", 512},
        {"9223372036854775807", INT64_MAX},
        {"8589934591G", (int64_t{8589934591}) << 30},
        {"9223372036854775807K", 0},
        {"9223372036854775808", 0},
        {"8589934592G", 0},
        {"99999999999999999999999", 0},
        {"", 0},
        {"K", 0},
        {"0K", 0},
        {"-1K", 0},
        {"1.5M", 0},
        {"12X", 0},
        {"48KB", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PlatformParseCacheSize(c.text), c.bytes) << c.text;
}

TEST(PlatformCaches, ProcessorListsAndTheSharersOfTheLastLevel) {
    const struct {
        const char* text;
        // Counts every processor the text names, even those beyond the room given; 0 for a text
        // that is refused as a whole, such as a range that runs backwards.
        int32_t count;
        const char* stored;  // the first four
    } cases[] = {
        {"0-3,8,10-11", 7, "0 1 2 3"},
        {"5", 1, "5"},
        {"14,2", 2, "14 2"},
        {"0-2147483646", 2147483647, "0 1 2 3"},
        {"", 0, ""},
        {"3-1", 0, ""},
        {"a", 0, ""},
        {"2 3", 0, ""},
        {"0-2147483648", 0, ""},
    };
    for (const auto& c : cases) {
        int32_t cpus[4];
        const int32_t count = PlatformParseProcessorList(c.text, cpus, 4);
        EXPECT_EQ(count, c.count) << c.text;
        std::string stored;
        // Both bounds are needed: count can exceed the four slots, as with 0-3,8,10-11, where it
        // is 7. Numbers stay in the order of the text, so "14,2" is not sorted.
        for (int32_t k = 0; k < count && k < 4; k++) stored += (k ? " " : "") + std::to_string(cpus[k]);
        EXPECT_EQ(stored, c.stored) << c.text;
    }

    FakeSysfs sysfs;
    // Level 4 is the highest but holds instructions, so level 3 is the last data level. Its list
    // 0-2,3,12-14 expands to 0 1 2 3 12 13 14, which puts 3 at index 3 and 14 at index 6.
    sysfs.AddCpu(3, {{"3", "Unified", "32768K", "0-2,3,12-14"},
                     {"1", "Data", "48K", "3"},
                     {"4", "Instruction", "1M", "0-99"},
                     {"2", "Unified", "1024K", "3,4"}});
    // Level 2 has no list. The answer is then 0 sharers; the list of level 1 is not used in its
    // place.
    sysfs.AddCpu(4, {{"1", "Data", "32K", "4"}, {"2", "Unified", "1M"}});
    int32_t cpus[16];
    ASSERT_EQ(PlatformLastLevelSharers(sysfs.root.c_str(), 3, cpus, 16), 7) << "an instruction cache is no data level";
    EXPECT_EQ(cpus[3], 3);
    EXPECT_EQ(cpus[6], 14);
    EXPECT_EQ(PlatformLastLevelSharers(sysfs.root.c_str(), 4, cpus, 16), 0) << "its highest level shows no list";
    EXPECT_EQ(PlatformLastLevelSharers(sysfs.root.c_str(), 5, cpus, 16), 0) << "no such processor";
}

TEST(PlatformCaches, GovernorsDistinctInProcessorOrder) {
    FakeSysfs sysfs;
    // Filled beforehand, so that the empty result proves the call wrote to the buffer.
    char governor[64] = "x";
    PlatformFrequencyGovernor(sysfs.root.c_str(), governor, sizeof governor);
    EXPECT_STREQ(governor, "") << "a system without frequency scaling";
    // Processor 11 is given a name not seen before, so that the order shows: sorted as text, 11
    // would precede 2 and "power" would come before "powersave". Processor 3 has no governor and
    // adds nothing.
    sysfs.SetGovernor(0, "performance");
    sysfs.SetGovernor(2, "powersave");
    sysfs.SetGovernor(10, "performance");
    sysfs.SetGovernor(11, "power");
    sysfs.AddCpu(3, {});
    PlatformFrequencyGovernor(sysfs.root.c_str(), governor, sizeof governor);
    EXPECT_STREQ(governor, "performance,powersave,power") << "\"power\" is not \"powersave\" seen again";
    // Room for 15 characters and the terminator. A plain cut would leave "performance,pow"; a name
    // that does not fit is dropped whole.
    char small[16];
    PlatformFrequencyGovernor(sysfs.root.c_str(), small, sizeof small);
    EXPECT_STREQ(small, "performance") << "only whole names";
}

TEST(PlatformNoise, StealIsTheEighthFigureOfTheProcessorsLine) {
    // cpu1, cpu10 and cpu11 share a beginning, so a match on the first characters alone would read
    // the wrong line.
    const char stat[] =
        "cpu  54284 0 13233 770941 564 0 173 108 0 0\n"
        "cpu0 3529 0 1004 51383 42 0 14 12 0 0\n"
        "cpu1 3307 0 814 51779 26 0 19 6 0 0\n"
        "cpu10 1 2 3 4 5 6 7 250 0 0\n"
        "cpu11 1 2 3 4 5 6 7\n"
        "intr 1234 0 1 2 3\n";
    const struct {
        int cpu;
        // Turns ticks into milliseconds: 250 ticks are 2500 ms at 100 a second and 1000 ms at 250.
        // A rate of 0 gives -1.
        int64_t ticksPerSecond;
        int64_t ms;
    } cases[] = {
        {0, 100, 120},   {1, 100, 60},  {10, 100, 2500},
        {10, 250, 1000}, {11, 100, -1},  // a kernel without the steal column
        {2, 100, -1},                    // no such processor
        {-1, 100, -1},   {0, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlatformParseStealMs(stat, strlen(stat), c.cpu, c.ticksPerSecond), c.ms) << "cpu" << c.cpu;
    // Twenty characters into the line is within its fourth figure, so the steal column is not
    // reached although the full text has it.
    size_t inside = static_cast<size_t>(strstr(stat, "cpu0") - stat) + 20;
    EXPECT_EQ(PlatformParseStealMs(stat, inside, 0, 100), -1) << "the text ends inside the processor's line";
    // The eighth figure does not fit in 64 bits; the result is -1, not a wrapped or capped number.
    const char huge[] = "cpu0 1 2 3 4 5 6 7 99999999999999999999\n";
    EXPECT_EQ(PlatformParseStealMs(huge, strlen(huge), 0, 100), -1);

    // This machine's /proc/stat, which says it is empty until read.
    int32_t cpu = PlatformCurrentProcessor();
    ASSERT_GE(cpu, 0);
    EXPECT_GE(PlatformStealMs(cpu), 0);
    EXPECT_GE(PlatformInvoluntarySwitches(), 0);
}

// The list is the kernel's own: its numbers and ranges as /proc gives them,
// over a set with gaps (every third processor left out).
TEST(PlatformProcessors, TheAvailableListNumbersTheProcessorsAsTheSystemDoes) {
    cpu_set_t given;
    ASSERT_EQ(sched_getaffinity(0, sizeof given, &given), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
        if (CPU_ISSET(cpu, &given)) allowed.push_back(cpu);
    cpu_set_t some;
    CPU_ZERO(&some);
    // Leaves out indexes 1, 4, 7 and so on: of processors 0-7 it keeps 0,2-3,5-6, which has single
    // numbers as well as ranges. Index 0 always stays, so the set is not empty even on a machine
    // with one processor.
    for (size_t k = 0; k < allowed.size(); k++)
        if (k % 3 != 1) CPU_SET(allowed[k], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    std::string kernels;
    // Affinity belongs to the thread, hence thread-self. It must be read while the narrowed set is
    // in force.
    std::ifstream status("/proc/thread-self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Cpus_allowed_list:\t", 0) == 0) kernels = line.substr(line.find('\t') + 1);
    char available[256];
    PlatformAvailableProcessors(available, sizeof available);
    // Restored before the checks, because a failing ASSERT leaves the test at once and would keep
    // the narrowed set for later tests.
    sched_setaffinity(0, sizeof given, &given);
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(std::string(available), kernels);
}

TEST(PlatformNoise, BusyAndIdleTicksOfEachProcessorAsked) {
    const char stat[] =
        "cpu  54284 0 13233 770941 564 0 173 108 0 0\n"
        "cpu0 3529 1 1004 51383 42 3 14 12 0 0\n"
        "cpu1 3307 0 814 51779 26 0 19\n"
        "cpu2 1 2 3 4 5 6\n"
        "cpu3 1 2 3 x 5 6 7 8\n"
        "cpu12 100 0 0 900 0 0 0 0 0 0\n"
        "intr 1234 0 1 2 3\n";
    // Neither sorted nor unique: results follow the order of this request, not that of the text,
    // and the second 0 gets no figures.
    const int32_t cpus[] = {12, 0, 1, 2, 3, 7, 0};
    PlatformProcessorTicks ticks[7];
    EXPECT_EQ(PlatformParseProcessorTicks(stat, strlen(stat), cpus, 7, ticks), 3);
    // Idle is the fourth and fifth figures together, busy the other figures up to the eighth.
    // Seven figures are enough, six are not; -1 in both marks a processor without a result.
    const struct {
        int64_t busy, idle;
    } expected[] = {
        {100, 900},
        {3529 + 1 + 1004 + 3 + 14 + 12, 51383 + 42},
        {3307 + 814 + 19, 51779 + 26},  // a kernel without the steal column
        {-1, -1},                       // too few columns
        {-1, -1},                       // a column that is no number
        {-1, -1},                       // no such processor
        {-1, -1},                       // asked twice: given once
    };
    for (int k = 0; k < 7; k++) {
        EXPECT_EQ(ticks[k].busy, expected[k].busy) << "cpu" << cpus[k];
        EXPECT_EQ(ticks[k].idle, expected[k].idle) << "cpu" << cpus[k];
    }

    // This machine's: every processor this test may run on has its line.
    int32_t cpu = PlatformCurrentProcessor();
    ASSERT_GE(cpu, 0);
    PlatformProcessorTicks mine;
    EXPECT_EQ(PlatformReadProcessorTicks(&cpu, 1, &mine), 1);
    // A processor that was not found would give -1 + -1 = -2 and fail here.
    EXPECT_GE(mine.busy + mine.idle, 0);
}

TEST(PlatformProcessors, PinnedToTheFirstAvailable) {
    char available[256];
    PlatformAvailableProcessors(available, sizeof available);
    ASSERT_GT(strlen(available), 0u);
    // atoi stops at the first character that is no digit, so "0-7" and "0,2" both give 0.
    int32_t first = atoi(available);
    EXPECT_EQ(strspn(available, "0123456789,-"), strlen(available)) << available;
    EXPECT_TRUE(PlatformProcessorAvailable(first));
    EXPECT_FALSE(PlatformProcessorAvailable(-1));
    EXPECT_FALSE(PlatformProcessorAvailable(1 << 20));

    char reason[300];
    // Tried before the real pin: the refusal quotes the available list, which must still equal the
    // one read above.
    EXPECT_FALSE(PlatformPinToProcessor(1 << 20, reason, sizeof reason));
    EXPECT_EQ(std::string(reason), "processor 1048576 is not available (available: " + std::string(available) + ")");
    ASSERT_TRUE(PlatformPinToProcessor(first, reason, sizeof reason)) << reason;
    EXPECT_EQ(PlatformCurrentProcessor(), first);
    PlatformAvailableProcessors(available, sizeof available);
    EXPECT_EQ(std::string(available), std::to_string(first));
}

}  // namespace
