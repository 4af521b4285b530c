// platform/picture.h: Picture: antialiased pictures drawn by plain calls, ended as SVG or PNG bytes (qt/picture.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// A picture being drawn, with the state of a painter: one pen, one brush,
// one font, a transformation and a clip, kept by save and restore. Every
// coordinate is in the picture's pixels (CSS pixels in SVG), y downwards; a
// new picture has a black 1-pixel pen, no brush, a default font, no
// transformation and no clip. Lines, outlines and text are antialiased.
// A picture that could not be made (a size of 0, or no memory for its
// image) draws nothing, measures nothing and ends without bytes.
struct Picture;

enum PictureFormat : int32_t {
    pictureSvg = 0,
    picturePng = 1,  // opaque RGB
};

struct PictureColour {
    uint8_t red, green, blue;
    uint8_t alpha;  // 255 opaque
};
constexpr PictureColour PictureRgb(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
    return {red, green, blue, alpha};
}

struct PictureRect {
    double left, top, width, height;
};

// `title` is the SVG document's title, written as it stands: no text of a
// log, nor XML's own characters.
Picture* PlatformBeginPicture(int32_t width, int32_t height, PictureFormat format, const char* title);
// The bytes of the picture in a block of their own, and the picture freed;
// 1 when the picture was made and encoded, 0 with no bytes otherwise (and
// for a null picture).
struct PictureBytes {
    char* bytes;
    size_t length;
};
int32_t PlatformEndPicture(Picture* picture, PictureBytes* bytes);
void PlatformFreePictureBytes(PictureBytes* bytes);

// ---- state ------------------------------------------------------------------

enum PictureLine : int32_t { pictureSolid, pictureDashed };
// The ends and corners of a pen's lines: square ends with bevelled corners,
// flat ends (bevelled), round ends with round corners.
enum PictureEnds : int32_t { pictureSquareEnds, pictureFlatEnds, pictureRoundEnds };
void PlatformPicturePen(Picture* picture, PictureColour colour, double width, PictureLine line = pictureSolid,
                        PictureEnds ends = pictureSquareEnds);
void PlatformPictureNoPen(Picture* picture);
void PlatformPictureBrush(Picture* picture, PictureColour colour);
void PlatformPictureNoBrush(Picture* picture);
// A face by name (resolved through fontconfig), its size in pixels.
void PlatformPictureFont(Picture* picture, const char* face, int32_t pixelSize, bool bold);
// The state (pen, brush, font, transformation, clip) kept and given back.
void PlatformPictureSave(Picture* picture);
void PlatformPictureRestore(Picture* picture);
// The drawing that follows is moved, then turned clockwise by `degrees`
// (negative: anticlockwise) about the point it was moved to.
void PlatformPictureTranslate(Picture* picture, double dx, double dy);
void PlatformPictureRotate(Picture* picture, double degrees);
// Only the inside of `rect` (in the present transformation) is drawn on
// from here on, in place of any clip before.
void PlatformPictureClip(Picture* picture, PictureRect rect);

// ---- drawing ----------------------------------------------------------------

void PlatformPictureLine(Picture* picture, double x1, double y1, double x2, double y2);
// Filled with the brush, outlined with the pen.
void PlatformPictureRectangle(Picture* picture, PictureRect rect);
// Filled with `colour` alone, pen and brush as they were.
void PlatformPictureFill(Picture* picture, PictureRect rect, PictureColour colour);
void PlatformPictureEllipse(Picture* picture, double centreX, double centreY, double radiusX, double radiusY);
// A path of lines, begun again at each move: drawn with the pen (and filled
// with the brush) by DrawPath, which empties it.
void PlatformPicturePathMoveTo(Picture* picture, double x, double y);
void PlatformPicturePathLineTo(Picture* picture, double x, double y);
void PlatformPictureDrawPath(Picture* picture);

// ---- text ---------------------------------------------------------------------

// Texts are UTF-8. The font's ascent (above the baseline) and line height.
void PlatformPictureFontMetrics(Picture* picture, double* ascent, double* height);
// The advance of `text` in the font.
double PlatformPictureTextWidth(Picture* picture, const char* text);
// `text` cut in its middle to at most `width` (an ellipsis for what was cut)
// in `out` of `size` bytes; returns the length of the whole result, as
// snprintf does. Room for strlen(text) + 4 bytes always suffices.
size_t PlatformPictureElide(Picture* picture, const char* text, double width, char* out, size_t size);
// Text in the pen's colour, its baseline starting at (x, y). Returns its
// rectangle: its advance wide, from the ascent above the baseline, a line
// high, turned and moved as the text was (the rectangle around that).
PictureRect PlatformPictureText(Picture* picture, double x, double y, const char* text);
// Every text drawn so far, in drawing order, with its rectangle as
// PlatformPictureText returned it: what a test of a layout reads.
int32_t PlatformPictureTextCount(const Picture* picture);
const char* PlatformPictureTextAt(const Picture* picture, int32_t index, PictureRect* rect);
