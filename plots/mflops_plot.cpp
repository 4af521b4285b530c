// plots/mflops_plot.cpp: MFLOPS against the working set, with caches, reach, drops and the probe.
//
// Both precisions share the axis of bytes (red single, blue double, as the
// graph's bars), so that their bends line up at the caches' capacities.
// Above the panel, each data cache's band of working sets with the part this
// run's plateau reached. Under it, on the same axis, the probe's latency,
// each measured edge a band across both panels, so that a drop can be read
// against the edge it crosses. The key lies under the panels, off the data,
// and no text covers another: a drop's label takes the nearest place that
// covers nothing, else the nearest that covers no other text.
//
// Sections: cache lines and reach; drops and their labels; the key and the
// caption; the plot.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "plots/plots.h"

namespace {

const char* const precisionLabels[2] = {"single precision", "double precision"};
constexpr PictureColour black = PictureRgb(0, 0, 0);
constexpr PictureColour reachColour = PictureRgb(70, 70, 70);
constexpr PictureColour bandColour = PictureRgb(222, 222, 222);
constexpr PictureColour cacheLineColour = PictureRgb(0, 130, 60);

double Right(const PictureRect& r) { return r.left + r.width; }
double Bottom(const PictureRect& r) { return r.top + r.height; }

// ---- cache lines and reach -------------------------------------------------------

// What a drop's label must not cover: the curves' segments and dots, the
// rings, and the texts already placed (the caches' labels, the drops').
struct PlotObstacles {
    PlotPoint from[2 * sizeCountMax], to[2 * sizeCountMax];
    int32_t segmentCount;
    PictureRect boxes[2 * (2 * sizeCountMax)];
    int32_t boxCount;
    PictureRect texts[2 * sizeCountMax + platformCacheMax + 1];
    int32_t textCount;
};

void AddText(PlotObstacles* obstacles, const PictureRect& box) {
    if (obstacles->textCount < static_cast<int32_t>(std::size(obstacles->texts)))
        obstacles->texts[obstacles->textCount++] = box;
}

// A dashed line at each data cache's nominal capacity, labelled "L2 1 MB".
void DrawCacheLines(Picture* p, const PlotAxes& axes, const CacheAnalysis& analysis, PlotObstacles* obstacles) {
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    for (int32_t k = 0; k < analysis.levelCount; k++) {
        const LevelFigures& level = analysis.levels[k];
        double x = PlotX(axes, static_cast<double>(level.bytes));
        if (x < axes.area.left || x > Right(axes.area)) continue;
        PlatformPicturePen(p, cacheLineColour, 1.4, pictureDashed);
        PlatformPictureLine(p, x, axes.area.top, x, Bottom(axes.area));
        char bytes[24], label[48];
        FormatPlotBytes(bytes, static_cast<double>(level.bytes));
        PlatformFormatC(label, sizeof label, "L%d %s", level.level, bytes);
        double width = PlatformPictureTextWidth(p, label);
        // Right of the line, or left of it where the panel ends.
        double left = x + 5 + width < Right(axes.area) ? x + 5 : x - 5 - width;
        const PictureRect box{left - 2, axes.area.top + 4, width + 4, height};
        PlatformPictureFill(p, box, PictureRgb(255, 255, 255));
        PlatformPicturePen(p, cacheLineColour, 1);
        DrawPlotText(p, left, axes.area.top + 4 + ascent, label);
        AddText(obstacles, box);
    }
}

// Each level's band of working sets (above the level below, up to its
// nominal capacity) as a light bar over the panel, dark as far as this
// run's plateau reached, labelled with the reach.
void DrawReachBars(Picture* p, const PlotAxes& axes, const CacheAnalysis& analysis, double top) {
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    const double barTop = top + height + 1, barHeight = 9;
    for (int32_t k = 0; k < analysis.levelCount; k++) {
        const LevelFigures& level = analysis.levels[k];
        double left =
            std::max(k > 0 ? PlotX(axes, static_cast<double>(analysis.levels[k - 1].bytes)) : 0.0, axes.area.left);
        double right = std::min(PlotX(axes, static_cast<double>(level.bytes)), Right(axes.area));
        if (right <= left) continue;
        PlatformPictureFill(p, PictureRect{left + 1, barTop, right - left - 2, barHeight}, bandColour);
        char label[64];
        PlatformFormatC(label, sizeof label, "L%d: no size measured", level.level);
        if (level.effectiveBytes > 0) {
            double reach = std::clamp(PlotX(axes, static_cast<double>(level.effectiveBytes)), left + 1, right - 1);
            PlatformPictureFill(p, PictureRect{left + 1, barTop, reach - left - 1, barHeight}, reachColour);
            char bytes[24];
            FormatPlotBytes(bytes, static_cast<double>(level.effectiveBytes));
            PlatformFormatC(label, sizeof label, "L%d reach %s", level.level, bytes);
        }
        PlatformPicturePen(p, black, 1);
        DrawPlotText(p, left + 3, top + ascent, label);
    }
}

// ---- drops and their labels ----------------------------------------------------

bool CoversText(const PlotObstacles& obstacles, const PictureRect& box) {
    for (int32_t k = 0; k < obstacles.textCount; k++)
        if (RectsOverlap(obstacles.texts[k], box)) return true;
    return false;
}

bool Covers(const PlotObstacles& obstacles, const PictureRect& box) {
    if (CoversText(obstacles, box)) return true;
    for (int32_t k = 0; k < obstacles.boxCount; k++)
        if (RectsOverlap(obstacles.boxes[k], box)) return true;
    for (int32_t k = 0; k < obstacles.segmentCount; k++)
        if (SegmentCrossesRect(obstacles.from[k], obstacles.to[k], box)) return true;
    return false;
}

PlotPoint DropPoint(const PlotAxes& axes, const Drop& drop) {
    return PlotPoint{PlotX(axes, static_cast<double>(drop.workingSetBytes)), PlotY(axes, drop.mflopsAfter)};
}

void CurvesAndRings(const PlotAxes& axes, const CacheAnalysis& analysis, PlotObstacles* obstacles) {
    obstacles->segmentCount = obstacles->boxCount = obstacles->textCount = 0;
    for (int precision = 0; precision < 2; precision++) {
        PlotPoint last{0, 0};
        bool open = false;
        for (int32_t k = 0; k < analysis.sizeCount[precision]; k++) {
            const SizeFigure& size = analysis.sizes[precision][k];
            if (!(size.mflops > 0.0)) {
                open = false;
                continue;
            }
            const PlotPoint point{PlotX(axes, static_cast<double>(size.workingSetBytes)), PlotY(axes, size.mflops)};
            if (open) {
                obstacles->from[obstacles->segmentCount] = last;
                obstacles->to[obstacles->segmentCount++] = point;
            }
            obstacles->boxes[obstacles->boxCount++] = PictureRect{point.x - 4, point.y - 4, 8, 8};
            last = point;
            open = true;
        }
    }
    for (int32_t d = 0; d < analysis.dropCount; d++) {
        const PlotPoint at = DropPoint(axes, analysis.drops[d]);
        obstacles->boxes[obstacles->boxCount++] = PictureRect{at.x - 9, at.y - 9, 18, 18};
    }
}

// The few words of a drop's cause on its label: "leaves L1", "driver".
void CauseWords(char out[32], const Drop& drop) {
    if (drop.cause == dropCauseCache) {
        char level[16];
        LevelName(level, drop.outgrown);
        PlatformFormatC(out, 32, "leaves %s", level);
    } else {
        PlatformFormatC(out, 32, "%s", DropCauseName(drop.cause));
    }
}

// A ring around the first size at the lower throughput, and its size, fall
// and cause beside it: single precision's above its point where there is
// room, double precision's below, else at a corner or a side, never over a
// curve, a ring or a text where any of the places is free. Crowded, it
// moves row by row away from the ring, to the nearest place that covers no
// other text, with a thin line back to its ring.
void DrawDrops(Picture* p, const PlotAxes& axes, const CacheAnalysis& analysis, PlotObstacles* obstacles) {
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    const PictureRect& area = axes.area;
    for (int32_t d = 0; d < analysis.dropCount; d++) {
        const Drop& drop = analysis.drops[d];
        const PlotPoint at = DropPoint(axes, drop);
        PlatformPicturePen(p, plotColours[drop.precision], 1.8);
        PlatformPictureNoBrush(p);
        PlatformPictureEllipse(p, at.x, at.y, 8.5, 8.5);
        char fall[plotNumberRoom], cause[32], label[plotNumberRoom + 64];
        PlotFixed(fall, drop.fallPercent, 0);
        CauseWords(cause, drop);
        PlatformFormatC(label, sizeof label, "%dK \xe2\x88\x92%s%% %s", drop.sizeK, fall, cause);  // a minus sign
        const double width = PlatformPictureTextWidth(p, label) + 4;
        // Above, below and beside the ring, then at its corners.
        const double x[3] = {at.x - width / 2, at.x + 8, at.x - 8 - width};
        const double y[3] = {at.y - 11 - height, at.y + 11, at.y - height / 2};
        auto place = [&](int column, int row) { return PictureRect{x[column], y[row], width, height}; };
        const int up = drop.precision == 0 ? 0 : 1, down = 1 - up;
        const PictureRect places[] = {place(0, up),   place(1, up),   place(2, up),   place(1, 2),
                                      place(0, down), place(1, down), place(2, down), place(2, 2)};
        PictureRect box{0, 0, 0, 0};
        bool free = false, far = false;
        for (const PictureRect& candidate : places) {
            const PictureRect inside = KeepInside(candidate, area);
            if (!free && !Covers(*obstacles, inside)) {
                box = inside;
                free = true;
            }
        }
        // Crowded: rows further from the ring, first its own side, nearest first.
        const double step = height + 2, sign = drop.precision == 0 ? -1.0 : 1.0;
        for (int pass = 0; pass < 2 && !free; pass++)
            for (int row = 1; row <= static_cast<int>(area.height / step) && !free; row++)
                for (double side : {sign, -sign})
                    for (int column = 0; column < 3 && !free; column++) {
                        PictureRect candidate = place(column, up);
                        candidate.top = at.y - height / 2 + side * row * step;
                        const PictureRect inside = KeepInside(candidate, area);
                        if (pass == 0 ? !Covers(*obstacles, inside) : !CoversText(*obstacles, inside)) {
                            box = inside;
                            free = far = true;
                        }
                        if (free) break;
                    }
        if (!free) box = KeepInside(places[0], area);
        if (far) {
            const double toY = box.top > at.y ? box.top : box.top + box.height;
            PlatformPicturePen(p, plotColours[drop.precision], 0.8);
            PlatformPictureLine(p, at.x, at.y + (toY > at.y ? 8.5 : -8.5),
                                std::clamp(at.x, box.left, box.left + box.width), toY);
        }
        AddText(obstacles, box);
        DrawPlotLabel(p, box, label, plotColours[drop.precision]);
    }
}

// ---- the key and the caption -------------------------------------------------------

// The key's entries, each a sample and a text.
enum KeyEntry {
    keySingle,
    keyDouble,
    keyNoise,
    keyDrop,
    keyNominal,
    keyReach,
    keyLatency,
    keyEdge,
    keyStray,
    keyCount
};
const char* const keyTexts[keyCount] = {precisionLabels[0],
                                        precisionLabels[1],
                                        "down to the second-fastest pass: the noise",
                                        "a drop: the first size at the lower MFLOPS, and its cause",
                                        "a data cache's nominal size",
                                        "how far this run's plateau reached in it",
                                        "the probe: ns per dependent load",
                                        "a level's edge, measured by the probe",
                                        "a step no reported cache explains"};

void DrawKeySample(Picture* p, int entry, double x, double y) {
    switch (entry) {
        case keySingle:
        case keyDouble:
            PlatformPicturePen(p, plotColours[entry], 2.2);
            PlatformPictureLine(p, x, y, x + 24, y);
            break;
        case keyNoise:
            PlatformPicturePen(p, PictureRgb(0, 0, 0, 90), 5, pictureSolid, pictureFlatEnds);
            PlatformPictureLine(p, x + 12, y - 7, x + 12, y + 7);
            break;
        case keyDrop:
            PlatformPicturePen(p, black, 1.6);
            PlatformPictureNoBrush(p);
            PlatformPictureEllipse(p, x + 12, y, 6.5, 6.5);
            break;
        case keyNominal:
            PlatformPicturePen(p, cacheLineColour, 1.4, pictureDashed);
            PlatformPictureLine(p, x + 12, y - 7, x + 12, y + 7);
            break;
        case keyReach:
            PlatformPictureFill(p, PictureRect{x, y - 4, 12, 8}, reachColour);
            PlatformPictureFill(p, PictureRect{x + 12, y - 4, 12, 8}, bandColour);
            break;
        case keyLatency:
            PlatformPicturePen(p, latencyColour, 1.8);
            PlatformPictureLine(p, x, y, x + 24, y);
            break;
        default:
            PlatformPictureFill(p, PictureRect{x + 4, y - 7, 16, 14},
                                entry == keyEdge ? edgeBandColour : strayStepColour);
            break;
    }
}

// The key's rows: the entries shown, left to right, a new row where one is
// full, and `note` (may be empty) on a row of its own. Draws them when
// `draw`, else only measures; returns the key's height.
double LayOutKey(Picture* p, const PictureRect& frame, const bool shown[keyCount], const char* note, bool draw) {
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    const double rowHeight = height + 6, gap = 22;
    double x = frame.left + 8, top = frame.top + 4;
    bool rowUsed = false;
    for (int entry = 0; entry < keyCount; entry++) {
        if (!shown[entry]) continue;
        const double width = 32 + PlatformPictureTextWidth(p, keyTexts[entry]);
        if (rowUsed && x + width > frame.left + frame.width - 8) {
            x = frame.left + 8;
            top += rowHeight;
        }
        if (draw) {
            DrawKeySample(p, entry, x, top + rowHeight / 2);
            PlatformPicturePen(p, black, 1);
            DrawKeyText(p, x, top + rowHeight / 2, keyTexts[entry]);
        }
        x += width + gap;
        rowUsed = true;
    }
    if (note[0] != '\0') {
        top += rowHeight;
        if (draw) {
            PlatformPicturePen(p, PictureRgb(80, 80, 80), 1);
            DrawPlotText(p, frame.left + 8, top + rowHeight / 2 + ascent / 2 - 1, note);
        }
    }
    return top + rowHeight + 4 - frame.top;
}

// The caption's texts are shown whole up to this length; the header line
// holds two of them.
constexpr size_t captionTextMax = 1000;
constexpr size_t captionLineRoom = 2 * 4 * captionTextMax + 32;

// A text of the caption after `length` bytes of `out` (of captionLineRoom):
// the blanks and line ends around it are the writer's own, not the
// machine's. Returns the length of the line, at most what the room holds.
size_t AppendCaptionText(char* out, size_t length, const char* text) {
    size_t begin = 0, end = std::strlen(text);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (begin < end && blank(text[begin])) begin++;
    while (end > begin && blank(text[end - 1])) end--;
    length += PlotText(out + length, captionLineRoom - length, text + begin, end - begin);
    return std::min(length, captionLineRoom - 1);
}

// The entry's header line (0), then its machine lines (1-3): what the graph
// shows under its bars.
void CaptionLine(const MflopsPlotInput& input, int32_t line, char out[captionLineRoom]) {
    out[0] = '\0';
    if (line > 0) {
        AppendCaptionText(out, 0, input.machineLines[line - 1]);
        return;
    }
    size_t length =
        AppendCaptionText(out, static_cast<size_t>(PlatformFormatC(out, 16, "Zyntrel Test ")), input.versionText);
    length += static_cast<size_t>(PlatformFormatC(out + length, captionLineRoom - length, " "));
    AppendCaptionText(out, std::min(length, captionLineRoom - 1), input.dateTimeText);
}

// ---- the plot ------------------------------------------------------------------

void DrawMflopsPlot(Picture* p, const MflopsPlotInput& input) {
    const CacheAnalysis& analysis = *input.analysis;
    const bool probed = input.probe && input.findings && input.probe->pointCount > 0;
    const bool caches = analysis.cachesKnown && analysis.levelCount > 0;
    DrawPlotPage(p, mflopsPlotWidth, mflopsPlotHeight, 92, input.title, input.note);
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);

    // The working sets measured and probed and the capacities, in one range of bytes.
    int64_t least = INT64_MAX, most = 0;
    double highest = 0.0;
    for (int precision = 0; precision < 2; precision++)
        for (int32_t k = 0; k < analysis.sizeCount[precision]; k++) {
            const SizeFigure& size = analysis.sizes[precision][k];
            least = std::min(least, size.workingSetBytes);
            most = std::max(most, size.workingSetBytes);
            highest = std::max(highest, size.mflops);
        }
    for (int32_t k = 0; k < analysis.levelCount; k++) {
        least = std::min(least, analysis.levels[k].bytes);
        most = std::max(most, analysis.levels[k].bytes);
    }
    if (probed) {
        least = std::min(least, input.probe->points[0].bytes);
        most = std::max(most, input.probe->points[input.probe->pointCount - 1].bytes);
    }
    if (most == 0) least = most = 1 << 20;

    // From the foot up: the caption, the key, the panels with the room
    // under each for its axis's labels and title.
    constexpr int32_t captionLines = 4;
    const double captionTop = mflopsPlotHeight - 14 - captionLines * height;
    bool shown[keyCount] = {true, true, true, true, caches, caches, probed, false, false};
    if (probed)
        for (int32_t s = 0; s < input.findings->stepCount; s++)
            shown[input.findings->steps[s].level == levelUnknown ? keyStray : keyEdge] = true;
    char note[160] = "";
    if (analysis.dropsUnjudged[0] != '\0')
        PlatformFormatC(note, sizeof note, "No drop judged: %s", analysis.dropsUnjudged);
    PictureRect key{92, 0, mflopsPlotWidth - 92 - 30, 0};
    key.height = LayOutKey(p, key, shown, note, false);
    key.top = captionTop - 12 - key.height;
    const double underPanel = 2 * height + 26;
    const double barsTop = 60, areaTop = barsTop + 2 * height + 14;
    const double panelsHeight = key.top - areaTop - underPanel;
    const double mflopsHeight = probed ? std::floor(0.6 * (panelsHeight - underPanel)) : panelsHeight;
    const PictureRect area{92, areaTop, mflopsPlotWidth - 92 - 30, mflopsHeight};
    PlotAxes axes = MakePlotAxes(area, least, most, highest);

    DrawPlotAxes(p, axes);
    if (probed) {
        // The edges in the MFLOPS panel; the latency panel draws its own.
        DrawEdgeBands(p, axes, area.top, Bottom(area), *input.findings);
        const PictureRect lower{area.left, Bottom(area) + underPanel, area.width,
                                panelsHeight - mflopsHeight - underPanel};
        LatencyAxes latency = MakeLatencyAxes(lower, least, most, *input.probe, LatencyLabelRoom(p));
        latency.bytes.firstLog2 = axes.firstLog2;  // the same axis of bytes, to the pixel
        latency.bytes.lastLog2 = axes.lastLog2;
        DrawLatencyPanel(p, latency, *input.probe, *input.findings, false);
    }
    PlotObstacles obstacles;
    CurvesAndRings(axes, analysis, &obstacles);
    if (caches) {
        DrawReachBars(p, axes, analysis, barsTop);
        DrawCacheLines(p, axes, analysis, &obstacles);
    }
    for (int precision = 0; precision < 2; precision++)
        DrawSpreads(p, axes, analysis.sizes[precision], analysis.sizeCount[precision], plotColours[precision]);
    for (int precision = 0; precision < 2; precision++)
        DrawThroughput(p, axes, analysis.sizes[precision], analysis.sizeCount[precision], plotColours[precision], 2.2);
    DrawDrops(p, axes, analysis, &obstacles);
    DrawKeyFrame(p, key, PictureRgb(255, 255, 255));
    LayOutKey(p, key, shown, note, true);

    PlatformPicturePen(p, black, 1);
    for (int32_t i = 0; i < captionLines; i++) {
        char line[captionLineRoom];
        CaptionLine(input, i, line);
        DrawPlotText(p, 20, captionTop + ascent + i * height, line);
    }
}

}  // namespace

Picture* MflopsPlot(const MflopsPlotInput* input, PictureFormat format) {
    Picture* picture =
        PlatformBeginPicture(mflopsPlotWidth, mflopsPlotHeight, format, "Zyntrel: MFLOPS against the working set");
    DrawMflopsPlot(picture, *input);
    return picture;
}
