// plots/axes.cpp: a panel's axes: the working set in bytes on a log2 axis, MFLOPS from 0.
#include <algorithm>
#include <cmath>

#include "plots/plots.h"

namespace {

// 1, 2 or 5 times a power of ten, giving about six steps up to `maximum`.
double TickStep(double maximum) {
    // With a maximum of 1080, raw is 180 and power is 100; 1 times 100 is too small, so the step
    // is 200. The step is never below raw, so at most six fit. The maximum must be above zero for
    // the logarithm to be finite.
    double raw = maximum / 6;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    // Reached when raw lies above 5 times the power: a raw of 700 gives 1000.
    return 10 * power;
}

}  // namespace

void FormatPlotBytes(char out[24], double bytes) {
    // llround has no defined result beyond int64_t, so sizes from 9.2e18, just under 2^63, and
    // NaN, which fails the comparison, show as INT64_MAX.
    FormatBytes(out, bytes < 9.2e18 ? static_cast<int64_t>(std::llround(bytes)) : INT64_MAX);
}

PlotAxes MakePlotAxes(const PictureRect& area, int64_t leastBytes, int64_t mostBytes, double mostMflops) {
    PlotAxes axes;
    axes.area = area;
    // Half a power of two is left free at each end: 4096 bytes starts the axis at 11.5. The floor
    // of 1024 keeps the logarithm finite for a zero size.
    axes.firstLog2 = std::log2(std::max<double>(leastBytes, 1024)) - 0.5;
    // A span of at least 1 keeps the division in PlotX away from zero, even if mostBytes is below
    // leastBytes.
    axes.lastLog2 = std::max(std::log2(std::max<double>(mostBytes, 1024)) + 0.5, axes.firstLog2 + 1);
    double top = mostMflops > 0.0 ? mostMflops * 1.08 : 1000.0;
    axes.stepMflops = TickStep(top);
    // Rounding up to whole steps puts the last grid line on the panel's top edge: 1000 MFLOPS
    // becomes 1080 with headroom, and with steps of 200 the axis ends at 1200.
    axes.topMflops = axes.stepMflops * std::ceil(top / axes.stepMflops);
    return axes;
}

double PlotX(const PlotAxes& axes, double bytes) {
    // Needs bytes above zero, since the logarithm of zero is not finite.
    return axes.area.left + (std::log2(bytes) - axes.firstLog2) / (axes.lastLog2 - axes.firstLog2) * axes.area.width;
}

double PlotY(const PlotAxes& axes, double mflops) {
    return axes.area.top + axes.area.height - mflops / axes.topMflops * axes.area.height;
}

void DrawBytesGrid(Picture* picture, const PlotAxes& axes) {
    const PictureRect& a = axes.area;
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(picture, &ascent, &height);
    // Every power of two bytes, the labelled powers of four darker.
    for (int e = static_cast<int>(std::ceil(axes.firstLog2)); e <= axes.lastLog2; e++) {
        double x = PlotX(axes, std::ldexp(1.0, e));
        PlatformPicturePen(picture, e % 2 == 0 ? PictureRgb(215, 215, 215) : PictureRgb(238, 238, 238), 1);
        PlatformPictureLine(picture, x, a.top, x, a.top + a.height);
        if (e % 2 != 0) continue;
        PlatformPicturePen(picture, PictureRgb(0, 0, 0), 1);
        char label[24];
        FormatPlotBytes(label, std::ldexp(1.0, e));
        DrawPlotText(picture, x, a.top + a.height + ascent + 6, label, true);
    }
}

void DrawMflopsGrid(Picture* picture, const PlotAxes& axes) {
    const PictureRect& a = axes.area;
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(picture, &ascent, &height);
    // Repeated addition can carry v slightly past the top, so a thousandth of a step is allowed;
    // without it the top line and its label could be lost.
    for (double v = 0; v <= axes.topMflops + axes.stepMflops / 1000; v += axes.stepMflops) {
        double y = PlotY(axes, v);
        PlatformPicturePen(picture, PictureRgb(225, 225, 225), 1);
        if (v > 0) PlatformPictureLine(picture, a.left, y, a.left + a.width, y);
        PlatformPicturePen(picture, PictureRgb(0, 0, 0), 1);
        char label[plotNumberRoom];
        PlotFixed(label, v, 0);
        // Subtracting the text's width aligns the numbers on the right, ending 8 units before the
        // panel.
        DrawPlotText(picture, a.left - 8 - PlatformPictureTextWidth(picture, label), y + ascent / 2 - 1, label);
    }
}

void DrawPanelFrame(Picture* picture, const PlotAxes& axes, const char* valueTitle) {
    const PictureRect& a = axes.area;
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(picture, &ascent, &height);
    PlatformPicturePen(picture, PictureRgb(0, 0, 0), 1);
    PlatformPictureNoBrush(picture);
    PlatformPictureRectangle(picture, a);
    DrawPlotText(picture, a.left + a.width / 2, a.top + a.height + 2 * height + 10, "working set", true);
    PlatformPictureSave(picture);
    // The origin moves before the turn, so the title rotates about its own centre at the panel's
    // mid-height; the restore below returns later drawing to page coordinates.
    PlatformPictureTranslate(picture, a.left - 62, a.top + a.height / 2);
    PlatformPictureRotate(picture, -90);
    DrawPlotText(picture, 0, 0, valueTitle, true);
    PlatformPictureRestore(picture);
}

void DrawPlotAxes(Picture* picture, const PlotAxes& axes) {
    DrawBytesGrid(picture, axes);
    DrawMflopsGrid(picture, axes);
    DrawPanelFrame(picture, axes, "MFLOPS");
}
