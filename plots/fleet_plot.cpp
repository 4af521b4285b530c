// plots/fleet_plot.cpp: a fleet's entries as MFLOPS against the working set, a panel per precision.
//
// Each panel draws every entry as a thin grey line, each group's median
// (where the group judges a size) as a black line, and the entries that are
// outliers in that precision on top, each in a colour of its own, ringed
// where they are slower than their group and labelled with their name (the
// worst eight; the rest share one colour). A key in a corner that no curve
// crosses names the lines and the outliers with their worst ratio.
//
// Sections: curves and outliers; labels; the key; the panels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plots/plots.h"

namespace {

// The worst outliers of a panel, each in a colour of its own, are named in
// its key and beside their curves; the rest share one colour and are counted.
constexpr int32_t namedOutliersMax = 8;
const char* const panelTitles[2] = {"single precision", "double precision"};
constexpr PictureColour black = PictureRgb(0, 0, 0);
constexpr PictureColour entryColour = PictureRgb(175, 175, 175);
// Colours that stand out from the grey and black lines and from each other,
// and each one's shade for texts (its value in HSV over 1.15).
constexpr PictureColour outlierColours[namedOutliersMax] = {
    PictureRgb(230, 110, 0), PictureRgb(200, 0, 150), PictureRgb(0, 150, 70),  PictureRgb(110, 60, 210),
    PictureRgb(0, 145, 170), PictureRgb(215, 30, 30), PictureRgb(30, 90, 220), PictureRgb(140, 90, 20)};
constexpr PictureColour outlierTextColours[namedOutliersMax] = {
    PictureRgb(200, 96, 0),  PictureRgb(174, 0, 130), PictureRgb(0, 130, 61),  PictureRgb(96, 52, 183),
    PictureRgb(0, 126, 148), PictureRgb(187, 26, 26), PictureRgb(26, 78, 191), PictureRgb(122, 78, 17)};
constexpr PictureColour otherOutliersColour = PictureRgb(150, 110, 110);

double Right(const PictureRect& r) { return r.left + r.width; }
double Bottom(const PictureRect& r) { return r.top + r.height; }

// ---- curves and outliers ---------------------------------------------------------

// One line of a panel: the sizes of a precision with their MFLOPS, 0 where there is none.
struct Curve {
    SizeFigure sizes[sizeCountMax];
};

Curve EntryCurve(const FleetEntry& entry, int32_t precision) {
    Curve curve;
    for (int32_t i = 0; i < sizeCountMax; i++) {
        // No passes, so no spread bars: the panel shows the fleet, not one run's noise.
        curve.sizes[i] = FleetSizeFigure(&entry, precision, i);
        curve.sizes[i].workingSetBytes = WorkingSetBytes(precision, i);
    }
    return curve;
}

Curve MedianCurve(const FleetGroup& group, int32_t precision) {
    Curve curve{};
    for (int32_t i = 0; i < sizeCountMax; i++) {
        curve.sizes[i].sizeIndex = i;
        curve.sizes[i].workingSetBytes = WorkingSetBytes(precision, i);
        if (GroupJudges(&group, precision, i)) curve.sizes[i].mflops = Mflops(i, group.medianMs[precision][i]);
    }
    return curve;
}

PlotPoint PointOf(const PlotAxes& axes, const SizeFigure& size) {
    return PlotPoint{PlotX(axes, static_cast<double>(size.workingSetBytes)), PlotY(axes, size.mflops)};
}

// An outlier entry of a panel: where it is slowest there; its place in the
// panel gives its colour.
struct PanelOutlier {
    int32_t entry;
    double worstRatio;
    int32_t worstSizeIndex;
};

PictureColour OutlierColour(int32_t place) {
    return place < namedOutliersMax ? outlierColours[place] : otherOutliersColour;
}

// The working room of the plot, for `entryCount` entries.
struct FleetRoom {
    char** shownNames;  // each entry's name, its control characters shown
    PanelOutlier* outliers;
    uint8_t* listed;  // per entry
    PictureRect* taken;
    char* rowText;  // a key row or a label, whole and elided
    char* elided;
    size_t textRoom;
};

bool IsOutlierAt(const FleetReport& report, int32_t entry, int32_t precision, int32_t sizeIndex) {
    for (int32_t k = 0; k < report.outlierCount; k++) {
        const FleetOutlier& o = report.outliers[k];
        if (o.entry == entry && o.precision == precision && o.sizeIndex == sizeIndex) return true;
    }
    return false;
}

// The entries that are outliers in `precision`, worst first, into the
// room's list; returns how many.
int32_t PanelOutliers(const FleetReport& report, int32_t precision, FleetRoom* room) {
    int32_t count = 0;
    std::memset(room->listed, 0, static_cast<size_t>(report.entryCount));
    for (int32_t k = 0; k < report.outlierCount; k++) {
        const FleetOutlier& o = report.outliers[k];
        if (o.precision != precision || room->listed[o.entry]) continue;  // its first is its worst
        room->listed[o.entry] = 1;
        room->outliers[count++] = PanelOutlier{o.entry, o.ratio, o.sizeIndex};
    }
    return count;
}

// What a label must keep off: the panel's curves (its entries', then its
// groups' medians), the key and the labels placed before it.
struct PanelSpace {
    const PlotAxes* axes;
    const FleetReport* report;
    int32_t precision;
    PictureRect* taken;
    int32_t takenCount;
};

bool CrossesCurve(const PlotAxes& axes, const Curve& curve, const PictureRect& box) {
    PlotPoint last{0, 0};
    bool open = false;
    for (const SizeFigure& size : curve.sizes) {
        if (!(size.mflops > 0.0)) {
            open = false;
            continue;
        }
        const PlotPoint point = PointOf(axes, size);
        for (int step = 0; step <= (open ? 16 : 0); step++) {
            const double t = step / 16.0;
            const PlotPoint on =
                open ? PlotPoint{last.x + (point.x - last.x) * t, last.y + (point.y - last.y) * t} : point;
            if (RectHolds(box, on)) return true;
        }
        last = point;
        open = true;
    }
    return false;
}

// True when a curve of the panel passes through `box`: its dots and points along its segments.
bool CrossesCurves(const PanelSpace& space, const PictureRect& box) {
    const FleetReport& report = *space.report;
    for (int32_t e = 0; e < report.entryCount; e++)
        if (CrossesCurve(*space.axes, EntryCurve(report.entries[e], space.precision), box)) return true;
    for (int32_t g = 0; g < report.groupCount; g++)
        if (CrossesCurve(*space.axes, MedianCurve(report.groups[g], space.precision), box)) return true;
    return false;
}

// ---- labels ----------------------------------------------------------------------

bool Untaken(const PanelSpace& space, const PictureRect& box) {
    for (int32_t k = 0; k < space.takenCount; k++)
        if (RectsOverlap(space.taken[k], box)) return false;
    return true;
}

// A label of `width` beside one of `points` (the first that has room):
// above or below it, to its right or its left, clear of what is taken and,
// where any place is, of every curve. Crowded: beside the first point,
// moved down past what is taken.
PictureRect PlaceLabel(PanelSpace* space, const PlotPoint* points, int32_t pointCount, double width, double height) {
    const PictureRect& area = space->axes->area;
    for (bool clearOfCurves : {true, false})
        for (int32_t k = 0; k < pointCount; k++) {
            const PlotPoint at = points[k];
            const PictureRect places[] = {{at.x + 9, at.y - 9 - height, width, height},
                                          {at.x + 9, at.y + 9, width, height},
                                          {at.x - 9 - width, at.y - 9 - height, width, height},
                                          {at.x - 9 - width, at.y + 9, width, height}};
            for (const PictureRect& place : places) {
                const PictureRect box = KeepInside(place, area);
                if (!Untaken(*space, box) || (clearOfCurves && CrossesCurves(*space, box))) continue;
                space->taken[space->takenCount++] = box;
                return box;
            }
        }
    PictureRect box = KeepInside(PictureRect{points[0].x + 9, points[0].y + 9, width, height}, area);
    for (int tries = 0; tries < 40 && !Untaken(*space, box); tries++) {
        box.top += height + 1;
        if (Bottom(box) > Bottom(area) - 2) box.top = area.top + 2;
    }
    space->taken[space->takenCount++] = box;
    return box;
}

// Each group's median labelled at its last size where there are several
// groups, each named outlier's name beside its worst size or another size
// where it is slower.
void DrawLabels(Picture* p, PanelSpace* space, const PanelOutlier* outliers, int32_t outlierCount, FleetRoom* room) {
    const FleetReport& report = *space->report;
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    if (report.groupCount > 1)
        for (int32_t g = 0; g < report.groupCount; g++) {
            const Curve median = MedianCurve(report.groups[g], space->precision);
            PlotPoint end{0, 0};
            int32_t ends = 0;
            for (int32_t i = sizeCountMax - 1; i >= 0 && ends == 0; i--)
                if (median.sizes[i].mflops > 0.0) end = PointOf(*space->axes, median.sizes[i]), ends = 1;
            if (ends == 0) continue;
            char label[32];
            PlatformFormatC(label, sizeof label, "group %d", g + 1);
            DrawPlotLabel(p, PlaceLabel(space, &end, 1, PlatformPictureTextWidth(p, label) + 4, height), label, black);
        }
    for (int32_t k = 0; k < outlierCount && k < namedOutliersMax; k++) {
        const PanelOutlier& o = outliers[k];
        const Curve curve = EntryCurve(report.entries[o.entry], space->precision);
        PlotPoint points[sizeCountMax];
        int32_t pointCount = 0;
        points[pointCount++] = PointOf(*space->axes, curve.sizes[o.worstSizeIndex]);
        for (int32_t i = 0; i < sizeCountMax; i++)
            if (i != o.worstSizeIndex && IsOutlierAt(report, o.entry, space->precision, i))
                points[pointCount++] = PointOf(*space->axes, curve.sizes[i]);
        PlatformPictureElide(p, room->shownNames[o.entry], 260, room->elided, room->textRoom);
        const double width = PlatformPictureTextWidth(p, room->elided) + 4;
        DrawPlotLabel(p, PlaceLabel(space, points, pointCount, width, height), room->elided, outlierTextColours[k]);
    }
}

// ---- the key ---------------------------------------------------------------------

// The key's rows: the lines, then the outliers of the panel.
struct Key {
    int32_t rows;
    int32_t firstOutlier;
    int32_t outliersNamed;
    PictureRect box;
};

// The text of row `r` in the room's rowText.
void KeyRowText(const Key& key, int32_t r, const FleetReport& report, int32_t precision, const PanelOutlier* outliers,
                int32_t outlierCount, FleetRoom* room) {
    const int32_t outlier = r - key.firstOutlier;
    if (r >= key.firstOutlier && outlier < key.outliersNamed) {
        const PanelOutlier& o = outliers[outlier];
        char ratio[plotNumberRoom];
        PlotFixed(ratio, o.worstRatio, 2);
        PlatformFormatC(room->rowText, room->textRoom, "%s: %sx at %dK", room->shownNames[o.entry], ratio,
                        FleetSizeFigure(&report.entries[o.entry], precision, o.worstSizeIndex).sizeK);
        return;
    }
    if (r >= key.firstOutlier && outlierCount > key.outliersNamed)
        PlatformFormatC(room->rowText, room->textRoom, "and %d more outliers", outlierCount - key.outliersNamed);
    else if (r >= key.firstOutlier)
        PlatformFormatC(room->rowText, room->textRoom, "no outlier in %s", panelTitles[precision]);
    else if (r == 0)
        PlatformFormatC(room->rowText, room->textRoom, "an entry");
    else if (r == 1)
        PlatformFormatC(room->rowText, room->textRoom, "its group's median (groups of %d or more)", fleetGroupMinimum);
    else
        PlatformFormatC(room->rowText, room->textRoom, "%d%% or more slower than the median, beyond the noise",
                        PercentOf(fleetSlowerMinimum));
}

// In the first corner that no curve crosses: upper right, where the curves
// fall away, then lower left, under the fast small sizes; upper right when
// none is free.
Key PlaceKey(Picture* p, const PanelSpace& space, const PanelOutlier* outliers, int32_t outlierCount, FleetRoom* room) {
    const PictureRect& area = space.axes->area;
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    Key key;
    key.firstOutlier = outlierCount > 0 ? 3 : 2;
    key.outliersNamed = std::min(outlierCount, namedOutliersMax);
    key.rows = key.firstOutlier + key.outliersNamed + (outlierCount > key.outliersNamed || outlierCount == 0 ? 1 : 0);
    double width = 0;
    for (int32_t r = 0; r < key.rows; r++) {
        KeyRowText(key, r, *space.report, space.precision, outliers, outlierCount, room);
        width = std::max(width, PlatformPictureTextWidth(p, room->rowText));
    }
    width = std::min(width, area.width * 0.55);
    const double boxWidth = width + 44, boxHeight = static_cast<double>(key.rows) * (height + 3) + 8;
    const PlotPoint corners[] = {{Right(area) - boxWidth - 8, area.top + 8},
                                 {area.left + 8, Bottom(area) - boxHeight - 8},
                                 {area.left + 8, area.top + 8},
                                 {Right(area) - boxWidth - 8, Bottom(area) - boxHeight - 8}};
    key.box = PictureRect{corners[0].x, corners[0].y, boxWidth, boxHeight};
    for (const PlotPoint& corner : corners)
        if (!CrossesCurves(space, PictureRect{corner.x, corner.y, boxWidth, boxHeight})) {
            key.box = PictureRect{corner.x, corner.y, boxWidth, boxHeight};
            break;
        }
    return key;
}

void DrawKey(Picture* p, const Key& key, const PanelSpace& space, const PanelOutlier* outliers, int32_t outlierCount,
             FleetRoom* room) {
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(p, &ascent, &height);
    const double rowHeight = height + 3, width = key.box.width - 44;
    DrawKeyFrame(p, key.box, PictureRgb(255, 255, 255, 235));
    PlatformPictureNoBrush(p);
    for (int32_t r = 0; r < key.rows; r++) {
        const double y = key.box.top + 4 + r * rowHeight + rowHeight / 2, x = key.box.left + 8;
        const int32_t outlier = r - key.firstOutlier;
        const bool outlierRow = outlier >= 0 && outlier < key.outliersNamed;
        const bool othersRow = outlier == key.outliersNamed && outlier < outlierCount;
        if (r < 2 || outlierRow || othersRow) {
            const PictureColour colour = r == 0      ? entryColour
                                         : r == 1    ? black
                                         : othersRow ? otherOutliersColour
                                                     : OutlierColour(outlier);
            PlatformPicturePen(p, colour, r == 0 ? 1.0 : 2.2);
            PlatformPictureLine(p, x, y, x + 24, y);
        } else if (r == 2 && key.firstOutlier == 3) {
            PlatformPicturePen(p, black, 1.6);
            PlatformPictureEllipse(p, x + 12, y, 6.0, 6.0);
        }
        PlatformPicturePen(p, outlierRow ? outlierTextColours[outlier] : black, 1);
        KeyRowText(key, r, *space.report, space.precision, outliers, outlierCount, room);
        PlatformPictureElide(p, room->rowText, width, room->elided, room->textRoom);
        DrawKeyText(p, x, y, room->elided);
    }
}

// ---- the panels --------------------------------------------------------------------

// The working sets that any entry measured, in both precisions: the panels
// share their axis of bytes, so that bends at a cache's capacity line up.
void MeasuredBytes(const FleetReport& report, int64_t* least, int64_t* most) {
    *least = INT64_MAX;
    *most = 0;
    for (int32_t e = 0; e < report.entryCount; e++)
        for (int32_t precision = 0; precision < 2; precision++)
            for (int32_t i = 0; i < sizeCountMax; i++)
                if (FleetSizeFigure(&report.entries[e], precision, i).mflops > 0.0) {
                    *least = std::min(*least, WorkingSetBytes(precision, i));
                    *most = std::max(*most, WorkingSetBytes(precision, i));
                }
    if (*most == 0) *least = *most = WorkingSetBytes(0, 0);
}

// The lines: the entries, the medians, the outliers with the worst on top,
// ringed where they are slower than their group.
void DrawCurves(Picture* p, const PlotAxes& axes, const FleetReport& report, int32_t precision,
                const PanelOutlier* outliers, int32_t outlierCount) {
    for (int32_t e = 0; e < report.entryCount; e++)
        DrawThroughput(p, axes, EntryCurve(report.entries[e], precision).sizes, sizeCountMax, entryColour, 1.0);
    for (int32_t g = 0; g < report.groupCount; g++)
        DrawThroughput(p, axes, MedianCurve(report.groups[g], precision).sizes, sizeCountMax, black, 2.0);
    for (int32_t k = outlierCount; k-- > 0;) {
        const PanelOutlier& o = outliers[k];
        const Curve curve = EntryCurve(report.entries[o.entry], precision);
        // Beyond the named ones, a thin line of their shared colour.
        const bool named = k < namedOutliersMax;
        DrawThroughput(p, axes, curve.sizes, sizeCountMax, OutlierColour(k), named ? 2.2 : 1.0);
        if (!named) continue;
        PlatformPicturePen(p, OutlierColour(k), 1.6);
        PlatformPictureNoBrush(p);
        for (int32_t i = 0; i < sizeCountMax; i++)
            if (IsOutlierAt(report, o.entry, precision, i)) {
                const PlotPoint at = PointOf(axes, curve.sizes[i]);
                PlatformPictureEllipse(p, at.x, at.y, 7.0, 7.0);
            }
    }
}

void DrawPanel(Picture* p, const PictureRect& area, const FleetReport& report, int32_t precision, FleetRoom* room) {
    int64_t least = 0, most = 0;
    MeasuredBytes(report, &least, &most);
    double highest = 0.0;
    for (int32_t e = 0; e < report.entryCount; e++)
        for (int32_t i = 0; i < sizeCountMax; i++)
            highest = std::max(highest, FleetSizeFigure(&report.entries[e], precision, i).mflops);
    const PlotAxes axes = MakePlotAxes(area, least, most, highest);
    DrawPlotAxes(p, axes);
    PlatformPictureSave(p);
    SetPlotFont(p, true);
    PlatformPicturePen(p, black, 1);
    DrawPlotText(p, area.left, area.top - 8, panelTitles[precision]);
    PlatformPictureRestore(p);

    PanelSpace space{&axes, &report, precision, room->taken, 0};
    PlatformPictureSave(p);
    PlatformPictureClip(p, PictureRect{area.left - 6, area.top - 6, area.width + 6 + 6, area.height + 6 + 6});
    const int32_t outlierCount = PanelOutliers(report, precision, room);
    DrawCurves(p, axes, report, precision, room->outliers, outlierCount);
    // The labels, clear of the lines and the key.
    const Key key = PlaceKey(p, space, room->outliers, outlierCount, room);
    space.taken[space.takenCount++] = key.box;
    DrawLabels(p, &space, room->outliers, outlierCount, room);
    PlatformPictureRestore(p);
    DrawKey(p, key, space, room->outliers, outlierCount, room);
}

void DrawFleetPlot(Picture* p, const FleetReport& report, FleetRoom* room) {
    std::memset(room->listed, 0, static_cast<size_t>(report.entryCount));
    int32_t outlierEntries = 0;
    for (int32_t k = 0; k < report.outlierCount; k++)
        if (!room->listed[report.outliers[k].entry]) room->listed[report.outliers[k].entry] = 1, outlierEntries++;
    char slower[64], note[160];
    if (outlierEntries == 0)
        PlatformFormatC(slower, sizeof slower, "none slower than its group's median");
    else if (outlierEntries == 1)
        PlatformFormatC(slower, sizeof slower, "1 slower than its group's median");
    else
        PlatformFormatC(slower, sizeof slower, "%d slower than their group's median", outlierEntries);
    PlatformFormatC(note, sizeof note, "%d entr%s in %d group%s of processor and edition; %s", report.entryCount,
                    report.entryCount == 1 ? "y" : "ies", report.groupCount, report.groupCount == 1 ? "" : "s", slower);
    DrawPlotPage(p, fleetPlotWidth, fleetPlotHeight, 92, "MFLOPS of each fleet entry against its working set", note);
    const double panelTop = 90, panelHeight = 340, panelGap = 100;
    for (int32_t precision = 0; precision < 2; precision++) {
        const PictureRect area{92, panelTop + precision * (panelHeight + panelGap), fleetPlotWidth - 92 - 30,
                               panelHeight};
        DrawPanel(p, area, report, precision, room);
    }
}

// ---- the room --------------------------------------------------------------------

void FreeRoom(FleetRoom* room) {
    PlatformFreeAligned(room->shownNames);
    PlatformFreeAligned(room->outliers);
    PlatformFreeAligned(room->listed);
    PlatformFreeAligned(room->taken);
    PlatformFreeAligned(room->rowText);
}

// The names shown (a name may come from a folder listing: its control
// characters, which XML cannot hold, are shown as \x1b), and room for the
// panels' lists and texts; false when there is no memory for it.
bool MakeRoom(const FleetPlotInput& input, FleetRoom* room) {
    const int32_t count = input.report->entryCount;
    size_t namesLength = 0, longest = 0;
    for (int32_t e = 0; e < count; e++) {
        const size_t shown = VisibleText(nullptr, 0, input.names[e], std::strlen(input.names[e]));
        namesLength += shown + 1;
        longest = std::max(longest, shown);
    }
    const size_t entries = static_cast<size_t>(count);
    *room = FleetRoom{};
    room->textRoom = longest + plotNumberRoom + 64;
    room->shownNames = static_cast<char**>(PlatformAllocateAligned(entries * sizeof(char*) + namesLength + 1, 16));
    room->outliers = static_cast<PanelOutlier*>(PlatformAllocateAligned(entries * sizeof(PanelOutlier) + 1, 16));
    room->listed = static_cast<uint8_t*>(PlatformAllocateAligned(entries + 1, 16));
    room->taken =
        static_cast<PictureRect*>(PlatformAllocateAligned((entries + namedOutliersMax + 1) * sizeof(PictureRect), 16));
    room->rowText = static_cast<char*>(PlatformAllocateAligned(2 * room->textRoom, 16));
    if (!room->shownNames || !room->outliers || !room->listed || !room->taken || !room->rowText) {
        FreeRoom(room);
        return false;
    }
    room->elided = room->rowText + room->textRoom;
    char* text = reinterpret_cast<char*>(room->shownNames + entries);
    for (int32_t e = 0; e < count; e++) {
        room->shownNames[e] = text;
        const size_t shown = VisibleText(text, namesLength + 1, input.names[e], std::strlen(input.names[e])) + 1;
        text += shown;
        namesLength -= shown;
    }
    return true;
}

}  // namespace

Picture* FleetPlot(const FleetPlotInput* input, PictureFormat format) {
    FleetRoom room;
    if (!MakeRoom(*input, &room)) return nullptr;
    Picture* picture =
        PlatformBeginPicture(fleetPlotWidth, fleetPlotHeight, format, "Zyntrel: MFLOPS against the working set");
    DrawFleetPlot(picture, *input->report, &room);
    FreeRoom(&room);
    return picture;
}
