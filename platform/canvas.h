// platform/canvas.h: GraphCanvas: the graph painter's drawing operations (qt/canvas.cpp).
#pragma once

#include <cstdint>

// The drawing surface of the graph painter, with the state of a device
// context: one selected pen, brush and font, a current position, a text and
// a background colour. A new or newly obtained surface has the stock objects
// selected (black pen, white brush, a default font), black text on white,
// and the position at (0, 0). Every coordinate is in client pixels; a window
// surface on a scaled screen draws at the screen's device pixels beneath them.
struct GraphCanvas;
// A pen, brush or font made for one paint.
struct CanvasObject;

// Colours as 0xRRGGBB.
constexpr uint32_t CanvasRgb(uint32_t red, uint32_t green, uint32_t blue) { return red << 16 | green << 8 | blue; }

// Left and top inclusive, right and bottom exclusive.
struct PlatformRect {
    int32_t left, top, right, bottom;
};

// The main window's surface for painting at once; released after the paint,
// which shows it. Null before the window exists.
GraphCanvas* PlatformBeginWindowPaint();
void PlatformEndWindowPaint(GraphCanvas* canvas);
// The client area as the window shows it, child buttons included, in an
// off-screen surface of the client size that the caller destroys; null where
// no window is shown on a screen.
GraphCanvas* PlatformCaptureClient();

// An off-screen surface of a size, filled white like the window's class
// background. A size below 1, or an image that cannot be allocated, gives a
// surface of 0 x 0 on which every drawing operation does nothing.
GraphCanvas* PlatformCreateCanvas(int32_t width, int32_t height);
void PlatformDestroyCanvas(GraphCanvas* canvas);

// Width and height of the surface (the client area it stands for).
void PlatformCanvasSize(GraphCanvas* canvas, int32_t* width, int32_t* height);
// Vertical logical dots per inch: 96 unless a screen reports another.
int32_t PlatformCanvasDpiY(GraphCanvas* canvas);

// A solid 1-pixel pen, a solid brush, a font of a face and a pixel height
// (the character height without internal leading; every other attribute the
// default, drawn without antialiasing).
CanvasObject* PlatformCanvasMakePen(GraphCanvas* canvas, uint32_t colour);
CanvasObject* PlatformCanvasMakeBrush(GraphCanvas* canvas, uint32_t colour);
CanvasObject* PlatformCanvasMakeFont(GraphCanvas* canvas, const char* face, int32_t pixelHeight);
// Puts an object into use and returns the one of its kind that it replaces.
CanvasObject* PlatformCanvasSelect(GraphCanvas* canvas, CanvasObject* object);
// Frees an object that is no longer in use; stock objects are kept.
void PlatformCanvasRelease(GraphCanvas* canvas, CanvasObject* object);

// Line height and average character width of the selected font, in pixels.
void PlatformCanvasTextMetrics(GraphCanvas* canvas, int32_t* lineHeight, int32_t* averageWidth);

// Rectangle with inclusive corners: filled with the selected brush, outlined
// with the selected pen. Nothing when right < left or bottom < top.
void PlatformCanvasRectangle(GraphCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Lines in the selected pen from the current position to (x, y), painting
// the start point and not the end point; (x, y) becomes the position.
void PlatformCanvasMoveTo(GraphCanvas* canvas, int32_t x, int32_t y);
void PlatformCanvasLineTo(GraphCanvas* canvas, int32_t x, int32_t y);

// Opaque text in the selected font: the character cells filled with the
// background colour, (x, y) the top-left corner of the first cell, clipped
// to `clip`.
void PlatformCanvasSetTextColour(GraphCanvas* canvas, uint32_t colour);
void PlatformCanvasSetBackColour(GraphCanvas* canvas, uint32_t colour);
void PlatformCanvasText(GraphCanvas* canvas, int32_t x, int32_t y, const char* text, const PlatformRect* clip);

// The colour of a client pixel as shown at scale 1; white outside the surface.
uint32_t PlatformCanvasPixel(GraphCanvas* canvas, int32_t x, int32_t y);
// Writes the surface as a full-colour PNG file through PlatformReplaceFile;
// 1 when written, 0 otherwise.
int PlatformCanvasSavePng(GraphCanvas* canvas, const char* path);
