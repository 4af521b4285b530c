// app/batch/fleet_plot.cpp: a fleet's entries as MFLOPS against the working set, a panel per precision.
//
// Each panel draws every entry as a thin grey line, each group's median
// (where the group judges a size) as a black line, and the entries that are
// outliers in that precision on top, each in a colour of its own, ringed
// where they are slower than their group and labelled with their file (the
// worst eight; the rest share one colour). A key in a corner that no curve
// crosses names the lines and the outliers with their worst ratio.
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/batch/batch.h"
#include "core/core.h"

namespace {

constexpr int pictureWidth = 1000;
constexpr int pictureHeight = 930;
// The worst outliers of a panel, each in a colour of its own, are named in
// its key and beside their curves; the rest share one colour and are counted.
constexpr int namedOutliersMax = 8;
const char* const panelTitles[2] = {"single precision", "double precision"};
const QColor entryColour(175, 175, 175);
// Colours that stand out from the grey and black lines and from each other.
const QColor outlierColours[namedOutliersMax] = {QColor(230, 110, 0),  QColor(200, 0, 150), QColor(0, 150, 70),
                                                 QColor(110, 60, 210), QColor(0, 145, 170), QColor(215, 30, 30),
                                                 QColor(30, 90, 220),  QColor(140, 90, 20)};
const QColor otherOutliersColour(150, 110, 110);

void DrawText(QPainter& p, double x, double y, const QString& text) { p.drawText(QPointF(x, y), text); }

// One line of the panel: the sizes of a precision with their MFLOPS, 0 where there is none.
struct Curve {
    SizeFigure sizes[sizeCountMax];
};

Curve EntryCurve(const FleetEntry& entry, int32_t precision) {
    Curve curve;
    for (int32_t i = 0; i < sizeCountMax; i++) {
        curve.sizes[i] = entry.sizes[precision][i];
        curve.sizes[i].workingSetBytes = WorkingSetBytes(precision, i);
        curve.sizes[i].passesTimed = 0;  // no spread bars: the panel shows the fleet, not one run's noise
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

// An outlier entry of a panel: its colour, and where it is slowest there.
struct PanelOutlier {
    int32_t entry;
    QColor colour;
    double worstRatio = 0;
    int32_t worstSizeIndex = 0;
};

// The entries that are outliers in `precision`, worst first, each in the
// colour of its place in the panel.
std::vector<PanelOutlier> PanelOutliers(const FleetReport& report, int32_t precision) {
    std::vector<PanelOutlier> panel;
    std::vector<bool> listed(static_cast<size_t>(report.entryCount), false);
    for (int32_t k = 0; k < report.outlierCount; k++) {
        const FleetOutlier& o = report.outliers[k];
        if (o.precision != precision || listed[static_cast<size_t>(o.entry)]) continue;  // its first is its worst
        listed[static_cast<size_t>(o.entry)] = true;
        const size_t place = panel.size();
        panel.push_back(
            {o.entry, place < namedOutliersMax ? outlierColours[place] : otherOutliersColour, o.ratio, o.sizeIndex});
    }
    return panel;
}

bool IsOutlierAt(const FleetReport& report, int32_t entry, int32_t precision, int32_t sizeIndex) {
    for (int32_t k = 0; k < report.outlierCount; k++) {
        const FleetOutlier& o = report.outliers[k];
        if (o.entry == entry && o.precision == precision && o.sizeIndex == sizeIndex) return true;
    }
    return false;
}

// True when a curve of the panel passes through `box`: its dots and points along its segments.
bool CrossesCurves(const PlotAxes& axes, const std::vector<Curve>& curves, const QRectF& box) {
    for (const Curve& curve : curves) {
        QPointF last;
        bool open = false;
        for (const SizeFigure& size : curve.sizes) {
            if (!(size.mflops > 0.0)) {
                open = false;
                continue;
            }
            QPointF point(PlotX(axes, static_cast<double>(size.workingSetBytes)), PlotY(axes, size.mflops));
            for (int step = 0; step <= (open ? 16 : 0); step++)
                if (box.contains(open ? last + (point - last) * (step / 16.0) : point)) return true;
            last = point;
            open = true;
        }
    }
    return false;
}

QPointF PointOf(const PlotAxes& axes, const SizeFigure& size) {
    return QPointF(PlotX(axes, static_cast<double>(size.workingSetBytes)), PlotY(axes, size.mflops));
}

// What a label must keep off: the panel's curves, the key and the labels
// placed before it.
struct PanelSpace {
    const PlotAxes* axes;
    std::vector<Curve> curves;
    QList<QRectF> taken;
};

// A label of `width` beside one of `points` (the first that has room):
// above or below it, to its right or its left, clear of what is taken and,
// where any place is, of every curve. Crowded: beside the first point,
// moved down past what is taken.
QRectF PlaceLabel(PanelSpace* space, const QList<QPointF>& points, double width, double height) {
    const QRectF& area = space->axes->area;
    auto inside = [&](QRectF box) {
        box.moveLeft(std::clamp(box.left(), area.left() + 2, area.right() - 2 - width));
        box.moveTop(std::clamp(box.top(), area.top() + 2, area.bottom() - 2 - height));
        return box;
    };
    auto untaken = [&](const QRectF& box) {
        return std::none_of(space->taken.begin(), space->taken.end(),
                            [&](const QRectF& o) { return o.intersects(box); });
    };
    for (bool clearOfCurves : {true, false})
        for (const QPointF& at : points) {
            const QRectF places[] = {{at.x() + 9, at.y() - 9 - height, width, height},
                                     {at.x() + 9, at.y() + 9, width, height},
                                     {at.x() - 9 - width, at.y() - 9 - height, width, height},
                                     {at.x() - 9 - width, at.y() + 9, width, height}};
            for (const QRectF& place : places) {
                QRectF box = inside(place);
                if (!untaken(box) || (clearOfCurves && CrossesCurves(*space->axes, space->curves, box))) continue;
                space->taken << box;
                return box;
            }
        }
    QRectF box = inside(QRectF(points.first().x() + 9, points.first().y() + 9, width, height));
    for (int tries = 0; tries < 40 && !untaken(box); tries++) {
        box.translate(0, height + 1);
        if (box.bottom() > area.bottom() - 2) box.moveTop(area.top() + 2);
    }
    space->taken << box;
    return box;
}

void DrawLabel(QPainter& p, const QRectF& box, const QString& text, const QColor& colour) {
    p.fillRect(box, QColor(255, 255, 255, 210));
    p.setPen(colour);
    DrawText(p, box.left() + 2, box.top() + QFontMetricsF(p.font()).ascent(), text);
}

// The key's rows: the lines, then the outliers of the panel.
struct Key {
    QStringList texts;
    int firstOutlier = 0;
    int outliersNamed = 0;
    QRectF box;
};

// In the first corner that no curve crosses: upper right, where the curves
// fall away, then lower left, under the fast small sizes; upper right when
// none is free.
Key PlaceKey(QPainter& p, const PanelSpace& space, const std::vector<PanelOutlier>& outliers, const QStringList& names,
             int32_t precision) {
    const QRectF& area = space.axes->area;
    QFontMetricsF metrics(p.font());
    Key key;
    key.texts = QStringList{"an entry", "its group's median (groups of 3 or more)"};
    if (!outliers.empty()) key.texts << "10% or more slower than the median, beyond the noise";
    key.firstOutlier = static_cast<int>(key.texts.size());
    key.outliersNamed = std::min<int>(static_cast<int>(outliers.size()), namedOutliersMax);
    for (int k = 0; k < key.outliersNamed; k++)
        key.texts << QString("%1: %2x at %3K")
                         .arg(names[outliers[k].entry], QString::number(outliers[k].worstRatio, 'f', 2),
                              QString::number(runSettings.sizeK[outliers[k].worstSizeIndex]));
    if (static_cast<int>(outliers.size()) > key.outliersNamed)
        key.texts << QString("and %1 more outliers").arg(static_cast<int>(outliers.size()) - key.outliersNamed);
    else if (outliers.empty())
        key.texts << QString("no outlier in %1").arg(panelTitles[precision]);
    double width = 0;
    for (const QString& text : key.texts) width = std::max(width, metrics.horizontalAdvance(text));
    width = std::min(width, area.width() * 0.55);
    const QSizeF size(width + 44, static_cast<double>(key.texts.size()) * (metrics.height() + 3) + 8);
    const QPointF corners[] = {{area.right() - size.width() - 8, area.top() + 8},
                               {area.left() + 8, area.bottom() - size.height() - 8},
                               {area.left() + 8, area.top() + 8},
                               {area.right() - size.width() - 8, area.bottom() - size.height() - 8}};
    key.box = QRectF(corners[0], size);
    for (const QPointF& corner : corners)
        if (!CrossesCurves(*space.axes, space.curves, QRectF(corner, size))) {
            key.box = QRectF(corner, size);
            break;
        }
    return key;
}

void DrawKey(QPainter& p, const Key& key, const std::vector<PanelOutlier>& outliers) {
    QFontMetricsF metrics(p.font());
    const double rowHeight = metrics.height() + 3, width = key.box.width() - 44;
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRect(key.box);
    p.setBrush(Qt::NoBrush);
    for (int r = 0; r < static_cast<int>(key.texts.size()); r++) {
        const double y = key.box.top() + 4 + r * rowHeight + rowHeight / 2, x = key.box.left() + 8;
        const int outlier = r - key.firstOutlier;
        const bool outlierRow = outlier >= 0 && outlier < key.outliersNamed;
        const bool othersRow = outlier == key.outliersNamed && outlier < static_cast<int>(outliers.size());
        if (r < 2 || outlierRow || othersRow) {
            const QColor colour = r == 0      ? entryColour
                                  : r == 1    ? QColor(Qt::black)
                                  : othersRow ? otherOutliersColour
                                              : outliers[outlier].colour;
            p.setPen(QPen(colour, r == 0 ? 1.0 : 2.2));
            p.drawLine(QPointF(x, y), QPointF(x + 24, y));
        } else if (r == 2 && key.firstOutlier == 3) {
            p.setPen(QPen(Qt::black, 1.6));
            p.drawEllipse(QPointF(x + 12, y), 6.0, 6.0);
        }
        p.setPen(outlierRow ? outliers[outlier].colour.darker(115) : QColor(Qt::black));
        DrawText(p, x + 32, y + metrics.ascent() / 2 - 1, metrics.elidedText(key.texts[r], Qt::ElideMiddle, width));
    }
}

// The working sets that any entry measured, in both precisions: the panels
// share their axis of bytes, so that bends at a cache's capacity line up.
void MeasuredBytes(const FleetReport& report, int64_t* least, int64_t* most) {
    *least = INT64_MAX;
    *most = 0;
    for (int32_t e = 0; e < report.entryCount; e++)
        for (int32_t precision = 0; precision < 2; precision++)
            for (int32_t i = 0; i < sizeCountMax; i++)
                if (report.entries[e].sizes[precision][i].mflops > 0.0) {
                    *least = std::min(*least, WorkingSetBytes(precision, i));
                    *most = std::max(*most, WorkingSetBytes(precision, i));
                }
    if (*most == 0) *least = *most = WorkingSetBytes(0, 0);
}

void DrawPanel(QPainter& p, const QRectF& area, const FleetReport& report, int32_t precision,
               const QStringList& names) {
    QFontMetricsF metrics(p.font());
    int64_t least = 0, most = 0;
    MeasuredBytes(report, &least, &most);
    double highest = 0.0;
    for (int32_t e = 0; e < report.entryCount; e++)
        for (int32_t i = 0; i < sizeCountMax; i++)
            highest = std::max(highest, report.entries[e].sizes[precision][i].mflops);
    const PlotAxes axes = MakePlotAxes(area, least, most, highest);
    DrawPlotAxes(p, axes);
    QFont bold = p.font();
    bold.setBold(true);
    p.save();
    p.setFont(bold);
    p.setPen(Qt::black);
    DrawText(p, area.left(), area.top() - 8, panelTitles[precision]);
    p.restore();

    // The lines: the entries, the medians, the outliers with the worst on top.
    PanelSpace space{&axes, {}, {}};
    p.save();
    p.setClipRect(area.adjusted(-6, -6, 6, 6));
    for (int32_t e = 0; e < report.entryCount; e++) {
        space.curves.push_back(EntryCurve(report.entries[e], precision));
        DrawThroughput(p, axes, space.curves.back().sizes, sizeCountMax, entryColour, 1.0);
    }
    for (int32_t g = 0; g < report.groupCount; g++) {
        space.curves.push_back(MedianCurve(report.groups[g], precision));
        DrawThroughput(p, axes, space.curves.back().sizes, sizeCountMax, Qt::black, 2.0);
    }
    const std::vector<PanelOutlier> outliers = PanelOutliers(report, precision);
    for (size_t k = outliers.size(); k-- > 0;) {
        const PanelOutlier& o = outliers[k];
        const Curve curve = EntryCurve(report.entries[o.entry], precision);
        // Beyond the named ones, a thin line of their shared colour.
        const bool named = k < namedOutliersMax;
        DrawThroughput(p, axes, curve.sizes, sizeCountMax, o.colour, named ? 2.2 : 1.0);
        if (!named) continue;
        p.setPen(QPen(o.colour, 1.6));
        p.setBrush(Qt::NoBrush);
        for (int32_t i = 0; i < sizeCountMax; i++)
            if (IsOutlierAt(report, o.entry, precision, i)) p.drawEllipse(PointOf(axes, curve.sizes[i]), 7.0, 7.0);
    }

    // The labels, clear of the lines and the key: each group's median at
    // its last size where there are several groups, each named outlier's file
    // beside its worst size or another size where it is slower.
    const Key key = PlaceKey(p, space, outliers, names, precision);
    space.taken << key.box;
    if (report.groupCount > 1)
        for (int32_t g = 0; g < report.groupCount; g++) {
            const Curve& median = space.curves[static_cast<size_t>(report.entryCount + g)];
            QList<QPointF> ends;
            for (int32_t i = sizeCountMax - 1; i >= 0 && ends.isEmpty(); i--)
                if (median.sizes[i].mflops > 0.0) ends << PointOf(axes, median.sizes[i]);
            if (ends.isEmpty()) continue;
            const QString label = QString("group %1").arg(g + 1);
            DrawLabel(p, PlaceLabel(&space, ends, metrics.horizontalAdvance(label) + 4, metrics.height()), label,
                      Qt::black);
        }
    for (size_t k = 0; k < outliers.size() && k < namedOutliersMax; k++) {
        const PanelOutlier& o = outliers[k];
        const FleetEntry& entry = report.entries[o.entry];
        QList<QPointF> points{PointOf(axes, EntryCurve(entry, precision).sizes[o.worstSizeIndex])};
        for (int32_t i = 0; i < sizeCountMax; i++)
            if (i != o.worstSizeIndex && IsOutlierAt(report, o.entry, precision, i))
                points << PointOf(axes, EntryCurve(entry, precision).sizes[i]);
        const QString label = metrics.elidedText(names[o.entry], Qt::ElideMiddle, 260);
        DrawLabel(p, PlaceLabel(&space, points, metrics.horizontalAdvance(label) + 4, metrics.height()), label,
                  o.colour.darker(115));
    }
    p.restore();
    DrawKey(p, key, outliers);
}

void DrawFleetPlot(QPainter& p, const FleetReport& report, const QStringList& shownNames) {
    int32_t outlierEntries = 0;
    for (int32_t e = 0; e < report.entryCount; e++)
        if (std::any_of(report.outliers, report.outliers + report.outlierCount,
                        [e](const FleetOutlier& o) { return o.entry == e; }))
            outlierEntries++;
    const QString note =
        QString("%1 entr%2 in %3 group%4 of processor and edition; %5")
            .arg(report.entryCount)
            .arg(report.entryCount == 1 ? "y" : "ies")
            .arg(report.groupCount)
            .arg(report.groupCount == 1 ? "" : "s")
            .arg(outlierEntries == 0   ? QString("none slower than its group's median")
                 : outlierEntries == 1 ? QString("1 slower than its group's median")
                                       : QString("%1 slower than their group's median").arg(outlierEntries));
    DrawPlotPage(p, QSize(pictureWidth, pictureHeight), 92, "MFLOPS of each fleet entry against its working set", note);
    const double panelTop = 90, panelHeight = 340, panelGap = 100;
    for (int32_t precision = 0; precision < 2; precision++) {
        QRectF area(92, panelTop + precision * (panelHeight + panelGap), pictureWidth - 92 - 30, panelHeight);
        DrawPanel(p, area, report, precision, shownNames);
    }
}

}  // namespace

bool SaveFleetPlot(const QString& path, const FleetReport& report, const QStringList& names) {
    // A name may come from a folder listing: its control characters, which
    // XML cannot hold, are shown as \x1b.
    QStringList shown;
    for (const QString& name : names) shown << VisibleText(name);
    return SavePicture(path, QSize(pictureWidth, pictureHeight), [&](QPainter& p) { DrawFleetPlot(p, report, shown); });
}
