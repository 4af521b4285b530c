// tests/app/batch_plot_test.cpp: the plot of a result set (SVG read back by an XML parser, PNG).
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>

#include "app/batch/batch.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "batch_plot_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// The texts of an SVG document in order, one per <text> element; false
// when it is not well-formed XML.
bool SvgTexts(const QByteArray& svg, QStringList* texts, QString* error) {
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("text"))
            *texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    *error = reader.errorString();
    return !reader.hasError();
}

// A logged entry made by hand: its machine lines hold a terminal's escape
// sequences and XML's own characters; its single precision falls from
// 10000 to 8000 MFLOPS at 4K (out of L1) and to 4000 at 512K (inside L3),
// its double precision from 7000 to 6000 at 2K (out of L1).
CacheReport HandMadeEntry() {
    InitRunSettings();
    resultsTable = ResultsTable{};
    runSettings.passes = 2;
    runSettings.minSizeIndex = 0;
    runSettings.maxSizeIndex = 10;
    for (int32_t i = 0; i <= 10; i++) {
        double n = 1024.0 * runSettings.sizeK[i];
        double sp = i < 2 ? 10000 : i < 9 ? 8000 : 4000, dp = i < 1 ? 7000 : 6000;
        for (int j = 0; j < 2; j++) {
            resultsTable.sp[i][j] = 5 * n * std::log2(n) / sp / 1000 * (1 + 0.01 * j) / runSettings.sizeK[i];
            resultsTable.dp[i][j] = 5 * n * std::log2(n) / dp / 1000 * (1 + 0.01 * j) / runSettings.sizeK[i];
        }
    }
    runState.loadedFromLog = 1;
    snprintf(resultsTable.versionText, sizeof resultsTable.versionText, " Version 3.00");
    snprintf(resultsTable.dateTimeText, sizeof resultsTable.dateTimeText, " Wed Jun  4 10:00:00 2025 ");
    snprintf(systemSummary.windowsText, sizeof systemSummary.windowsText, "Linux \x1b]0;owned\x07\x1b[2J<b> & \"x\"");
    snprintf(systemSummary.cpuText, sizeof systemSummary.cpuText, "CPU \x1b[31mGenuineIntel\x7f\tx, 1000 MHz");
    snprintf(systemSummary.memoryText, sizeof systemSummary.memoryText, "Memory 523744 KB\x01");
    const PlatformCache caches[] = {{1, "Data", 32 << 10, 1},
                                    {1, "Instruction", 32 << 10, 1},
                                    {2, "Unified", 1 << 20, 1},
                                    {3, "Unified", 32 << 20, 15}};
    CacheReport report;
    report.processor = 3;
    report.fromLog = true;
    AnalyseResults(caches, 4, &report.analysis);
    return report;
}

TEST(BatchPlot, SvgIsWellFormedAndShowsEveryTextOfTheLogVisibly) {
    App();
    CacheReport report = HandMadeEntry();
    ASSERT_EQ(report.analysis.dropCount, 3);
    QStringList texts;
    QString error;
    ASSERT_TRUE(SvgTexts(PlotSvg(report), &texts, &error)) << qPrintable(error);
    const QString all = texts.join("");
    for (const char* line :
         {"Linux \\x1b]0;owned\\x07\\x1b[2J<b> & \"x\"", "CPU \\x1b[31mGenuineIntel\\x7f x, 1000 MHz",
          "Memory 523744 KB\\x01", "Zyntrel Test Version 3.00 Wed Jun  4 10:00:00 2025"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(line))) << line << "\n" << qPrintable(all);
    for (const QChar c : all) EXPECT_GE(c.unicode(), 0x20) << "a control character";

    // The axes, each data cache's capacity and reach, and the drops.
    for (const char* text : {"MFLOPS", "working set", "L1 32 KB", "L2 1 MB", "L3 32 MB", "L1 reach 32 KB",
                             "L2 reach 736 KB", "L3 reach 20 MB", "1 MB", "16 MB"})
        EXPECT_TRUE(texts.contains(text)) << text << "\n" << qPrintable(texts.join(" | "));
    EXPECT_FALSE(texts.contains("L1 Instruction")) << "no line for an instruction cache";
    const QString minus(QChar(0x2212));
    // The falls of the times as logged: SP 2K 0.011 to 4K 0.031 ms, DP 1K 0.007 to 2K 0.019.
    for (const QString& drop : {"4K " + minus + "23%", "512K " + minus + "50%", "2K " + minus + "19%"})
        EXPECT_EQ(texts.count(drop), 1) << qPrintable(drop) << "\n" << qPrintable(texts.join(" | "));
    EXPECT_TRUE(all.contains("this machine (processor 3), which need not be the logged one's"));

    // Without caches: the drops, no cache lines.
    AnalyseResults(nullptr, 0, &report.analysis);
    texts.clear();
    ASSERT_TRUE(SvgTexts(PlotSvg(report), &texts, &error)) << qPrintable(error);
    EXPECT_FALSE(texts.contains("L2 1 MB"));
    EXPECT_EQ(texts.count("512K " + minus + "50%"), 1);
}

TEST(BatchPlot, PngInTheGraphsColoursAndAFileThatCannotBeWritten) {
    App();
    QTemporaryDir dir;
    ASSERT_TRUE(SavePlot(dir.filePath("plot.png"), HandMadeEntry()));
    QImage image(dir.filePath("plot.png"));
    ASSERT_FALSE(image.isNull());
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++) {
            QRgb pixel = image.pixel(x, y);
            red += pixel == qRgb(255, 0, 0);
            blue += pixel == qRgb(0, 0, 255);
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(blue, 200);
    EXPECT_TRUE(ReadAll(dir.filePath("plot.png")).startsWith("\x89PNG"));

    ASSERT_TRUE(SavePlot(dir.filePath("plot.SVG"), HandMadeEntry()));
    EXPECT_TRUE(ReadAll(dir.filePath("plot.SVG")).startsWith("<?xml"));
    EXPECT_FALSE(SavePlot(dir.filePath("missing/plot.png"), HandMadeEntry()));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

}  // namespace
