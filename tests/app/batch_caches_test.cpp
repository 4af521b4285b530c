// tests/app/batch_caches_test.cpp: the caches from a sysfs tree, the step finder, CSV records and the plot.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "app/batch/batch.h"

namespace {

// ROOT/cpuN/cache/indexK/{level,type,size} as the kernel lays it out; a
// field left empty is not written.
struct FakeIndex {
    const char* level;
    const char* type;
    const char* size;
};
void MakeCpu(const QString& root, int cpu, const std::vector<FakeIndex>& indices) {
    for (size_t k = 0; k < indices.size(); k++) {
        QString dir = QString("%1/cpu%2/cache/index%3").arg(root).arg(cpu).arg(k);
        QDir().mkpath(dir);
        const std::pair<const char*, const char*> fields[] = {
            {"level", indices[k].level}, {"type", indices[k].type}, {"size", indices[k].size}};
        for (const auto& [name, value] : fields) {
            if (!*value) continue;
            QFile file(dir + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(value) + "\n");
        }
    }
}

QString Describe(const QList<CacheLevel>& caches) {
    QStringList names;
    for (const CacheLevel& c : caches) names << QString("L%1 %2 %3").arg(c.level).arg(c.type).arg(c.bytes);
    return names.join(", ");
}

TEST(BatchCaches, ReadsEachProcessorsLevelsFromTheTree) {
    QTemporaryDir root;
    // Listed out of order, as index numbers need not follow the levels.
    MakeCpu(root.path(), 0, {{"3", "Unified", "32768K"}, {"1", "Data", "48K"}, {"1", "Instruction", "32K"},
                             {"2", "Unified", "2M"}});
    MakeCpu(root.path(), 1, {{"1", "Data", "32K"}, {"2", "Unified", "1024K"}});
    MakeCpu(root.path(), 2, {{"1", "Data", ""}, {"x", "Data", "32K"}, {"2", "Unified", "512"}, {"3", "", "8M"}});
    QDir().mkpath(root.path() + "/cpu3/cache");
    const struct {
        int cpu;
        const char* expected;
    } cases[] = {
        {0, "L1 Data 49152, L1 Instruction 32768, L2 Unified 2097152, L3 Unified 33554432"},
        {1, "L1 Data 32768, L2 Unified 1048576"},
        {2, "L2 Unified 512"},  // a bare number is bytes; entries missing a field are left out
        {3, ""},                // a cache folder without entries
        {4, ""},                // no such processor
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(ReadCaches(root.path(), c.cpu)), c.expected) << "cpu" << c.cpu;
    EXPECT_TRUE(ReadCaches(root.path() + "/none", 0).isEmpty()) << "a machine without the tree";
}

TEST(BatchCaches, TheSmallestDataOrUnifiedCacheHolds) {
    const QList<CacheLevel> caches = {
        {1, "Data", 32768}, {1, "Instruction", 1 << 20}, {2, "Unified", 524288}, {3, "Unified", 33554432}};
    const struct {
        qint64 bytes;
        int level;
    } cases[] = {{16384, 1}, {32768, 1}, {32769, 2}, {524288, 2}, {736 * 1024, 3}, {33554433, levelMemory}};
    for (const auto& c : cases) EXPECT_EQ(HoldingLevel(caches, c.bytes), c.level) << c.bytes;
    EXPECT_EQ(HoldingLevel({}, 1024), levelUnknown);
    EXPECT_EQ(HoldingLevel({{1, "Instruction", 32768}}, 1024), levelUnknown) << "no cache for data";
    EXPECT_EQ(LevelName(2), "L2");
    EXPECT_EQ(LevelName(levelMemory), "memory");
    EXPECT_EQ(LevelName(levelUnknown), "");
}

// Sizes 1K..64K: rises of 10%, exactly 15%, 40% with L1 left behind, 14.9%,
// a size without a time, then 60% after it and a rise into memory.
TEST(BatchCaches, StepsAreRisesOfFifteenPercentWithTheLevelLeft) {
    const QList<SizeFigure> sizes = {
        {1, 0.200, 0, 1}, {2, 0.220, 0, 1}, {4, 0.253, 0, 1}, {8, 0.3542, 0, 2},
        {16, 0.406958, 0, 2}, {32, 0.0, 0, 3}, {64, 0.9, 0, 3}, {128, 1.5, 0, levelMemory},
    };
    QList<CacheStep> steps = FindCacheSteps(sizes, 1);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].sizeK, 4);
    EXPECT_NEAR(steps[0].ratio, 1.15, 1e-12);
    EXPECT_EQ(steps[0].outgrown, levelUnknown) << "L1 still holds 4K";
    EXPECT_EQ(steps[1].sizeK, 8);
    EXPECT_NEAR(steps[1].ratio, 1.4, 1e-12);
    EXPECT_EQ(steps[1].outgrown, 1);
    EXPECT_EQ(steps[2].sizeK, 128);
    EXPECT_EQ(steps[2].outgrown, 3) << "the level left for memory";
    for (const CacheStep& step : steps) EXPECT_EQ(step.precision, 1);
    // Decimal fields as the log writes them: 9.729 over 8.460 is 15% exactly,
    // though not in binary.
    EXPECT_EQ(FindCacheSteps({{1, 8.460, 0, 1}, {2, 9.729, 0, 1}}, 0).size(), 1);
    EXPECT_TRUE(FindCacheSteps({{1, 0.5, 0, levelUnknown}}, 0).isEmpty());
}

TEST(BatchCaches, CsvRecordsQuoteWhatNeedsIt) {
    const struct {
        QStringList fields;
        const char* record;
    } cases[] = {
        {{"a", "", "1.5"}, "a,,1.5\r\n"},
        {{"CPU x, 450 MHz", "say \"hi\""}, "\"CPU x, 450 MHz\",\"say \"\"hi\"\"\"\r\n"},
        {{"two\nlines", " blank "}, "\"two\nlines\", blank \r\n"},
        {{QString::fromUtf8("r\xc3\xa9sultats.txt")}, "r\xc3\xa9sultats.txt\r\n"},
        // A log's control characters stay, inside quotes; a tab is text.
        {{"x\x1b]0;title\x07y", "del\x7f", "a\tb"}, "\"x\x1b]0;title\x07y\",\"del\x7f\",a\tb\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvRecord(c.fields), QByteArray(c.record));
    EXPECT_EQ(CsvText("=cmd|' /C calc'!A0"), "'=cmd|' /C calc'!A0");
    EXPECT_EQ(CsvText("-1"), "'-1");
    EXPECT_EQ(CsvText("Windows NT Version 5.1"), "Windows NT Version 5.1");
}

// The texts of a JSON document keep every character, each control one escaped.
TEST(BatchCaches, JsonEscapesEveryControlCharacter) {
    const QString text = QString::fromLatin1("\x1b[2J\x01\x7f\t\xe9");
    QByteArray bytes = JsonBytes(QJsonObject{{"system", text}});
    for (char c : bytes) EXPECT_FALSE(IsControlCharacter(c) && c != '\n') << static_cast<int>(c);
    EXPECT_TRUE(bytes.contains("\\u001b[2J\\u0001\\u007f\\t")) << bytes.constData();
    EXPECT_EQ(QJsonDocument::fromJson(bytes).object()["system"].toString(), text);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "batch_caches_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// A report made by hand: L1 outgrown at 4K in single precision and at 2K in
// double precision, L2 at 8K in double precision.
CacheReport HandMadeReport() {
    CacheReport report;
    report.caches = {{1, "Data", 32768}, {2, "Unified", 131072}};
    report.sizes[0] = {{1, 0.2, 16384, 1}, {2, 0.21, 32768, 1}, {4, 0.3, 65536, 2}, {8, 0.32, 131072, 2}};
    report.sizes[1] = {{1, 0.3, 28672, 1}, {2, 0.4, 57344, 2}, {4, 0.42, 114688, 2}, {8, 0.7, 229376, levelMemory}};
    return report;
}

TEST(BatchPlot, WritesAnSvgWithItsLevelLinesAndAPngInTheGraphsColours) {
    App();
    QTemporaryDir dir;
    ASSERT_TRUE(SavePlot(dir.filePath("plot.svg"), HandMadeReport()));
    QByteArray text = ReadAll(dir.filePath("plot.svg"));
    EXPECT_TRUE(text.startsWith("<?xml")) << text.left(40).constData();
    EXPECT_EQ(text.count(">L1<"), 2) << "one L1 line per precision";
    EXPECT_EQ(text.count(">L2<"), 1);
    EXPECT_TRUE(text.contains(">8K<"));
    EXPECT_FALSE(text.contains(">16K<")) << "the axis spans the entry's sizes";

    // From 2K: double precision's L1 line stands on the first size, by the
    // level of the size below the range.
    CacheReport from2K = HandMadeReport();
    for (int p = 0; p < 2; p++) from2K.levelBefore[p] = from2K.sizes[p].takeFirst().level;
    ASSERT_TRUE(SavePlot(dir.filePath("from2K.svg"), from2K));
    EXPECT_EQ(ReadAll(dir.filePath("from2K.svg")).count(">L1<"), 2);

    ASSERT_TRUE(SavePlot(dir.filePath("plot.png"), HandMadeReport()));
    QImage image(dir.filePath("plot.png"));
    ASSERT_FALSE(image.isNull());
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++) {
            QRgb pixel = image.pixel(x, y);
            red += pixel == qRgb(255, 0, 0);
            blue += pixel == qRgb(0, 0, 255);
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);

    EXPECT_FALSE(SavePlot(dir.filePath("missing/plot.png"), HandMadeReport()));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

}  // namespace
