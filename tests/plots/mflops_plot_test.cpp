// tests/plots/mflops_plot_test.cpp: the MFLOPS plot of a result set (SVG read back by an XML parser, PNG).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

#include <cmath>
#include <cstdio>

#include "plots/plots.h"

namespace {

// The texts of an SVG document in order, one per <text> element; false
// when it is not well-formed XML.
bool SvgTexts(const QByteArray& svg, QStringList* texts, QString* error) {
    QXmlStreamReader reader(svg);
    // atEnd() also turns true at a parse error, so malformed input ends the loop and is told apart
    // by hasError() below. Texts found before the error stay in the list.
    while (!reader.atEnd()) {
        reader.readNext();
        // IncludeChildElements joins the text of nested elements; by default a child element
        // inside the text would itself raise an error.
        if (reader.isStartElement() && reader.name() == QLatin1String("text"))
            *texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    *error = reader.errorString();
    return !reader.hasError();
}

// Ends the picture and returns a deep copy of its bytes, so the buffer can be freed here and
// callers own nothing but the QByteArray.
QByteArray PlotBytes(const MflopsPlotInput& input, PictureFormat format) {
    PictureBytes bytes;
    EXPECT_EQ(PlatformEndPicture(MflopsPlot(&input, format), &bytes), 1);
    QByteArray copy(bytes.bytes, static_cast<qsizetype>(bytes.length));
    PlatformFreePictureBytes(&bytes);
    return copy;
}

// The instruction cache is in the list to prove that it gets no line in the plot. The order
// matters to nobody who reads only the count, but the 4 passed with this array must match its
// length.
const PlatformCache caches[] = {{1, "Data", 32 << 10, 1},
                                {1, "Instruction", 32 << 10, 1},
                                {2, "Unified", 1 << 20, 1},
                                {3, "Unified", 32 << 20, 15}};

// A result set made by hand: single precision falls from 10000 to 8000
// MFLOPS at 4K (out of L1) and to 4000 at 512K (inside L3), double
// precision from 7000 to 6000 at 2K (out of L1); three passes 1% apart.
CacheAnalysis HandMadeAnalysis(bool withCaches) {
    // The record is made from the global settings and results table, so both are reset first;
    // otherwise figures of an earlier test would stay in the sizes or passes not written here.
    InitRunSettings();
    resultsTable = ResultsTable{};
    runSettings.passes = 3;
    runSettings.minSizeIndex = 0;
    runSettings.maxSizeIndex = 10;
    for (int32_t i = 0; i <= 10; i++) {
        double n = 1024.0 * runSettings.sizeK[i];
        // The index stands for a size that doubles from 1K: index 1 is 2K, 2 is 4K and 9 is 512K,
        // which is where the rates change.
        double sp = i < 2 ? 10000 : i < 9 ? 8000 : 4000, dp = i < 1 ? 7000 : 6000;
        for (int j = 0; j < 3; j++) {
            // Turns a rate into the time the table holds. An FFT counts as 5 n log2 n operations,
            // and operations divided by MFLOPS give microseconds; the 1000 makes them
            // milliseconds, and sizeK makes them a time per K. For 4K at 8000 MFLOPS: 5 * 4096 *
            // 12 = 245760 operations, 30.72 microseconds, 0.03072 ms, stored as 0.00768. Pass j is
            // j percent slower, so the first pass is the fastest.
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
    // Only the pointer to the analysis is kept, so the caller's object must live until the plot is
    // drawn. The two null pointers at the end are the probe's curve and findings: this input has
    // no probe.
    return MflopsPlotInput{analysis,
                           "MFLOPS of each FFT size against its working set",
                           "Caches of processor 3.",
                           " Version 3.00",
                           " Wed Jun  4 10:00:00 2025 \n",
                           {"Linux \x1b]0;owned\x07\x1b[2J<b> & \"x\"", "CPU \x1b[31mGenuineIntel\x7f\tx, 1000 MHz",
                            "Memory 523744 KB\x01 \xe9"},
                           nullptr,
                           nullptr};
}

TEST(MflopsPlot, SvgIsWellFormedAndShowsEveryTextOfTheLogVisibly) {
    const CacheAnalysis analysis = HandMadeAnalysis(true);
    // Single precision falls at 4K and 512K, double precision at 2K. The labels checked below
    // depend on these three.
    ASSERT_EQ(analysis.dropCount, 3);
    QStringList texts;
    QString error;
    ASSERT_TRUE(SvgTexts(PlotBytes(InputOf(&analysis), pictureSvg), &texts, &error)) << qPrintable(error);
    const QString all = texts.join("");
    // Control characters must appear as visible \x codes, except the tab, which becomes a blank.
    // The lone byte 0xE9 is not valid UTF-8 and is expected as the character U+00E9. The last line
    // shows version and date joined by one blank, with the outer blanks and the newline gone.
    for (const QString& line :
         {QString("Linux \\x1b]0;owned\\x07\\x1b[2J<b> & \"x\""), QString("CPU \\x1b[31mGenuineIntel\\x7f x, 1000 MHz"),
          QString("Memory 523744 KB\\x01 ") + QChar(0xe9),
          QString("Zyntrel Test Version 3.00 Wed Jun  4 10:00:00 2025")})
        EXPECT_TRUE(texts.contains(line)) << qPrintable(line) << "\n" << qPrintable(texts.join(" | "));
    // The reader has already undone XML's own escapes, so these are the characters a viewer would
    // show.
    for (const QChar c : all) EXPECT_GE(c.unicode(), 0x20) << "a control character";

    // The title and note, the axes, each data cache's capacity and reach, and the drops.
    for (const char* text : {"MFLOPS of each FFT size against its working set", "Caches of processor 3.", "MFLOPS",
                             "working set", "L1 32 KB", "L2 1 MB", "L3 32 MB", "L1 reach 32 KB", "L2 reach 736 KB",
                             "L3 reach 20 MB", "1 MB", "16 MB", "a data cache's nominal size"})
        EXPECT_TRUE(texts.contains(text)) << text << "\n" << qPrintable(texts.join(" | "));
    EXPECT_FALSE(texts.contains("L1 Instruction")) << "no line for an instruction cache";
    // The labels use the minus sign U+2212, not the ASCII hyphen, and a search with a hyphen would
    // find nothing. The percentages are falls in MFLOPS: 10000 to 8000 is 20%, and 7000 to 6000 is
    // 14.3%, shown as 14%.
    const QString minus(QChar(0x2212));
    // The falls of the times measured.
    for (const QString& drop :
         {"4K " + minus + "20% leaves L1", "512K " + minus + "50% precision", "2K " + minus + "14% leaves L1"})
        EXPECT_EQ(texts.count(drop), 1) << qPrintable(drop) << "\n" << qPrintable(texts.join(" | "));

    // Without caches: the drops, no cache lines, no cache rows in the key.
    const CacheAnalysis without = HandMadeAnalysis(false);
    // SvgTexts appends to the list, so the first plot's texts would otherwise be found again.
    texts.clear();
    ASSERT_TRUE(SvgTexts(PlotBytes(InputOf(&without), pictureSvg), &texts, &error)) << qPrintable(error);
    EXPECT_FALSE(texts.contains("L2 1 MB"));
    EXPECT_FALSE(texts.contains("a data cache's nominal size"));
    EXPECT_EQ(texts.count("512K " + minus + "50% precision"), 1) << "no cache to leave: the other precision holds";
}

// A crowded plot: edition 2's texts, both precisions falling at nearly
// every size (three passes, so that each fall is judged), a probe of three
// levels and a step no reported cache explains, or the same of one pass,
// whose drops are not judged.
struct Crowded {
    // The plot input points at the curve as well as at the record's analysis and findings, so they
    // are kept together for the same lifetime.
    ProbeCurve curve;
    ResultRecord record;
};

// Resets the global settings and table, fills them for the given number of passes, adds a made-up
// probe curve and leaves the analysed record in *crowded. The object can be filled again for
// another number of passes.
void FillCrowded(Crowded* crowded, int32_t passes) {
    InitRunSettings();
    resultsTable = ResultsTable{};
    runSettings.passes = passes;
    runSettings.minSizeIndex = 0;
    runSettings.maxSizeIndex = 10;
    // Single precision falls at nine of its ten steps and double precision at eight, 17 in all;
    // equal neighbours such as 5400, 5400 are the flat places. The test asks for at least ten
    // drops.
    const double sp[11] = {9000, 7600, 6400, 5400, 5400, 4500, 3800, 3200, 2700, 2300, 1900};
    const double dp[11] = {6000, 5000, 4200, 3500, 3500, 2900, 2400, 2400, 2000, 1650, 1400};
    for (int32_t i = 0; i <= 10; i++) {
        const double n = 1024.0 * runSettings.sizeK[i];
        for (int j = 0; j < passes; j++) {
            // The same conversion from MFLOPS to time per K as in HandMadeAnalysis, with passes
            // half a percent apart.
            resultsTable.sp[i][j] = 5 * n * std::log2(n) / sp[i] / 1000 * (1 + 0.005 * j) / runSettings.sizeK[i];
            resultsTable.dp[i][j] = 5 * n * std::log2(n) / dp[i] / 1000 * (1 + 0.005 * j) / runSettings.sizeK[i];
        }
    }
    ProbeCurve& curve = crowded->curve;
    curve = ProbeCurve{};
    int64_t sizes[probePointMax];
    curve.pointCount = ProbeSizes(int64_t{64} << 20, 4, sizes, probePointMax);
    for (int32_t k = 0; k < curve.pointCount; k++) {
        const int64_t b = sizes[k];
        // Five flat stretches with four steps between them. A size of 1 MB is above 900 KB and not
        // above 3 MB, so it gets 9.0 ns. The shifts bind tighter than the comparisons, so 45 << 10
        // is computed first.
        const double ns = b <= 45 << 10 ? 1.2 : b <= 900 << 10 ? 4.4 : b <= 3 << 20 ? 9.0 : b <= 12 << 20 ? 18 : 110;
        curve.points[k] = ProbePoint{b, ns, 50.0, 2, 2, 1, 1};
    }
    const RecordProbe probe{&curve, nullptr};
    RecordOfRun(&crowded->record, 1, -1, &probe);
    AnalyseRecord(&crowded->record, caches, 4);
}

TEST(MflopsPlot, NoTwoTextsOverlapOnACrowdedPlotAndTheKeyLiesUnderThePanels) {
    static Crowded crowded;
    for (int32_t passes : {3, 1}) {
        FillCrowded(&crowded, passes);
        const ResultRecord& record = crowded.record;
        ASSERT_TRUE(record.probed);
        // With one pass no fall can be told from noise, so the minimum number of drops applies to
        // three passes only.
        EXPECT_TRUE(passes == 1 || record.analysis.dropCount >= 10) << "crowded: " << record.analysis.dropCount;
        const MflopsPlotInput input{
            &record.analysis,
            "MFLOPS of each FFT size against its working set",
            "Working set: the bytes one timed transform touches. Caches of processor 3.",
            " Version 2.00",
            " Wed Jun  4 10:00:00 2025",
            {"Linux Version 6.1", "CPU GenuineIntel, Features Code 0383FBFF, 1000 MHz", "Memory 523744 KB"},
            &crowded.curve,
            &record.probeFindings};
        Picture* picture = MflopsPlot(&input, pictureSvg);
        // Texts and rectangles are collected before PlatformEndPicture, and the picture is not
        // used after that call. Both lists share one index: rects[k] is the place of texts[k].
        const int32_t count = PlatformPictureTextCount(picture);
        std::vector<PictureRect> rects(static_cast<size_t>(count));
        QStringList texts;
        for (int32_t k = 0; k < count; k++) texts << PlatformPictureTextAt(picture, k, &rects[static_cast<size_t>(k)]);
        PictureBytes bytes;
        ASSERT_EQ(PlatformEndPicture(picture, &bytes), 1);
        PlatformFreePictureBytes(&bytes);

        for (int32_t a = 0; a < count; a++)
            for (int32_t b = a + 1; b < count; b++)
                EXPECT_FALSE(RectsOverlap(rects[static_cast<size_t>(a)], rects[static_cast<size_t>(b)]))
                    << passes << " passes: \"" << qPrintable(texts[a]) << "\" and \"" << qPrintable(texts[b]) << "\"";
        // Every drop's label names its cause.
        int32_t labels = 0;
        // A whole label looks like "4K", a blank, the minus sign, "20% leaves L1". The anchors ^
        // and $ reject a label whose cause is missing or cut off.
        for (const QString& text : texts)
            labels += text.contains(QRegularExpression(QString("^[0-9]+K ") + QChar(0x2212) +
                                                       "[0-9]+% (leaves L[0-9]|driver|precision|unexplained)$"));
        EXPECT_EQ(labels, record.analysis.dropCount) << qPrintable(texts.join(" | "));
        // The key under both panels: below the lower one's "working set".
        double lowestPanel = 0;
        // Each panel has its own "working set" caption; the lower edge of the lower one is the
        // line the key must stay under.
        for (int32_t k = 0; k < count; k++)
            if (texts[k] == "working set") lowestPanel = std::max(lowestPanel, rects[k].top + rects[k].height);
        EXPECT_EQ(texts.count("working set"), 2) << "two panels";
        EXPECT_EQ(texts.count("ns per load"), 1);
        for (const char* key : {"single precision", "a level's edge, measured by the probe",
                                "a step no reported cache explains", "the probe: ns per dependent load"}) {
            // indexOf gives -1 for a missing text, so the ASSERT must come before k is used as an
            // index.
            const qsizetype k = texts.indexOf(key);
            ASSERT_GE(k, 0) << key;
            EXPECT_GT(rects[static_cast<size_t>(k)].top, lowestPanel) << key;
        }
        // The note has to appear with one pass and be absent with three; the comparison below
        // checks both directions.
        const qsizetype unjudged = texts.indexOf("No drop judged: 1 pass: a fall cannot be told from noise");
        EXPECT_EQ(unjudged >= 0, passes == 1);
    }
}

// Reads the picture back from its encoded bytes, so the signature, the size and the colours are
// those of the finished PNG.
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
            // Adds 1 for an exact match. Pixels blended at the edge of a line have other values
            // and do not count, so the limit of 200 concerns fully coloured pixels.
            red += pixel == qRgb(255, 0, 0);
            blue += pixel == qRgb(0, 0, 255);
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(blue, 200);
}

}  // namespace
