// tests/plots/probe_plot_test.cpp: the probe plot of hand-made curves: its texts, where they lie, its colours.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

#include "plots/plots.h"

namespace {

// Builds latency curves from a few steps, lets FindProbeLevels judge them against a made-up list
// of caches, and checks the plot drawn from the result. StepCurve makes the curve; Draw finds the
// levels, draws, and returns the texts with their rectangles; Overlaps then looks for pairs that
// collide. The texts are read from the picture before it is ended, and the SVG is parsed only to
// see that it is well-formed. The last case goes through PNG instead and counts pixels.
constexpr int64_t kb = 1024, mb = 1024 * kb;

// A probe's sizes to 64 MB, four to the octave, with the latency of the
// first step whose size reaches each one's.
ProbeCurve StepCurve(const std::vector<std::pair<int64_t, double>>& steps) {
    ProbeCurve curve{};
    int64_t sizes[probePointMax];
    curve.pointCount = ProbeSizes(64 * mb, 4, sizes, probePointMax);
    curve.cpu = 3;
    for (int32_t k = 0; k < curve.pointCount; k++) {
        // A step's size still belongs to it: with {32 KB, 1.2} and {1 MB, 4.4}, 32 KB gets 1.2 ns
        // and the next size 4.4. Sizes above the last step keep its latency, and the list must not
        // be empty.
        size_t s = 0;
        while (s + 1 < steps.size() && sizes[k] > steps[s].first) s++;
        curve.points[k] = ProbePoint{sizes[k], steps[s].second, 50.0, 2, 2, 1, 1};
    }
    return curve;
}

// The two lists run in parallel: rects[k] is the place of texts[k].
struct Drawn {
    QStringList texts;
    std::vector<PictureRect> rects;
};

Drawn Draw(const ProbeCurve& curve, const std::vector<PlatformCache>& caches, ProbeFindings* findings) {
    // Fills the caller's findings, which the plot input then only points at.
    FindProbeLevels(&curve, caches.data(), static_cast<int32_t>(caches.size()), findings);
    const ProbePlotInput input{&curve, findings, "Latency of dependent loads against the working set",
                               "Processor 3, 2 MB pages."};
    Picture* picture = ProbePlot(&input, pictureSvg);
    Drawn drawn;
    for (int32_t k = 0; k < PlatformPictureTextCount(picture); k++) {
        PictureRect rect;
        drawn.texts << QString::fromUtf8(PlatformPictureTextAt(picture, k, &rect));
        drawn.rects.push_back(rect);
    }
    // Ending the picture yields the SVG bytes; they are freed once the reader has its own copy.
    PictureBytes bytes;
    EXPECT_EQ(PlatformEndPicture(picture, &bytes), 1);
    QXmlStreamReader reader(QByteArray(bytes.bytes, static_cast<qsizetype>(bytes.length)));
    while (!reader.atEnd()) reader.readNext();
    EXPECT_FALSE(reader.hasError()) << qPrintable(reader.errorString());
    PlatformFreePictureBytes(&bytes);
    return drawn;
}

// Two texts overlap when their rectangles share area.
std::vector<std::pair<QString, QString>> Overlaps(const Drawn& drawn) {
    std::vector<std::pair<QString, QString>> pairs;
    // Starting b after a visits each pair once and never compares a text with itself.
    for (size_t a = 0; a < drawn.rects.size(); a++)
        for (size_t b = a + 1; b < drawn.rects.size(); b++)
            if (RectsOverlap(drawn.rects[a], drawn.rects[b])) pairs.push_back({drawn.texts[a], drawn.texts[b]});
    return pairs;
}

TEST(ProbePlot, EachEdgeAndNominalSizeNamedAndNoTwoTextsOnEachOther) {
    // Four sizes to the octave put the next size at 2^(1/4), about 1.19 times the last. The edge
    // after 32 KB therefore reads 32 KB-38 KB, and the one after 8 MB reads 8 MB-9.5 MB.
    const ProbeCurve curve = StepCurve({{32 * kb, 1.2}, {1 * mb, 4.4}, {8 * mb, 17}, {64 * mb, 130}});
    ProbeFindings findings;
    const Drawn drawn =
        Draw(curve, {{1, "Data", 32 * kb, 1}, {2, "Unified", 1 * mb, 1}, {3, "Unified", 32 * mb, 8}}, &findings);
    // A measured edge is a range and a nominal size a single figure, so L3 appears twice: its edge
    // at 8 MB and its reported 32 MB.
    for (const char* text :
         {"Latency of dependent loads against the working set", "Processor 3, 2 MB pages.", "ns per load",
          "working set", "L1 32 KB-38 KB", "L2 1 MB-1.2 MB", "L3 8 MB-9.5 MB", "L1 32 KB", "L2 1 MB", "L3 32 MB",
          "ns per dependent load", "a level's measured edge", "a data cache's nominal size", "1", "10", "100", "64 KB"})
        EXPECT_TRUE(drawn.texts.contains(text)) << text << "\n" << qPrintable(drawn.texts.join(" | "));
    EXPECT_FALSE(drawn.texts.contains("a step no reported cache explains")) << "there is none";
    // What follows << is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Overlaps(drawn).empty()) << qPrintable(Overlaps(drawn).front().first) << " on "
                                         << qPrintable(Overlaps(drawn).front().second);
}

TEST(ProbePlot, ACrowdedTopOfStepsAndLevelsStillKeepsItsTextsApart) {
    // Steps an octave apart, levels beside them and one the curve does not show.
    const ProbeCurve curve =
        StepCurve({{16 * kb, 1}, {32 * kb, 2.5}, {64 * kb, 6}, {128 * kb, 15}, {256 * kb, 40}, {64 * mb, 100}});
    ProbeFindings findings;
    // The curve is flat from just above 256 KB up to 64 MB, so the 8 MB cache has no step near it
    // and must be named as not found.
    const Drawn drawn = Draw(
        curve,
        {{1, "Data", 16 * kb, 1}, {2, "Unified", 40 * kb, 1}, {3, "Unified", 64 * kb, 1}, {4, "Unified", 8 * mb, 4}},
        &findings);
    EXPECT_TRUE(drawn.texts.contains("a step no reported cache explains")) << qPrintable(drawn.texts.join(" | "));
    EXPECT_TRUE(drawn.texts.contains("L4 8 MB not found")) << qPrintable(drawn.texts.join(" | "));
    const auto overlaps = Overlaps(drawn);
    // Reports each colliding pair as its own failure, not just the first.
    for (const auto& [a, b] : overlaps) ADD_FAILURE() << qPrintable(a) << " on " << qPrintable(b);
}

TEST(ProbePlot, PngOfItsSizeWithTheCurvesColour) {
    const ProbeCurve curve = StepCurve({{32 * kb, 1.2}, {1 * mb, 4.4}, {64 * mb, 100}});
    ProbeFindings findings;
    const std::vector<PlatformCache> caches = {{1, "Data", 32 * kb, 1}, {2, "Unified", 1 * mb, 1}};
    // The 2 is the length of the list above and must change with it.
    FindProbeLevels(&curve, caches.data(), 2, &findings);
    const ProbePlotInput input{&curve, &findings, "title", "note"};
    PictureBytes bytes;
    ASSERT_EQ(PlatformEndPicture(ProbePlot(&input, picturePng), &bytes), 1);
    const QImage image = QImage::fromData(QByteArray(bytes.bytes, static_cast<qsizetype>(bytes.length)), "PNG");
    PlatformFreePictureBytes(&bytes);
    ASSERT_EQ(image.size(), QSize(probePlotWidth, probePlotHeight));
    int curvePixels = 0;
    // Only pixels of exactly the curve's colour count, not those blended at its edges.
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++) curvePixels += image.pixel(x, y) == qRgb(110, 0, 140);
    EXPECT_GT(curvePixels, 200);
}

}  // namespace
