// tests/plots/mflops_plot_test.cpp: the MFLOPS plot of a result set (SVG read back by an XML parser, PNG).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>

#include "plots/plots.h"

namespace {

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

QByteArray PlotBytes(const MflopsPlotInput& input, PictureFormat format) {
    PictureBytes bytes;
    EXPECT_EQ(PlatformEndPicture(MflopsPlot(&input, format), &bytes), 1);
    QByteArray copy(bytes.bytes, static_cast<qsizetype>(bytes.length));
    PlatformFreePictureBytes(&bytes);
    return copy;
}

const PlatformCache caches[] = {{1, "Data", 32 << 10, 1},
                                {1, "Instruction", 32 << 10, 1},
                                {2, "Unified", 1 << 20, 1},
                                {3, "Unified", 32 << 20, 15}};

// A result set made by hand: single precision falls from 10000 to 8000
// MFLOPS at 4K (out of L1) and to 4000 at 512K (inside L3), double
// precision from 7000 to 6000 at 2K (out of L1); three passes 1% apart.
CacheAnalysis HandMadeAnalysis(bool withCaches) {
    InitRunSettings();
    resultsTable = ResultsTable{};
    runSettings.passes = 3;
    runSettings.minSizeIndex = 0;
    runSettings.maxSizeIndex = 10;
    for (int32_t i = 0; i <= 10; i++) {
        double n = 1024.0 * runSettings.sizeK[i];
        double sp = i < 2 ? 10000 : i < 9 ? 8000 : 4000, dp = i < 1 ? 7000 : 6000;
        for (int j = 0; j < 3; j++) {
            resultsTable.sp[i][j] = 5 * n * std::log2(n) / sp / 1000 * (1 + 0.01 * j) / runSettings.sizeK[i];
            resultsTable.dp[i][j] = 5 * n * std::log2(n) / dp / 1000 * (1 + 0.01 * j) / runSettings.sizeK[i];
        }
    }
    ResultRecord record;
    RecordOfRun(&record, 1, -1);
    AnalyseRecord(&record, withCaches ? caches : nullptr, withCaches ? 4 : 0);
    return record.analysis;
}

// Texts of a log: a terminal's escape sequences and XML's own characters,
// with the blanks around them that the log writer put there.
MflopsPlotInput InputOf(const CacheAnalysis* analysis) {
    return MflopsPlotInput{analysis,
                           "MFLOPS of each FFT size against its working set",
                           "Caches of processor 3.",
                           " Version 3.00",
                           " Wed Jun  4 10:00:00 2025 \n",
                           {"Linux \x1b]0;owned\x07\x1b[2J<b> & \"x\"", "CPU \x1b[31mGenuineIntel\x7f\tx, 1000 MHz",
                            "Memory 523744 KB\x01 \xe9"}};
}

TEST(MflopsPlot, SvgIsWellFormedAndShowsEveryTextOfTheLogVisibly) {
    const CacheAnalysis analysis = HandMadeAnalysis(true);
    ASSERT_EQ(analysis.dropCount, 3);
    QStringList texts;
    QString error;
    ASSERT_TRUE(SvgTexts(PlotBytes(InputOf(&analysis), pictureSvg), &texts, &error)) << qPrintable(error);
    const QString all = texts.join("");
    for (const QString& line :
         {QString("Linux \\x1b]0;owned\\x07\\x1b[2J<b> & \"x\""), QString("CPU \\x1b[31mGenuineIntel\\x7f x, 1000 MHz"),
          QString("Memory 523744 KB\\x01 ") + QChar(0xe9),
          QString("Zyntrel Test Version 3.00 Wed Jun  4 10:00:00 2025")})
        EXPECT_TRUE(texts.contains(line)) << qPrintable(line) << "\n" << qPrintable(texts.join(" | "));
    for (const QChar c : all) EXPECT_GE(c.unicode(), 0x20) << "a control character";

    // The title and note, the axes, each data cache's capacity and reach, and the drops.
    for (const char* text : {"MFLOPS of each FFT size against its working set", "Caches of processor 3.", "MFLOPS",
                             "working set", "L1 32 KB", "L2 1 MB", "L3 32 MB", "L1 reach 32 KB", "L2 reach 736 KB",
                             "L3 reach 20 MB", "1 MB", "16 MB", "a data cache's nominal size"})
        EXPECT_TRUE(texts.contains(text)) << text << "\n" << qPrintable(texts.join(" | "));
    EXPECT_FALSE(texts.contains("L1 Instruction")) << "no line for an instruction cache";
    const QString minus(QChar(0x2212));
    // The falls of the times measured.
    for (const QString& drop : {"4K " + minus + "20%", "512K " + minus + "50%", "2K " + minus + "14%"})
        EXPECT_EQ(texts.count(drop), 1) << qPrintable(drop) << "\n" << qPrintable(texts.join(" | "));

    // Without caches: the drops, no cache lines, no cache rows in the key.
    const CacheAnalysis without = HandMadeAnalysis(false);
    texts.clear();
    ASSERT_TRUE(SvgTexts(PlotBytes(InputOf(&without), pictureSvg), &texts, &error)) << qPrintable(error);
    EXPECT_FALSE(texts.contains("L2 1 MB"));
    EXPECT_FALSE(texts.contains("a data cache's nominal size"));
    EXPECT_EQ(texts.count("512K " + minus + "50%"), 1);
}

TEST(MflopsPlot, PngInTheGraphsColours) {
    const CacheAnalysis analysis = HandMadeAnalysis(true);
    const QByteArray png = PlotBytes(InputOf(&analysis), picturePng);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    QImage image = QImage::fromData(png, "PNG");
    ASSERT_EQ(image.size(), QSize(mflopsPlotWidth, mflopsPlotHeight));
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++) {
            QRgb pixel = image.pixel(x, y);
            red += pixel == qRgb(255, 0, 0);
            blue += pixel == qRgb(0, 0, 255);
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(blue, 200);
}

}  // namespace
