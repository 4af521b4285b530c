// plots/page.cpp: the page, texts placed on it, labels on a white ground and a key's frame and rows.
#include "plots/plots.h"

namespace {

// Draws the page and the small text pieces the plots share. Font and pen are state held by the
// picture, so text takes whatever was set last: DrawPlotPage comes first and leaves the 13-pixel
// font, while DrawPlotText and DrawKeyText rely on the caller's pen.
const char plotFace[] = "Liberation Sans";

}  // namespace

PictureRect DrawPlotText(Picture* picture, double x, double y, const char* text, bool centred) {
    // The width is measured in the current font, so set the font before centring.
    if (centred) x -= PlatformPictureTextWidth(picture, text) / 2;
    return PlatformPictureText(picture, x, y, text);
}

void DrawPlotPage(Picture* picture, int32_t width, int32_t height, double left, const char* title, const char* note) {
    PlatformPictureFill(picture, PictureRect{0, 0, static_cast<double>(width), static_cast<double>(height)},
                        PictureRgb(255, 255, 255));
    PlatformPictureFont(picture, plotFace, 17, true);
    PlatformPicturePen(picture, PictureRgb(0, 0, 0), 1);
    DrawPlotText(picture, left, 26, title);
    SetPlotFont(picture, false);
    PlatformPicturePen(picture, PictureRgb(80, 80, 80), 1);
    DrawPlotText(picture, left, 46, note);
}

void SetPlotFont(Picture* picture, bool bold) { PlatformPictureFont(picture, plotFace, 13, bold); }

void DrawPlotLabel(Picture* picture, const PictureRect& box, const char* text, PictureColour colour) {
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(picture, &ascent, &height);
    PlatformPictureFill(picture, box, PictureRgb(255, 255, 255, 210));
    PlatformPicturePen(picture, colour, 1);
    // `y` is a baseline, hence the ascent; DrawDrops makes its box 4 wider than the text, which
    // leaves 2 on each side.
    DrawPlotText(picture, box.left + 2, box.top + ascent, text);
}

void DrawKeyFrame(Picture* picture, const PictureRect& box, PictureColour ground) {
    PlatformPicturePen(picture, PictureRgb(200, 200, 200), 1);
    PlatformPictureBrush(picture, ground);
    PlatformPictureRectangle(picture, box);
}

void DrawKeyText(Picture* picture, double rowLeft, double rowMiddle, const char* text) {
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(picture, &ascent, &height);
    // 32 is the 24-pixel sample plus a gap of 8. The baseline sits half an ascent below the
    // middle, less 1: middle 100 and ascent 12 give 105.
    DrawPlotText(picture, rowLeft + 32, rowMiddle + ascent / 2 - 1, text);
}
