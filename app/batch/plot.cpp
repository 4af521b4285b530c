// app/batch/plot.cpp: MFLOPS against the working set as an SVG or PNG picture, with caches, reach and drops.
//
// A picture for reading beside the graph, not the graph: antialiased, the
// working set in bytes on a logarithmic axis shared by both precisions (red
// single, blue double, as the graph's bars), so that their bends line up at
// the caches' capacities. Above the panel, each data cache's band of
// working sets with the part this run's plateau reached.
//
// Sections: texts; axes and panel pieces; the plot of one result set; writing.
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"

namespace {

// Draws throughput against working set from one CacheReport and delivers it as SVG or PNG.
// DrawPlot finds the range of bytes and the highest MFLOPS, builds one PlotAxes from them and
// hands it to each drawing step, so that curves, cache lines, reach bars and labels are all placed
// by the same PlotX and PlotY. The steps paint over one another in call order and share the
// painter's font, pen and brush, so DrawPlotPage must come first. PictureBytes runs such a drawing
// on a device in memory, and SavePicture writes the result.
constexpr int pictureWidth = 1000;
constexpr int pictureHeight = 660;
// Indexed by precision, 0 for single and 1 for double, in the same order as plotColours and the
// analysis' sizes.
const char* const precisionLabels[2] = {"single precision", "double precision"};
const QColor reachColour(70, 70, 70);
const QColor bandColour(222, 222, 222);
const QColor cacheLineColour(0, 130, 60);

// ---- texts ------------------------------------------------------------------

QString Bytes(double bytes) {
    char text[24];
    // Rounding a double beyond the range of int64_t has no defined result, so anything from 9.2e18
    // up, just under 2^63, becomes INT64_MAX.
    FormatBytes(text, bytes < 9.2e18 ? static_cast<int64_t>(std::llround(bytes)) : INT64_MAX);
    return text;
}

// Text drawn at a point: its baseline's left end, or centred on `x`.
void DrawText(QPainter& p, double x, double y, const QString& text, bool centred = false) {
    // The width is measured in the painter's current font, so the font must be set before a
    // centred text is drawn.
    if (centred) x -= QFontMetricsF(p.font()).horizontalAdvance(text) / 2;
    p.drawText(QPointF(x, y), text);
}

// 1, 2 or 5 times a power of ten, giving about six steps up to `maximum`.
double TickStep(double maximum) {
    // The maximum must be above zero, since its logarithm is taken; MakePlotAxes sees to that.
    double raw = maximum / 6;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    // Reached when even five times the power is too small: a maximum of 5400 gives raw 900 and
    // power 100, 500 falls short, and the step is 1000.
    return 10 * power;
}

}  // namespace

QString PlotText(const char* text) {
    // A line of the picture has no tab stops; the other control characters
    // are written as a terminal is shown them.
    return QString::fromLatin1(VisibleText(QByteArray(text).replace('\t', ' ')));
}

// ---- axes and panel pieces ----------------------------------------------------

PlotAxes MakePlotAxes(const QRectF& area, int64_t leastBytes, int64_t mostBytes, double mostMflops) {
    PlotAxes axes;
    axes.area = area;
    // Half a power of two of margin keeps the outermost points off the frame. Sizes below 1024
    // bytes count as 1024, so the logarithm never meets zero. A least size of 4096 bytes, log2 12,
    // starts the axis at 11.5.
    axes.firstLog2 = std::log2(std::max<double>(leastBytes, 1024)) - 0.5;
    // The axis spans at least one power of two, because PlotX divides by its length.
    axes.lastLog2 = std::max(std::log2(std::max<double>(mostBytes, 1024)) + 0.5, axes.firstLog2 + 1);
    // Eight percent of headroom above the fastest size. With no throughput at all, 1000 stands in,
    // so that TickStep and PlotY get a value above zero.
    double top = mostMflops > 0.0 ? mostMflops * 1.08 : 1000.0;
    axes.stepMflops = TickStep(top);
    // The top is a whole number of steps: a highest value of 5000 gives 5400 with headroom, a step
    // of 1000 and a top of 6000.
    axes.topMflops = axes.stepMflops * std::ceil(top / axes.stepMflops);
    return axes;
}

// Linear in log2 of the bytes, which must be above zero. On an axis from 11.5 to 21.5, 16384 bytes
// (log2 14) lie a quarter of the way across. Nothing is clamped here: callers that may pass a size
// outside the panel check or clamp the result themselves.
double PlotX(const PlotAxes& axes, double bytes) {
    return axes.area.left() +
           (std::log2(bytes) - axes.firstLog2) / (axes.lastLog2 - axes.firstLog2) * axes.area.width();
}

// Pixel rows count downwards, so the height is taken off the bottom edge: 3000 of a top of 6000 is
// halfway up.
double PlotY(const PlotAxes& axes, double mflops) {
    return axes.area.bottom() - mflops / axes.topMflops * axes.area.height();
}

void DrawPlotAxes(QPainter& p, const PlotAxes& axes) {
    const QRectF& a = axes.area;
    QFontMetricsF metrics(p.font());
    // Grid: every power of two bytes, the labelled powers of four darker.
    for (int e = static_cast<int>(std::ceil(axes.firstLog2)); e <= axes.lastLog2; e++) {
        double x = PlotX(axes, std::ldexp(1.0, e));
        p.setPen(QPen(e % 2 == 0 ? QColor(215, 215, 215) : QColor(238, 238, 238), 1));
        p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
        // Odd powers get a line but no label: 4096 and 16384 bytes are named, 8192 is not.
        if (e % 2 != 0) continue;
        p.setPen(Qt::black);
        DrawText(p, x, a.bottom() + metrics.ascent() + 6, Bytes(std::ldexp(1.0, e)), true);
    }
    // Repeated addition can drift slightly past the top, and the extra thousandth of a step keeps
    // the last label from being lost to that.
    for (double v = 0; v <= axes.topMflops + axes.stepMflops / 1000; v += axes.stepMflops) {
        double y = PlotY(axes, v);
        p.setPen(QPen(QColor(225, 225, 225), 1));
        // Zero gets its label only; the frame's bottom edge runs where its line would be.
        if (v > 0) p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
        p.setPen(Qt::black);
        QString label = QString::number(v, 'f', 0);
        // Right-aligned: each label ends 8 pixels left of the panel, however many digits it has.
        DrawText(p, a.left() - 8 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2 - 1, label);
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(a);
    DrawText(p, a.center().x(), a.bottom() + 2 * metrics.height() + 10, "working set", true);
    // The turn and shift hold for the axis title alone; without the restore, all later drawing
    // would be rotated too.
    p.save();
    // The origin moves to the middle of the panel's height first, so that centring around 0 after
    // the turn centres the title along the axis.
    p.translate(a.left() - 62, a.center().y());
    p.rotate(-90);
    DrawText(p, 0, 0, "MFLOPS", true);
    p.restore();
}

void DrawCacheLines(QPainter& p, const PlotAxes& axes, const CacheAnalysis& analysis) {
    QFontMetricsF metrics(p.font());
    for (int32_t k = 0; k < analysis.levelCount; k++) {
        const LevelFigures& level = analysis.levels[k];
        double x = PlotX(axes, static_cast<double>(level.bytes));
        // PlotX does not clamp, so a capacity outside the panel would put its line beside the
        // frame.
        if (x < axes.area.left() || x > axes.area.right()) continue;
        p.setPen(QPen(cacheLineColour, 1.4, Qt::DashLine));
        p.drawLine(QPointF(x, axes.area.top()), QPointF(x, axes.area.bottom()));
        QString label = QString("L%1 %2").arg(level.level).arg(Bytes(static_cast<double>(level.bytes)));
        double width = metrics.horizontalAdvance(label);
        // Right of the line, or left of it where the panel ends.
        double left = x + 5 + width < axes.area.right() ? x + 5 : x - 5 - width;
        // The white ground hides the grid and any earlier cache line under the text. Curves are
        // drawn later and so stay on top of it.
        p.fillRect(QRectF(left - 2, axes.area.top() + 4, width + 4, metrics.height()), Qt::white);
        p.setPen(cacheLineColour);
        DrawText(p, left, axes.area.top() + 4 + metrics.ascent(), label);
    }
}

void DrawThroughput(QPainter& p, const PlotAxes& axes, const SizeFigure* sizes, int32_t count, const QColor& colour,
                    double width) {
    QPainterPath path;
    bool open = false;
    for (int32_t k = 0; k < count; k++) {
        // The negated comparison also catches NaN, which like zero breaks the curve; the next
        // usable size starts a new piece instead of being joined across the gap.
        if (!(sizes[k].mflops > 0.0)) {
            open = false;
            continue;
        }
        QPointF point(PlotX(axes, static_cast<double>(sizes[k].workingSetBytes)), PlotY(axes, sizes[k].mflops));
        if (open)
            path.lineTo(point);
        else
            path.moveTo(point);
        open = true;
    }
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Dots are drawn apart from the path, so that a size between two gaps, which has no segment,
    // is still seen.
    for (int32_t k = 0; k < count; k++)
        if (sizes[k].mflops > 0.0)
            p.drawEllipse(
                QPointF(PlotX(axes, static_cast<double>(sizes[k].workingSetBytes)), PlotY(axes, sizes[k].mflops)),
                width + 1.3, width + 1.3);
    // Left set, the fill would carry over to the next outline drawn with this painter.
    p.setBrush(Qt::NoBrush);
}

void DrawSpreads(QPainter& p, const PlotAxes& axes, const SizeFigure* sizes, int32_t count, const QColor& colour) {
    QColor light = colour;
    light.setAlpha(90);
    // Flat caps end the bar exactly at the two values; a round or square cap at this width would
    // add 2.5 pixels at each end.
    p.setPen(QPen(light, 5, Qt::SolidLine, Qt::FlatCap));
    for (int32_t k = 0; k < count; k++) {
        // With fewer than two timed passes there is no second pass to reach down to.
        if (!(sizes[k].mflops > 0.0) || sizes[k].passesTimed < 2) continue;
        double x = PlotX(axes, static_cast<double>(sizes[k].workingSetBytes));
        // The spread is a fraction of the fastest pass: 5000 MFLOPS with a spread of 0.25 puts the
        // bar's lower end at 4000.
        double second = sizes[k].mflops / (1 + sizes[k].spread);
        p.drawLine(QPointF(x, PlotY(axes, sizes[k].mflops)), QPointF(x, PlotY(axes, second)));
    }
}

void DrawPlotPage(QPainter& p, QSize size, double left, const QString& title, const QString& note) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    QFont font("Liberation Sans");
    // Sizes in pixels, not points, keep the text in proportion to the fixed pixel layout whatever
    // the device's resolution.
    font.setPixelSize(13);
    QFont titleFont = font;
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    DrawText(p, left, 26, title);
    // This font stays set when the function returns, and the later steps take their metrics from
    // it.
    p.setFont(font);
    p.setPen(QColor(80, 80, 80));
    DrawText(p, left, 46, note);
}

namespace {

// ---- the plot of one result set ---------------------------------------------------

// Each level's band of working sets (above the level below, up to its
// nominal capacity) as a light bar over the panel, dark as far as this
// run's plateau reached, labelled with the reach.
void DrawReachBars(QPainter& p, const PlotAxes& axes, const CacheAnalysis& analysis, double top) {
    QFontMetricsF metrics(p.font());
    const double barTop = top + metrics.height() + 1, barHeight = 9;
    for (int32_t k = 0; k < analysis.levelCount; k++) {
        const LevelFigures& level = analysis.levels[k];
        // A band begins at the capacity of the entry before it, so the levels must run from small
        // to large. For the first, 0.0 gives way to the panel's left edge.
        double left =
            std::max(k > 0 ? PlotX(axes, static_cast<double>(analysis.levels[k - 1].bytes)) : 0.0, axes.area.left());
        double right = std::min(PlotX(axes, static_cast<double>(level.bytes)), axes.area.right());
        // A level no larger than the one before it, or one off the panel, has no band and gets
        // neither bar nor label.
        if (right <= left) continue;
        p.fillRect(QRectF(left + 1, barTop, right - left - 2, barHeight), bandColour);
        QString label = QString("L%1: no size measured").arg(level.level);
        if (level.effectiveBytes > 0) {
            // The dark part stays within the bar: a reach below the band's start gives it no
            // width, and one past the nominal capacity fills the bar.
            double reach = std::clamp(PlotX(axes, static_cast<double>(level.effectiveBytes)), left + 1, right - 1);
            p.fillRect(QRectF(left + 1, barTop, reach - left - 1, barHeight), reachColour);
            label = QString("L%1 reach %2").arg(level.level).arg(Bytes(static_cast<double>(level.effectiveBytes)));
        }
        p.setPen(Qt::black);
        DrawText(p, left + 3, top + metrics.ascent(), label);
    }
}

// What a drop's label must not cover: the curves' segments and dots, and
// the rings and labels of the drops.
struct PlotObstacles {
    // Pieces between neighbouring measured sizes, from both precisions.
    QList<QLineF> segments;
    // Squares around dots and rings at first; DrawDrops adds each label once it is placed.
    QList<QRectF> boxes;
};

// A segment meets the box if one of its ends lies inside or if it cuts an edge. The second test is
// for long segments that pass right through with both ends outside.
bool Crosses(const QRectF& box, const QLineF& segment) {
    if (box.contains(segment.p1()) || box.contains(segment.p2())) return true;
    const QLineF edges[] = {{box.topLeft(), box.topRight()},
                            {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()},
                            {box.bottomLeft(), box.topLeft()}};
    for (const QLineF& edge : edges)
        if (segment.intersects(edge, nullptr) == QLineF::BoundedIntersection) return true;
    return false;
}

// The box must not be among the obstacles yet, or it would be found to cover itself; DrawDrops
// therefore adds a label only after settling its place.
bool Covers(const PlotObstacles& obstacles, const QRectF& box) {
    for (const QRectF& other : obstacles.boxes)
        if (other.intersects(box)) return true;
    for (const QLineF& segment : obstacles.segments)
        if (Crosses(box, segment)) return true;
    return false;
}

PlotObstacles CurvesAndRings(const PlotAxes& axes, const CacheAnalysis& analysis) {
    PlotObstacles obstacles;
    for (int precision = 0; precision < 2; precision++) {
        QPointF last;
        bool open = false;
        for (int32_t k = 0; k < analysis.sizeCount[precision]; k++) {
            const SizeFigure& size = analysis.sizes[precision][k];
            // The same gap rule as in DrawThroughput, so that no label avoids a segment that was
            // never drawn.
            if (!(size.mflops > 0.0)) {
                open = false;
                continue;
            }
            QPointF point(PlotX(axes, static_cast<double>(size.workingSetBytes)), PlotY(axes, size.mflops));
            if (open) obstacles.segments << QLineF(last, point);
            // Curve dots have a radius of 3.5 (width 2.2 plus 1.3), so a square reaching 4 pixels
            // from the centre holds them.
            obstacles.boxes << QRectF(point - QPointF(4, 4), QSizeF(8, 8));
            last = point;
            open = true;
        }
    }
    // The rings of all drops go in before any label is placed, so an early label keeps clear of a
    // later drop's ring.
    for (int32_t d = 0; d < analysis.dropCount; d++) {
        const Drop& drop = analysis.drops[d];
        QPointF at(PlotX(axes, static_cast<double>(drop.workingSetBytes)), PlotY(axes, drop.mflopsAfter));
        obstacles.boxes << QRectF(at - QPointF(9, 9), QSizeF(18, 18));
    }
    return obstacles;
}

// A ring around the first size at the lower throughput, and its size and
// fall beside it: single precision's above its point where there is room,
// double precision's below, else at a corner or a side, never over a curve,
// a ring or another label where any of the places is free.
void DrawDrops(QPainter& p, const PlotAxes& axes, const CacheAnalysis& analysis) {
    QFontMetricsF metrics(p.font());
    PlotObstacles obstacles = CurvesAndRings(axes, analysis);
    for (int32_t d = 0; d < analysis.dropCount; d++) {
        const Drop& drop = analysis.drops[d];
        QPointF at(PlotX(axes, static_cast<double>(drop.workingSetBytes)), PlotY(axes, drop.mflopsAfter));
        p.setPen(QPen(plotColours[drop.precision], 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(at, 8.5, 8.5);
        // The last percent sign has no digit after it, so arg leaves it in the text: size 64 and a
        // fall of 23 read as 64K, a minus sign and 23%.
        QString label = QString("%1K %2%3%").arg(drop.sizeK).arg(QChar(0x2212)).arg(drop.fallPercent, 0, 'f', 0);
        // Two pixels of padding on each side of the text; the text is later drawn 2 pixels in from
        // the box.
        const double width = metrics.horizontalAdvance(label) + 4, height = metrics.height();
        // Above, below and beside the ring, then at its corners.
        const double x[3] = {at.x() - width / 2, at.x() + 8, at.x() - 8 - width};
        const double y[3] = {at.y() - 11 - height, at.y() + 11, at.y() - height / 2};
        auto place = [&](int column, int row) { return QRectF(x[column], y[row], width, height); };
        // Row 0 lies above the ring and row 1 below, so single precision tries above first and
        // double precision below.
        const int up = drop.precision == 0 ? 0 : 1, down = 1 - up;
        // In order of preference: the favoured row centred, right and left, then beside the ring
        // on the right, then the opposite row, and last beside it on the left.
        const QRectF places[] = {place(0, up),   place(1, up),   place(2, up),   place(1, 2),
                                 place(0, down), place(1, down), place(2, down), place(2, 2)};
        QRectF box;
        bool free = false;
        for (QRectF candidate : places) {
            // Each candidate is moved inside the panel before it is tested, so the place found
            // free is exactly the one drawn. The loop works on copies, and `places` keeps the
            // unclamped boxes.
            candidate.moveLeft(std::clamp(candidate.left(), axes.area.left() + 2, axes.area.right() - 2 - width));
            candidate.moveTop(std::clamp(candidate.top(), axes.area.top() + 2, axes.area.bottom() - 2 - height));
            if (!free && !Covers(obstacles, candidate)) {
                box = candidate;
                free = true;
            }
        }
        // Crowded: the first place, moved on past what it covers.
        if (!free) {
            box = places[0];
            box.moveLeft(std::clamp(box.left(), axes.area.left() + 2, axes.area.right() - 2 - width));
            // Moves by one label height and a pixel, upwards for single precision and downwards
            // for double. After eight moves the label is drawn where it stands, overlapping or
            // not.
            for (int tries = 0; tries < 8 && Covers(obstacles, box); tries++)
                box.translate(0, (drop.precision == 0 ? -1 : 1) * (height + 1));
        }
        obstacles.boxes << box;
        // Nearly opaque white keeps the text readable while a trace of what lies beneath shows
        // through.
        p.fillRect(box, QColor(255, 255, 255, 210));
        p.setPen(plotColours[drop.precision]);
        DrawText(p, box.left() + 2, box.top() + metrics.ascent(), label);
    }
}

void DrawKey(QPainter& p, const PlotAxes& axes, bool caches) {
    QFontMetricsF metrics(p.font());
    const QString texts[] = {precisionLabels[0],
                             precisionLabels[1],
                             "down to the second-fastest pass: the noise",
                             "a drop: the first size at the lower MFLOPS",
                             "a data cache's nominal size",
                             "how far this run's plateau reached in it"};
    // The last two rows explain cache marks and are left out when none are drawn.
    const int rows = caches ? 6 : 4;
    double width = 0;
    for (int r = 0; r < rows; r++) width = std::max(width, metrics.horizontalAdvance(texts[r]));
    const double rowHeight = metrics.height() + 4;
    // Starts below the row of cache labels at the panel's top and ends 12 pixels from its right
    // edge. The 46 pixels beyond the text hold 8 of padding, a 24-pixel sample, a gap of 8 and 6
    // at the end.
    QRectF box(axes.area.right() - width - 58, axes.area.top() + metrics.height() + 14, width + 46,
               rows * rowHeight + 8);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    for (int r = 0; r < rows; r++) {
        double y = box.top() + 4 + r * rowHeight + rowHeight / 2, x = box.left() + 8;
        if (r < 2) {
            p.setPen(QPen(plotColours[r], 2.2));
            p.drawLine(QPointF(x, y), QPointF(x + 24, y));
        } else if (r == 2) {
            // The same bar as DrawSpreads paints, in black because it stands for both precisions.
            p.setPen(QPen(QColor(0, 0, 0, 90), 5, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(x + 12, y - 7), QPointF(x + 12, y + 7));
        } else if (r == 3) {
            p.setPen(QPen(Qt::black, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(x + 12, y), 6.5, 6.5);
        } else if (r == 4) {
            p.setPen(QPen(cacheLineColour, 1.4, Qt::DashLine));
            p.drawLine(QPointF(x + 12, y - 7), QPointF(x + 12, y + 7));
        } else {
            p.fillRect(QRectF(x, y - 4, 12, 8), reachColour);
            p.fillRect(QRectF(x + 12, y - 4, 12, 8), bandColour);
        }
        p.setPen(Qt::black);
        DrawText(p, x + 32, y + metrics.ascent() / 2 - 1, texts[r]);
    }
}

// The entry's header line, then its machine lines: what the graph shows under its bars.
QStringList Caption() {
    // An entry loaded from the log carries its own date; otherwise the start of the current run is
    // shown.
    const char* date = runState.loadedFromLog ? resultsTable.dateTimeText : resultsTable.runStartText;
    // The blanks and line ends around each text are the writer's own, not the machine's.
    auto shown = [](const char* text) { return PlotText(QByteArray(text).trimmed().constData()); };
    QStringList lines{"Zyntrel Test " + shown(resultsTable.versionText) + " " + shown(date)};
    for (const char* line : {systemSummary.windowsText, systemSummary.cpuText, systemSummary.memoryText})
        lines << shown(line);
    return lines;
}

void DrawPlot(QPainter& p, const CacheReport& report) {
    const CacheAnalysis& analysis = report.analysis;
    QString note = "Working set: the bytes one timed transform touches. ";
    if (!analysis.cachesKnown)
        note += "No caches drawn: show --caches reads the entry against this machine's.";
    else if (analysis.levelCount == 0)
        note += QString("Processor %1 shows no data caches.").arg(report.processor);
    else if (report.fromLog)
        note +=
            QString("Caches of this machine (processor %1), which need not be the logged one's.").arg(report.processor);
    else
        note += QString("Caches of processor %1.").arg(report.processor);
    DrawPlotPage(p, QSize(pictureWidth, pictureHeight), 92, "MFLOPS of each FFT size against its working set", note);
    QFontMetricsF metrics(p.font());

    // The working sets measured and the capacities, in one range of bytes.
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
        // Capacities widen the range too, so a cache larger than every measured size still has its
        // line on the panel.
        least = std::min(least, analysis.levels[k].bytes);
        most = std::max(most, analysis.levels[k].bytes);
    }
    // Nothing measured and no caches: `least` would still be INT64_MAX. One megabyte for both
    // gives an axis from 2^19.5 to 2^20.5.
    if (most == 0) least = most = 1 << 20;

    const QStringList caption = Caption();
    // The caption is laid out upwards from the bottom edge, so its line count decides how much
    // height the panel gets.
    const double captionTop = pictureHeight - 14 - caption.size() * metrics.height();
    const double barsTop = 60, areaTop = barsTop + 2 * metrics.height() + 14;
    // The panel takes what is left: 92 pixels on the left for tick labels and the axis title, and
    // two text lines and 26 pixels below for the sizes and their title.
    QRectF area(92, areaTop, pictureWidth - 92 - 30, captionTop - areaTop - 2 * metrics.height() - 26);
    PlotAxes axes = MakePlotAxes(area, least, most, highest);

    DrawPlotAxes(p, axes);
    if (analysis.cachesKnown) {
        DrawReachBars(p, axes, analysis, barsTop);
        DrawCacheLines(p, axes, analysis);
    }
    // Both precisions' spreads come before either curve, so that no bar covers the other
    // precision's line.
    for (int precision = 0; precision < 2; precision++)
        DrawSpreads(p, axes, analysis.sizes[precision], analysis.sizeCount[precision], plotColours[precision]);
    for (int precision = 0; precision < 2; precision++)
        DrawThroughput(p, axes, analysis.sizes[precision], analysis.sizeCount[precision], plotColours[precision], 2.2);
    DrawDrops(p, axes, analysis);
    DrawKey(p, axes, analysis.cachesKnown && analysis.levelCount > 0);

    p.setPen(Qt::black);
    for (qsizetype i = 0; i < caption.size(); i++)
        DrawText(p, 20, captionTop + metrics.ascent() + i * metrics.height(), caption[i]);
}

}  // namespace

// ---- writing -------------------------------------------------------------------

bool PlotFormatKnown(const QString& path) {
    // Only a .png ending makes SavePicture choose PNG; the other accepted paths get SVG.
    return path == standardOutputName || path.endsWith(".svg", Qt::CaseInsensitive) ||
           path.endsWith(".png", Qt::CaseInsensitive);
}

QByteArray PictureBytes(bool png, QSize size, const std::function<void(QPainter&)>& draw) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = true;
    if (!png) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(96);  // the CSS pixel: a browser shows the picture at its size in pixels
        svg.setTitle("Zyntrel: MFLOPS against the working set");  // written unescaped: no text of a log here
        QPainter painter(&svg);
        draw(painter);
        // The generator writes the document out when painting ends, so `bytes` is complete only
        // after this call.
        drawn = painter.end();
    } else {
        // A new QImage holds undefined pixels, so the drawing must cover the whole area;
        // DrawPlotPage does so with its white fill.
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        draw(painter);
        // Painting must be over before the image is saved.
        painter.end();
        drawn = image.save(&buffer, "PNG");
    }
    // An empty array means failure, which is what SavePicture tests for.
    return drawn ? bytes : QByteArray();
}

bool SavePicture(const QString& path, QSize size, const std::function<void(QPainter&)>& draw) {
    QByteArray bytes = PictureBytes(path.endsWith(".png", Qt::CaseInsensitive), size, draw);
    bool drawn = !bytes.isEmpty();
    // WriteWhole is not called after a failed drawing, so an empty picture never goes to `path`.
    bool written = drawn && WriteWhole(path, bytes);
    if (!written) SayFileFailure(path, "Cannot write plot file", drawn ? nullptr : "");
    return written;
}

// The drawing SavePlot makes, returned as SVG bytes without a file; empty if it failed.
QByteArray PlotSvg(const CacheReport& report) {
    return PictureBytes(false, QSize(pictureWidth, pictureHeight), [&](QPainter& p) { DrawPlot(p, report); });
}

bool SavePlot(const QString& path, const CacheReport& report) {
    return SavePicture(path, QSize(pictureWidth, pictureHeight), [&](QPainter& p) { DrawPlot(p, report); });
}
