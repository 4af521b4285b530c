// plots/curves.cpp: one precision's sizes as a line through dots, and the noise bars under them.
#include "plots/plots.h"

namespace {

PlotPoint PointOf(const PlotAxes& axes, const SizeFigure& size) {
    return PlotPoint{PlotX(axes, static_cast<double>(size.workingSetBytes)), PlotY(axes, size.mflops)};
}

}  // namespace

void DrawThroughput(Picture* picture, const PlotAxes& axes, const SizeFigure* sizes, int32_t count,
                    PictureColour colour, double width) {
    bool open = false;
    for (int32_t k = 0; k < count; k++) {
        // Written as a negation so that NaN counts as missing too. A missing size breaks the line:
        // with the third of four sizes missing, the first two are joined and the fourth is only a
        // dot.
        if (!(sizes[k].mflops > 0.0)) {
            open = false;
            continue;
        }
        const PlotPoint point = PointOf(axes, sizes[k]);
        if (open)
            PlatformPicturePathLineTo(picture, point.x, point.y);
        else
            PlatformPicturePathMoveTo(picture, point.x, point.y);
        open = true;
    }
    PlatformPicturePen(picture, colour, width, pictureSolid, pictureRoundEnds);
    PlatformPictureNoBrush(picture);
    PlatformPictureDrawPath(picture);
    // The dots are filled without an outline, so the line's pen does not enlarge them. The pen
    // stays off on return, so a caller must set one before drawing lines.
    PlatformPictureNoPen(picture);
    PlatformPictureBrush(picture, colour);
    for (int32_t k = 0; k < count; k++)
        if (sizes[k].mflops > 0.0) {
            const PlotPoint point = PointOf(axes, sizes[k]);
            PlatformPictureEllipse(picture, point.x, point.y, width + 1.3, width + 1.3);
        }
    PlatformPictureNoBrush(picture);
}

void DrawSpreads(Picture* picture, const PlotAxes& axes, const SizeFigure* sizes, int32_t count, PictureColour colour) {
    PictureColour light = colour;
    light.alpha = 90;
    // Flat ends keep each bar exactly as long as its spread; round ones would lengthen it.
    PlatformPicturePen(picture, light, 5, pictureSolid, pictureFlatEnds);
    for (int32_t k = 0; k < count; k++) {
        if (!(sizes[k].mflops > 0.0) || sizes[k].passesTimed < 2) continue;
        double x = PlotX(axes, static_cast<double>(sizes[k].workingSetBytes));
        // The spread is taken as a fraction of time, so the slower end is a division: 1000 MFLOPS
        // with a spread of 0.25 gives a bar from 1000 down to 800.
        double second = sizes[k].mflops / (1 + sizes[k].spread);
        PlatformPictureLine(picture, x, PlotY(axes, sizes[k].mflops), x, PlotY(axes, second));
    }
}
