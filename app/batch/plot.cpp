// app/batch/plot.cpp: ms per K against size as an SVG or PNG picture, marked where the working set leaves a cache.
//
// A picture for reading beside the graph, not the graph: antialiased, on a
// logarithmic size axis, one line per precision in the graph's colours.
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

constexpr int pictureWidth = 900;
constexpr int pictureHeight = 600;
const QColor precisionColours[2] = {QColor(255, 0, 0), QColor(0, 0, 255)};  // as the graph's bars
const char* const precisionLabels[2] = {"single precision", "double precision"};

// Where values land in the picture: size on log2, ms per K from 0.
struct PlotFrame {
    QRectF area;
    double firstLog, lastLog;
    double top;  // ms per K at the upper edge
};

double X(const PlotFrame& f, int sizeK) {
    return f.area.left() + (std::log2(sizeK) - f.firstLog) / (f.lastLog - f.firstLog) * f.area.width();
}
double Y(const PlotFrame& f, double msPerK) { return f.area.bottom() - msPerK / f.top * f.area.height(); }

// 1, 2 or 5 times a power of ten, giving about five steps up to `maximum`.
double TickStep(double maximum) {
    double raw = maximum / 5;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

QString SizeLabel(int sizeK) { return QString("%1K").arg(sizeK); }

// The entry's header, then its machine lines: what the graph shows under its bars.
QStringList Caption() {
    const char* date = runState.loadedFromLog ? resultsTable.dateTimeText : resultsTable.runStartText;
    QStringList lines{QString("Zyntrel Test %1 %2").arg(QString::fromLatin1(resultsTable.versionText).trimmed(),
                                                         QString::fromLatin1(date).trimmed())};
    for (const char* line : {systemSummary.windowsText, systemSummary.cpuText, systemSummary.memoryText})
        lines << QString::fromLatin1(line).trimmed();
    return lines;
}

void DrawAxes(QPainter& p, const PlotFrame& f, const CacheReport& report, double step) {
    p.setPen(QPen(QColor(225, 225, 225), 1));
    for (double v = step; v <= f.top + step / 1000; v += step)
        p.drawLine(QPointF(f.area.left(), Y(f, v)), QPointF(f.area.right(), Y(f, v)));
    for (const SizeFigure& size : report.sizes[0])
        p.drawLine(QPointF(X(f, size.sizeK), f.area.top()), QPointF(X(f, size.sizeK), f.area.bottom()));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(f.area);
    QFontMetricsF metrics(p.font());
    for (double v = 0; v <= f.top + step / 1000; v += step) {
        QString label = QString::number(v, 'g', 4);
        double x = f.area.left() - 8 - metrics.horizontalAdvance(label);
        p.drawText(QPointF(x, Y(f, v) + metrics.ascent() / 2 - 1), label);
    }
    for (const SizeFigure& size : report.sizes[0]) {
        QString label = SizeLabel(size.sizeK);
        double x = X(f, size.sizeK) - metrics.horizontalAdvance(label) / 2;
        p.drawText(QPointF(x, f.area.bottom() + metrics.height() + 2), label);
    }
    p.drawText(QPointF(f.area.center().x() - metrics.horizontalAdvance("FFT size (points)") / 2,
                       f.area.bottom() + 2 * metrics.height() + 6),
               "FFT size (points)");
    p.save();
    p.translate(f.area.left() - 58, f.area.center().y());
    p.rotate(-90);
    p.drawText(QPointF(-metrics.horizontalAdvance("ms per K") / 2, 0), "ms per K");
    p.restore();
}

// A dashed line at each size whose working set no longer fits the level that
// held the size below it on the ladder (for the first size of the range too),
// labelled with that level; single precision's labels on the first row,
// double precision's on the second.
void DrawLevelLines(QPainter& p, const PlotFrame& f, const CacheReport& report) {
    QFontMetricsF metrics(p.font());
    for (int precision = 0; precision < 2; precision++) {
        const QList<SizeFigure>& sizes = report.sizes[precision];
        QColor colour = precisionColours[precision];
        for (qsizetype i = 0; i < sizes.size(); i++) {
            int held = i > 0 ? sizes[i - 1].level : report.levelBefore[precision];
            if (held <= levelMemory || sizes[i].level == held) continue;
            double x = X(f, sizes[i].sizeK);
            QPen pen(colour, 1.2, Qt::DashLine);
            p.setPen(pen);
            p.drawLine(QPointF(x, f.area.top()), QPointF(x, f.area.bottom()));
            p.drawText(QPointF(x + 4, f.area.top() + metrics.ascent() + 4 + precision * (metrics.height() + 2)),
                       LevelName(held));
        }
    }
}

// One polyline per precision through the minimum of each measured size; a
// size without a time breaks the line.
void DrawLines(QPainter& p, const PlotFrame& f, const CacheReport& report) {
    for (int precision = 0; precision < 2; precision++) {
        QColor colour = precisionColours[precision];
        QPainterPath path;
        bool open = false;
        for (const SizeFigure& size : report.sizes[precision]) {
            if (size.msPerK <= 0.0) {
                open = false;
                continue;
            }
            QPointF point(X(f, size.sizeK), Y(f, size.msPerK));
            if (open)
                path.lineTo(point);
            else
                path.moveTo(point);
            open = true;
        }
        p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        for (const SizeFigure& size : report.sizes[precision])
            if (size.msPerK > 0.0) p.drawEllipse(QPointF(X(f, size.sizeK), Y(f, size.msPerK)), 3.5, 3.5);
    }
}

void DrawKey(QPainter& p, const PlotFrame& f) {
    QFontMetricsF metrics(p.font());
    double width = 30 + metrics.horizontalAdvance(precisionLabels[0]);
    for (int precision = 0; precision < 2; precision++) {
        double y = f.area.bottom() - 14 - (1 - precision) * (metrics.height() + 4);
        double x = f.area.right() - width - 12;
        p.setPen(QPen(precisionColours[precision], 2.2));
        p.drawLine(QPointF(x, y), QPointF(x + 22, y));
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 28, y + metrics.ascent() / 2 - 1), precisionLabels[precision]);
    }
}

void DrawPlot(QPainter& p, const CacheReport& report) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRect(0, 0, pictureWidth, pictureHeight), Qt::white);
    QFont font("Liberation Sans");
    font.setPixelSize(13);
    p.setFont(font);
    QFontMetricsF metrics(font);

    const QStringList caption = Caption();
    const double captionTop = pictureHeight - 12 - caption.size() * metrics.height();
    PlotFrame f;
    f.area = QRectF(80, 62, pictureWidth - 80 - 30, captionTop - 62 - 2 * metrics.height() - 22);
    int firstK = report.sizes[0].isEmpty() ? 1 : report.sizes[0].first().sizeK;
    int lastK = report.sizes[0].isEmpty() ? 1024 : report.sizes[0].last().sizeK;
    f.firstLog = std::log2(firstK) - 0.4;
    f.lastLog = std::log2(lastK) + 0.4;
    double highest = 0.0;
    for (const QList<SizeFigure>& sizes : report.sizes)
        for (const SizeFigure& size : sizes) highest = std::max(highest, size.msPerK);
    double step = TickStep(highest > 0.0 ? highest * 1.08 : 1.0);
    f.top = step * std::ceil((highest > 0.0 ? highest * 1.08 : 1.0) / step);

    QFont titleFont = font;
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    p.drawText(QPointF(f.area.left(), 26), "Milliseconds per K of each FFT size");
    p.setFont(font);
    QString whose = report.fromLog ? QString("this machine (processor %1), not of the logged one").arg(report.processor)
                                   : QString("processor %1").arg(report.processor);
    QString note =
        QString("Dashed, red for single and blue for double precision: the working set outgrows a cache of %1")
            .arg(whose);
    if (report.caches.isEmpty()) note = "This machine shows no caches: no cache lines";
    p.setPen(QColor(80, 80, 80));
    p.drawText(QPointF(f.area.left(), 46), note);

    DrawAxes(p, f, report, step);
    DrawLevelLines(p, f, report);
    DrawLines(p, f, report);
    DrawKey(p, f);

    p.setPen(Qt::black);
    for (qsizetype i = 0; i < caption.size(); i++)
        p.drawText(QPointF(20, captionTop + metrics.ascent() + i * metrics.height()), caption[i]);
}

}  // namespace

bool PlotFormatKnown(const QString& path) {
    return path == standardOutputName || path.endsWith(".svg", Qt::CaseInsensitive) ||
           path.endsWith(".png", Qt::CaseInsensitive);
}

bool SavePlot(const QString& path, const CacheReport& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = true;
    if (path == standardOutputName || path.endsWith(".svg", Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(pictureWidth, pictureHeight));
        svg.setViewBox(QRect(0, 0, pictureWidth, pictureHeight));
        svg.setResolution(96);  // the CSS pixel: a browser shows the picture at its size in pixels
        svg.setTitle("Zyntrel: milliseconds per K of each FFT size");
        QPainter painter(&svg);
        DrawPlot(painter, report);
        drawn = painter.end();
    } else {
        QImage image(pictureWidth, pictureHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        DrawPlot(painter, report);
        painter.end();
        drawn = image.save(&buffer, "PNG");
    }
    bool written = drawn && WriteWhole(path, bytes);
    if (!written) SayFileFailure(path, "Cannot write plot file", drawn ? nullptr : "");
    return written;
}
