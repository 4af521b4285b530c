// plots/probe_plot.cpp: a probe's latency against the working set, each level's measured edge a band.
//
// The latency runs on a logarithmic axis: a cache hierarchy's levels lie a
// factor of two and more apart, and each shows as a step of its own height.
// The working set shares the plots' axis of bytes, so that a panel of
// MFLOPS can stand over this one. Each level's edge is a band across the
// panel, a step that no reported cache explains a band of another colour,
// each data cache's nominal size a dashed line; their labels take the
// first row along the panel's top where they cover no other, and the key
// lies under the panel, off the data.
//
// Sections: the latency axis; edges and nominal sizes; the curve; the key; the plot.
#include <algorithm>
#include <cmath>

#include "plots/plots.h"

namespace {

constexpr PictureColour black = PictureRgb(0, 0, 0);
constexpr PictureColour cacheLineColour = PictureRgb(0, 130, 60);
constexpr int32_t labelRows = 4;

double Right(const PictureRect& r) { return r.left + r.width; }
double Bottom(const PictureRect& r) { return r.top + r.height; }

// ---- the latency axis -------------------------------------------------------------

double Log10Of(double ns) { return std::log10(std::max(ns, 1e-3)); }

// 1, 2 and 5 times the powers of ten: about three lines a decade.
double NextTick(double value) {
    const double power = std::pow(10.0, std::floor(std::log10(value) + 1e-9));
    const double m = value / power;
    return (m < 1.5 ? 2.0 : m < 3.5 ? 5.0 : 10.0) * power;
}

void DrawLatencyGrid(Picture* p, const LatencyAxes& axes) {
    const PictureRect& a = axes.bytes.area;
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    for (double ns = std::pow(10.0, std::floor(axes.firstLog10)); ns <= std::pow(10.0, axes.lastLog10);
         ns = NextTick(ns)) {
        const double y = LatencyY(axes, ns);
        if (y < a.top - 0.5 || y > Bottom(a) + 0.5) continue;
        PlatformPicturePen(p, PictureRgb(225, 225, 225), 1);
        PlatformPictureLine(p, a.left, y, Right(a), y);
        PlatformPicturePen(p, black, 1);
        char label[plotNumberRoom];
        PlotFixed(label, ns, ns < 1.0 ? 1 : 0);
        DrawPlotText(p, a.left - 8 - PlatformPictureTextWidth(p, label), y + ascent / 2 - 1, label);
    }
}

// ---- edges and nominal sizes ----------------------------------------------------

// Labels along the top of the panel, each in the first row where it covers no other.
struct TopLabels {
    PictureRect placed[4 * probePlateauMax + platformCacheMax];
    int32_t count;
};

void PlaceLabel(Picture* p, const PictureRect& area, TopLabels* labels, double x, const char* text,
                PictureColour colour) {
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    const double width = PlatformPictureTextWidth(p, text) + 4;
    PictureRect box{0, 0, width, height};
    for (int32_t row = 0; row < labelRows; row++) {
        // Right of its place, or left of it where the panel ends.
        box = KeepInside(PictureRect{x + 3 + width < Right(area) ? x + 3 : x - 3 - width,
                                     area.top + 4 + row * (height + 2), width, height},
                         area);
        bool free = true;
        for (int32_t k = 0; k < labels->count && free; k++) free = !RectsOverlap(labels->placed[k], box);
        if (free) break;
    }
    labels->placed[labels->count++] = box;
    DrawPlotLabel(p, box, text, colour);
}

// "L2 939 KB-1 MB", or "step 6.7 MB-8 MB".
void EdgeLabel(char out[80], int32_t level, const int64_t edge[2]) {
    char low[24], high[24], name[16];
    FormatPlotBytes(low, static_cast<double>(edge[0]));
    FormatPlotBytes(high, static_cast<double>(edge[1]));
    if (level == levelUnknown)
        PlatformFormatC(name, sizeof name, "step");
    else
        PlatformFormatC(name, sizeof name, "L%d", level);
    PlatformFormatC(out, 80, "%s %s-%s", name, low, high);
}

void DrawBand(Picture* p, const PlotAxes& axes, double top, double bottom, const int64_t edge[2],
              PictureColour colour) {
    const double left = std::max(PlotX(axes, static_cast<double>(edge[0])), axes.area.left);
    const double right = std::min(PlotX(axes, static_cast<double>(edge[1])), Right(axes.area));
    if (right > left) PlatformPictureFill(p, PictureRect{left, top, right - left, bottom - top}, colour);
}

// ---- the curve ------------------------------------------------------------------

void DrawLatencyCurve(Picture* p, const LatencyAxes& axes, const ProbeCurve& curve) {
    for (int32_t k = 0; k < curve.pointCount; k++) {
        const double x = PlotX(axes.bytes, static_cast<double>(curve.points[k].bytes));
        const double y = LatencyY(axes, curve.points[k].latencyNs);
        if (k == 0)
            PlatformPicturePathMoveTo(p, x, y);
        else
            PlatformPicturePathLineTo(p, x, y);
    }
    PlatformPicturePen(p, latencyColour, 1.8, pictureSolid, pictureRoundEnds);
    PlatformPictureNoBrush(p);
    PlatformPictureDrawPath(p);
    PlatformPictureNoPen(p);
    PlatformPictureBrush(p, latencyColour);
    for (int32_t k = 0; k < curve.pointCount; k++)
        PlatformPictureEllipse(p, PlotX(axes.bytes, static_cast<double>(curve.points[k].bytes)),
                               LatencyY(axes, curve.points[k].latencyNs), 2.4, 2.4);
    PlatformPictureNoBrush(p);
}

// ---- the key --------------------------------------------------------------------

// One row under the panel: each entry's sample, then its text; the bands'
// and lines only where the plot has them.
void DrawProbeKey(Picture* p, double left, double top, double width, const ProbeFindings& findings) {
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    const char* const texts[] = {"ns per dependent load", "a level's measured edge",
                                 "a step no reported cache explains", "a data cache's nominal size"};
    bool shown[4] = {true, false, false, findings.levelCount > 0};
    for (int32_t s = 0; s < findings.stepCount; s++) shown[findings.steps[s].level == levelUnknown ? 2 : 1] = true;
    const PictureRect box{left, top, width, height + 12};
    DrawKeyFrame(p, box, PictureRgb(255, 255, 255));
    const double middle = top + box.height / 2;
    double x = left + 4;
    for (int r = 0; r < 4; r++) {
        if (!shown[r]) continue;
        if (r == 0) {
            PlatformPicturePen(p, latencyColour, 1.8);
            PlatformPictureLine(p, x + 8, middle, x + 32, middle);
        } else if (r == 3) {
            PlatformPicturePen(p, cacheLineColour, 1.4, pictureDashed);
            PlatformPictureLine(p, x + 20, middle - 7, x + 20, middle + 7);
        } else {
            PlatformPictureFill(p, PictureRect{x + 12, middle - 7, 16, 14}, r == 1 ? edgeBandColour : strayStepColour);
        }
        PlatformPicturePen(p, black, 1);
        DrawKeyText(p, x + 4, middle, texts[r]);
        x += 4 + 32 + PlatformPictureTextWidth(p, texts[r]) + 24;
    }
}

// ---- the plot -------------------------------------------------------------------

void DrawProbePlot(Picture* p, const ProbePlotInput& input) {
    const ProbeCurve& curve = *input.curve;
    DrawPlotPage(p, probePlotWidth, probePlotHeight, 92, input.title, input.note);
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    int64_t least = curve.pointCount > 0 ? curve.points[0].bytes : probeLeastBytes;
    int64_t most = curve.pointCount > 0 ? curve.points[curve.pointCount - 1].bytes : probeLeastBytes;
    const ProbeFindings& findings = *input.findings;
    for (int32_t k = 0; k < findings.levelCount; k++) {
        least = std::min(least, findings.levels[k].nominalBytes);
        most = std::max(most, findings.levels[k].nominalBytes);
    }
    const double keyTop = probePlotHeight - 14 - (height + 12);
    const PictureRect area{92, 64, probePlotWidth - 92 - 30, keyTop - 64 - 2 * height - 30};
    // Two rows of labels over the curve's highest point.
    const LatencyAxes axes = MakeLatencyAxes(area, least, most, curve, LatencyLabelRoom(p));
    DrawLatencyPanel(p, axes, curve, findings, true);
    DrawProbeKey(p, area.left, keyTop, area.width, findings);
}

}  // namespace

LatencyAxes MakeLatencyAxes(const PictureRect& area, int64_t leastBytes, int64_t mostBytes, const ProbeCurve& curve,
                            double topRoom) {
    LatencyAxes axes;
    axes.bytes = MakePlotAxes(area, leastBytes, mostBytes, 1.0);
    double low = HUGE_VAL, high = 0.0;
    for (int32_t k = 0; k < curve.pointCount; k++)
        if (curve.points[k].latencyNs > 0.0) {
            low = std::min(low, curve.points[k].latencyNs);
            high = std::max(high, curve.points[k].latencyNs);
        }
    if (!(high > 0.0)) low = high = 1.0;  // no curve: a decade from 1 ns
    // A margin of a fifth of a decade, a decade at least, and `topRoom` pixels over it.
    axes.firstLog10 = Log10Of(low) - 0.2;
    axes.lastLog10 = std::max(Log10Of(high) + 0.2, axes.firstLog10 + 1.0);
    const double room = std::clamp(topRoom / area.height, 0.0, 0.5);
    axes.lastLog10 += room / (1.0 - room) * (axes.lastLog10 - axes.firstLog10);
    return axes;
}

double LatencyY(const LatencyAxes& axes, double ns) {
    const PictureRect& a = axes.bytes.area;
    return Bottom(a) - (Log10Of(ns) - axes.firstLog10) / (axes.lastLog10 - axes.firstLog10) * a.height;
}

void DrawEdgeBands(Picture* picture, const PlotAxes& axes, double top, double bottom, const ProbeFindings& findings) {
    for (int32_t s = 0; s < findings.stepCount; s++)
        DrawBand(picture, axes, top, bottom, findings.steps[s].edgeBytes,
                 findings.steps[s].level == levelUnknown ? strayStepColour : edgeBandColour);
}

double LatencyLabelRoom(Picture* picture) {
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(picture, &ascent, &height);
    return 2 * (height + 2) + 6;
}

void DrawLatencyPanel(Picture* p, const LatencyAxes& axes, const ProbeCurve& curve, const ProbeFindings& findings,
                      bool nominalLabels) {
    const PictureRect& area = axes.bytes.area;
    DrawBytesGrid(p, axes.bytes);
    DrawLatencyGrid(p, axes);
    DrawPanelFrame(p, axes.bytes, "ns per load");
    DrawEdgeBands(p, axes.bytes, area.top, Bottom(area), findings);
    DrawLatencyCurve(p, axes, curve);
    TopLabels labels{};
    for (int32_t s = 0; s < findings.stepCount; s++) {
        char label[80];
        EdgeLabel(label, findings.steps[s].level, findings.steps[s].edgeBytes);
        PlaceLabel(p, area, &labels, PlotX(axes.bytes, static_cast<double>(findings.steps[s].edgeBytes[1])), label,
                   black);
    }
    for (int32_t k = 0; k < findings.levelCount; k++) {
        const ProbeLevel& level = findings.levels[k];
        const double x = PlotX(axes.bytes, static_cast<double>(level.nominalBytes));
        if (x < area.left || x > Right(area)) continue;
        PlatformPicturePen(p, cacheLineColour, 1.4, pictureDashed);
        PlatformPictureLine(p, x, area.top, x, Bottom(area));
        if (!nominalLabels && level.step >= 0) continue;
        char bytes[24], label[48];
        FormatPlotBytes(bytes, static_cast<double>(level.nominalBytes));
        PlatformFormatC(label, sizeof label, "L%d %s%s", level.level, bytes, level.step < 0 ? " not found" : "");
        PlaceLabel(p, area, &labels, x, label, cacheLineColour);
    }
}

Picture* ProbePlot(const ProbePlotInput* input, PictureFormat format) {
    Picture* picture = PlatformBeginPicture(probePlotWidth, probePlotHeight, format,
                                            "Zyntrel: latency of dependent loads against the working set");
    DrawProbePlot(picture, *input);
    return picture;
}
