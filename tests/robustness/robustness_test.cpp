// tests/robustness/robustness_test.cpp: every intact entry survives damaged neighbours, concurrent appenders and a
// full disk. Each test prints its figures.
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "graph/graph.h"
#include "tests/results/reader_fixture.h"

namespace {

bool SamePaint(const Painted& a, const Painted& b) {
    return a.dateTimeText == b.dateTimeText && a.windowsText == b.windowsText && a.cpuText == b.cpuText &&
           a.passes == b.passes && a.minSizeIndex == b.minSizeIndex && a.maxSizeIndex == b.maxSizeIndex &&
           a.memoryKB == b.memoryKB && memcmp(a.sp, b.sp, sizeof a.sp) == 0 && memcmp(a.dp, b.dp, sizeof a.dp) == 0;
}

// How many of `expected` the paints hold exactly.
size_t Found(const std::vector<Painted>& expected) {
    size_t found = 0;
    for (const Painted& entry : expected)
        for (const Painted& p : paints)
            if (SamePaint(p, entry)) {
                found++;
                break;
            }
    return found;
}

class Robustness : public ReaderTest {
protected:
    // Every entry of a log of the scratch folder, paged through with Yes.
    void LoadAll(const std::string& text) {
        WriteWhole(scratch / "log.txt", text);
        fs::current_path(scratch);
        paints.clear();
        HeadlessResetMessageBoxes();
        ASSERT_EQ(Load("log.txt"), 1);
    }
};

// The three-entry log cut at every offset, and entry 1 damaged at every
// offset: every entry whose bytes are all there reads exactly as from the
// whole log.
TEST_F(Robustness, IntactEntriesSurviveEveryCutAndEveryRemovedByte) {
    const std::string log = ReadWhole("reader_three.txt");
    LoadAll(log);
    const std::vector<Painted> whole = paints;
    ASSERT_EQ(whole.size(), 3u);
    std::vector<size_t> ends;  // where each entry's bytes end: the next entry's start, or the end of the log
    for (size_t at = log.find("\n\n ###", 1); at != std::string::npos; at = log.find("\n\n ###", at + 1))
        ends.push_back(at);
    ends.push_back(log.size());
    ASSERT_EQ(ends.size(), 3u);

    size_t expected = 0, found = 0, damagedLoaded = 0;
    for (size_t cut = 0; cut <= log.size(); cut++) {
        LoadAll(log.substr(0, cut));
        std::vector<Painted> intact;
        for (size_t k = 0; k < 3; k++)
            if (ends[k] <= cut) intact.push_back(whole[k]);
        size_t here = Found(intact);
        EXPECT_EQ(here, intact.size()) << "cut at " << cut;
        expected += intact.size();
        found += here;
        damagedLoaded += paints.size() - here;
    }
    printf(
        "robustness: %zu cuts of a %zu-byte three-entry log: %zu intact entries expected, %zu read exactly; "
        "%zu cut entries loaded in part\n",
        log.size() + 1, log.size(), expected, found, damagedLoaded);

    // Entry 1 cut at every offset, entries 2 and 3 whole after it; then each
    // single byte of entry 1 removed. Entry 1 never takes a neighbour with it.
    const size_t start1 = log.find("\n\n ###");
    const struct {
        const char* damage;
        std::string (*make)(const std::string& log, size_t at, size_t end1);
    } damages[] = {
        {"entry 1 cut at",
         [](const std::string& l, size_t at, size_t end1) { return l.substr(0, at) + l.substr(end1); }},
        {"byte removed at", [](const std::string& l, size_t at, size_t) { return l.substr(0, at) + l.substr(at + 1); }},
    };
    for (const auto& d : damages) {
        size_t cases = 0, neighbours = 0, firstKept = 0;
        for (size_t at = start1; at < ends[0]; at++, cases++) {
            LoadAll(d.make(log, at, ends[0]));
            size_t here = Found({whole[1], whole[2]});
            EXPECT_EQ(here, 2u) << d.damage << " " << at;
            neighbours += here;
            firstKept += Found({whole[0]});
        }
        printf(
            "robustness: %s each of entry 1's %zu offsets: entries 2 and 3 read exactly %zu of %zu times; "
            "entry 1 still read exactly %zu times\n",
            d.damage, cases, neighbours, 2 * cases, firstKept);
    }
}

// Eight processes append 50 entries each to one log at once: 400 whole
// entries, every one of them read back with its own values.
TEST_F(Robustness, ConcurrentAppendersLeaveOnlyWholeEntries) {
    constexpr int writers = 8, entries = 50;
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", "shared.txt");
    runSettings.passes = 3;
    runSettings.minSizeIndex = 0;
    runSettings.maxSizeIndex = 2;
    snprintf(systemSummary.windowsText, sizeof systemSummary.windowsText, "%s", " Linux");
    snprintf(systemSummary.cpuText, sizeof systemSummary.cpuText, "%s", " CPU");
    snprintf(systemSummary.memoryText, sizeof systemSummary.memoryText, "%s", " Memory 1 KB, Free 1 KB");
    // Milliseconds of a cell, per K as the tables hold them.
    auto value = [](int writer, int entry, int i, int j) { return (writer * 100 + entry) * 0.001 + i * 10 + j; };
    std::vector<pid_t> children;
    for (int w = 0; w < writers; w++) {
        pid_t child = fork();
        if (child == 0) {
            int written = 0;
            for (int e = 0; e < entries; e++) {
                snprintf(resultsTable.runStartText, sizeof resultsTable.runStartText, "Mon Jan  1 %02d:%02d:00 2001\n",
                         w, e);
                for (int i = 0; i < 3; i++)
                    for (int j = 0; j < 3; j++)
                        resultsTable.sp[i][j] = resultsTable.dp[i][j] = value(w, e, i, j) / runSettings.sizeK[i];
                written += WriteLogEntry();
            }
            _exit(written == entries ? 0 : 1);
        }
        children.push_back(child);
    }
    int failedWriters = 0;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        failedWriters += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(failedWriters, 0);

    fs::current_path(scratch);
    ASSERT_EQ(Load("shared.txt"), 1);
    std::set<std::string> starts;
    size_t exact = 0;
    for (const Painted& p : paints) {
        int w = 0, e = 0;
        ASSERT_EQ(sscanf(p.dateTimeText.c_str(), " Mon Jan  1 %d:%d:00 2001", &w, &e), 2) << p.dateTimeText;
        starts.insert(p.dateTimeText);
        // The 1K cell of the first pass carries the writer and the entry to
        // the log's three decimals; the others are held to their field.
        bool same = std::abs(p.sp[0][0] - value(w, e, 0, 0)) < 0.0006;
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                same = same && std::abs(p.sp[i][j] * runSettings.sizeK[i] - value(w, e, i, j)) < 0.06 &&
                       p.dp[i][j] == p.sp[i][j];
        exact += same;
    }
    EXPECT_EQ(paints.size(), static_cast<size_t>(writers * entries));
    EXPECT_EQ(starts.size(), static_cast<size_t>(writers * entries));
    EXPECT_EQ(exact, static_cast<size_t>(writers * entries));
    printf("robustness: %d processes x %d appends: %zu entries in the log, %zu distinct, %zu with their own values\n",
           writers, entries, paints.size(), starts.size(), exact);
}

// A tmpfs of 1 MiB at `disk`; false where mounting is not allowed.
bool MountDisk(const fs::path& disk) {
    fs::create_directory(disk);
    return mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") == 0;
}

struct Unmount {
    fs::path disk;
    ~Unmount() {
        fs::current_path("/");
        if (!disk.empty()) umount2(disk.c_str(), MNT_DETACH);
    }
};

// Files that cannot be opened for writing (a read-only file system, or
// read-only files where the tests do not run as root) give the open
// messages and stay as they were.
TEST_F(Robustness, ReadOnlyFilesGiveTheOpenMessages) {
    fs::path disk = scratch / "disk";
    bool mounted = MountDisk(disk);
    if (!mounted && geteuid() == 0) GTEST_SKIP() << "as root, only a read-only mount makes a file read-only";
    Unmount unmount{mounted ? disk : fs::path()};
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", "Zyntrel.txt");
    snprintf(runSettings.startDirectory, sizeof runSettings.startDirectory, "%s", disk.c_str());
    snprintf(runSettings.imageFileName, sizeof runSettings.imageFileName, "%s", (disk / "graph.bmp").c_str());
    GraphCanvas* canvas = PlatformCreateCanvas(632, 434);
    PaintGraph(canvas, runSettings.sizeCount, runSettings.sizeCount);
    PlatformDestroyCanvas(canvas);
    ASSERT_EQ(WriteLogEntry(), 1);
    ASSERT_EQ(WriteComparisonFile(), 1);
    ASSERT_EQ(SaveGraphBmp(), 1);
    const std::string files[] = {"Zyntrel.txt", "Compare2.txt", "graph.bmp"};
    std::string before[3];
    for (int k = 0; k < 3; k++) before[k] = ReadWhole(disk / files[k]);
    if (mounted) {
        ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
    } else {
        for (const std::string& file : files) fs::permissions(disk / file, fs::perms::owner_read);
        fs::permissions(disk, fs::perms::owner_read | fs::perms::owner_exec);
    }

    HeadlessResetMessageBoxes();
    EXPECT_EQ(WriteLogEntry(), 0);
    EXPECT_EQ(WriteComparisonFile(), 0);
    EXPECT_EQ(SaveGraphBmp(), 0);
    const auto& boxes = HeadlessMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Cannot open log file");
    EXPECT_EQ(boxes[1].text, "Cannot open compare file");
    EXPECT_EQ(boxes[2].text, "Cannot open file");
    for (int k = 0; k < 3; k++) EXPECT_EQ(ReadWhole(disk / files[k]), before[k]) << files[k];
    if (!mounted) fs::permissions(disk, fs::perms::owner_all);
    printf("robustness: read-only %s: log, report and image refused with their open messages, unchanged\n",
           mounted ? "tmpfs" : "files");
}

// A small tmpfs filled to the last page: the log, the report and the images
// report their failure and leave what was there byte for byte.
TEST_F(Robustness, FullDiskLeavesEveryFileAsItWas) {
    fs::path disk = scratch / "disk";
    if (!MountDisk(disk))
        GTEST_SKIP() << "cannot mount a tmpfs here (" << strerror(errno) << "); the file-size limit tests stand in";
    Unmount unmount{disk};
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", "Zyntrel.txt");
    snprintf(runSettings.startDirectory, sizeof runSettings.startDirectory, "%s", disk.c_str());
    runSettings.passes = 3;
    runSettings.minSizeIndex = 0;
    runSettings.maxSizeIndex = 2;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) resultsTable.sp[i][j] = resultsTable.dp[i][j] = 0.25 * (i + 1);

    // An entry and a report measured, then written after a note that leaves
    // 100 bytes in the file's last page: one more of either starts to fit.
    auto padded = [&](const fs::path& file, int (*write)()) {
        EXPECT_EQ(write(), 1);
        size_t length = fs::file_size(file);
        long room = 100, frame = 8;  // "notes: " and the line feed
        long fill = ((4096 - room - frame - static_cast<long>(length)) % 4096 + 4096) % 4096;
        std::string note = "notes: " + std::string(static_cast<size_t>(fill), 'n') + "\n";
        std::string whole = note + ReadWhole(file);
        WriteWhole(file, whole);
        return whole;
    };
    const std::string log = padded(disk / "Zyntrel.txt", WriteLogEntry);
    const std::string report = padded(disk / "Compare2.txt", WriteComparisonFile);
    GraphCanvas* canvas = PlatformCreateCanvas(632, 434);
    PaintGraph(canvas, runSettings.sizeCount, runSettings.sizeCount);
    PlatformDestroyCanvas(canvas);
    snprintf(runSettings.imageFileName, sizeof runSettings.imageFileName, "%s", (disk / "graph.bmp").c_str());
    ASSERT_EQ(SaveGraphBmp(), 1);
    ASSERT_EQ(SaveGraphPng((disk / "graph.png").c_str()), 1);
    const std::string bmp = ReadWhole(disk / "graph.bmp");
    const std::string png = ReadWhole(disk / "graph.png");

    // Fill every page that is left.
    {
        FILE* filler = fopen((disk / "filler").c_str(), "wb");
        setvbuf(filler, nullptr, _IONBF, 0);
        std::string block(65536, 'f');
        while (fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        while (fwrite("f", 1, 1, filler) == 1) {
        }
        fclose(filler);
    }
    const uintmax_t free = fs::space(disk).available;

    HeadlessResetMessageBoxes();
    EXPECT_EQ(WriteLogEntry(), 0);
    EXPECT_EQ(WriteComparisonFile(), 0);
    EXPECT_EQ(SaveGraphBmp(), 0);
    EXPECT_EQ(SaveGraphPng((disk / "graph.png").c_str()), 0);
    const auto& boxes = HeadlessMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Cannot write log file");
    EXPECT_EQ(boxes[1].text, "Cannot write compare file");
    EXPECT_EQ(boxes[2].text, "Cannot write file");
    EXPECT_EQ(ReadWhole(disk / "Zyntrel.txt"), log);
    EXPECT_EQ(ReadWhole(disk / "Compare2.txt"), report);
    EXPECT_EQ(ReadWhole(disk / "graph.bmp"), bmp);
    EXPECT_EQ(ReadWhole(disk / "graph.png"), png);
    size_t files = static_cast<size_t>(std::distance(fs::directory_iterator(disk), fs::directory_iterator{}));
    EXPECT_EQ(files, 5u) << "no temporary file is left behind";
    printf(
        "robustness: tmpfs of 1 MiB filled (%ju bytes free): log of %zu bytes, report of %zu, BMP of %zu, "
        "PNG of %zu: %zu failures reported, every file unchanged: %s\n",
        free, log.size(), report.size(), bmp.size(), png.size(), boxes.size() + 1,
        ReadWhole(disk / "Zyntrel.txt") == log && ReadWhole(disk / "Compare2.txt") == report &&
                ReadWhole(disk / "graph.bmp") == bmp && ReadWhole(disk / "graph.png") == png
            ? "yes"
            : "no");
}

}  // namespace
