// platform/qt/canvas.cpp: GraphCanvas as a QPainter on a QImage, with or without a display.
//
// Implemented features:
//   - the state of a device context: selected pen, brush and font (stock ones
//     when nothing else is selected), current position, text and background colour
//   - lines that paint their start point and not their end point
//   - opaque text without antialiasing, clipped to a rectangle; the faces
//     resolve through fontconfig ("Courier New" to Liberation Mono)
//   - off-screen surfaces, surfaces over a given image, pixel colours and PNG files
//   - scaled surfaces for a high-DPI window: an image of device pixels with
//     its device pixel ratio set, drawn on in client coordinates, and a twin
//     at scale 1 drawn alongside it, from which pixels are read
// A surface of 0 x 0 (asked for, or an image that could not be allocated)
// has no active painter; every drawing operation on it does nothing.
//
// On a scaled surface a 1-pixel line or outline is one client pixel wide (two
// device pixels at scale 2), so that a bar of stacked pass lines stays solid
// as at scale 1; text keeps the scale-1 layout (metrics, advances and cells
// in client pixels) with its glyphs drawn at device resolution.
#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/qt/qt_canvas.h"

enum CanvasObjectKind { kindPen, kindBrush, kindFont };

struct CanvasObject {
    CanvasObjectKind kind;
    bool stock;
    QColor colour;  // pens and brushes
    QFont font;
    int32_t ascent = 0, lineHeight = 0, averageWidth = 0;  // fonts, in client pixels
};

// An image the surface draws on, and its painter.
struct CanvasTarget {
    QImage image;
    QPainter painter;
};

struct GraphCanvas {
    CanvasTarget shown;             // device pixels; the device pixel ratio is the scale
    CanvasTarget twin;              // the same picture at scale 1, when shown is scaled
    int32_t width = 0, height = 0;  // client pixels
    int32_t dpiY = 96;
    CanvasObject stockPen, stockBrush, stockFont;
    CanvasObject* pen;
    CanvasObject* brush;
    CanvasObject* font;
    QPoint position;
    QColor textColour, backColour;
    // Only text is clipped. The clip stays set until a line or rectangle
    // would cross it, as setting and clearing it around every text would
    // double the time of a paint.
    bool clipped = false;
    QRect clip;
};

static const QColor black(0, 0, 0);
static const QColor white(255, 255, 255);

// The picture at scale 1: what pixels are read from and font metrics taken on.
static const QImage& ScaleOneImage(const GraphCanvas* canvas) {
    return canvas->twin.image.isNull() ? canvas->shown.image : canvas->twin.image;
}

static bool Drawable(const GraphCanvas* canvas) { return canvas->shown.painter.isActive(); }

// Runs a drawing operation on every image of the surface, in client pixels.
template <class Draw>
static void OnEachImage(GraphCanvas* canvas, Draw draw) {
    draw(canvas->shown.painter);
    if (canvas->twin.painter.isActive()) draw(canvas->twin.painter);
}

static void BeginTarget(CanvasTarget* target) {
    if (target->image.isNull()) return;
    target->painter.begin(&target->image);
}

// Lines and rectangles are not clipped: lift the text clip when they would cross it.
static void UnclipFor(GraphCanvas* canvas, QPoint a, QPoint b) {
    if (!canvas->clipped || (canvas->clip.contains(a) && canvas->clip.contains(b))) return;
    OnEachImage(canvas, [](QPainter& p) { p.setClipping(false); });
    canvas->clipped = false;
}

// Aliased glyphs keep to the colours the image export maps; full hinting
// gives whole-pixel advances, the 7-pixel columns of the body font. The
// metrics are those of scale 1, so that the layout is the same at any scale.
static void PrepareFont(GraphCanvas* canvas, CanvasObject* object) {
    object->font.setStyleStrategy(QFont::NoAntialias);
    object->font.setHintingPreference(QFont::PreferFullHinting);
    const QImage& device = ScaleOneImage(canvas);
    QFontMetrics metrics = device.isNull() ? QFontMetrics(object->font) : QFontMetrics(object->font, &device);
    object->ascent = metrics.ascent();
    object->lineHeight = metrics.height();
    object->averageWidth = metrics.averageCharWidth();
}

void QtCanvasRestoreDefaults(GraphCanvas* canvas) {
    canvas->pen = &canvas->stockPen;
    canvas->brush = &canvas->stockBrush;
    canvas->font = &canvas->stockFont;
    canvas->position = QPoint(0, 0);
    canvas->textColour = black;
    canvas->backColour = white;
}

// The stock objects and the resolution, once the images are in place.
static void FinishCanvas(GraphCanvas* canvas) {
    QScreen* screen = QGuiApplication::primaryScreen();
    canvas->dpiY = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    canvas->stockPen = {kindPen, true, black, QFont()};
    canvas->stockBrush = {kindBrush, true, white, QFont()};
    canvas->stockFont = {kindFont, true, black, QFont()};
    PrepareFont(canvas, &canvas->stockFont);
    QtCanvasRestoreDefaults(canvas);
}

static QImage WhiteImage(QSize size, qreal scale) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.setDevicePixelRatio(scale);
    image.fill(white);
    return image;
}

GraphCanvas* QtCreateScaledCanvas(int32_t width, int32_t height, double scale) {
    QtEnsureGuiApplication();
    GraphCanvas* canvas = new GraphCanvas;
    if (width > 0 && height > 0 && scale > 0) {
        QSize size(width, height);
        canvas->shown.image = WhiteImage(scale == 1.0 ? size : size * scale, scale);
        if (scale != 1.0 && !canvas->shown.image.isNull()) {
            canvas->twin.image = WhiteImage(size, 1.0);
            if (canvas->twin.image.isNull()) canvas->shown.image = QImage();
        }
    }
    if (!canvas->shown.image.isNull()) {
        canvas->width = width;
        canvas->height = height;
    }
    BeginTarget(&canvas->shown);
    BeginTarget(&canvas->twin);
    FinishCanvas(canvas);
    return canvas;
}

GraphCanvas* PlatformCreateCanvas(int32_t width, int32_t height) { return QtCreateScaledCanvas(width, height, 1.0); }

GraphCanvas* QtCanvasFromImage(const QImage& image) {
    QtEnsureGuiApplication();
    GraphCanvas* canvas = new GraphCanvas;
    if (!image.isNull()) {
        canvas->shown.image = image.convertToFormat(QImage::Format_RGB32);
        canvas->shown.image.setDevicePixelRatio(1.0);
        canvas->width = canvas->shown.image.width();
        canvas->height = canvas->shown.image.height();
        BeginTarget(&canvas->shown);
    }
    FinishCanvas(canvas);
    return canvas;
}

const QImage& QtCanvasImage(GraphCanvas* canvas) { return canvas->shown.image; }

const QImage& QtCanvasScaleOneImage(GraphCanvas* canvas) { return ScaleOneImage(canvas); }

double QtCanvasScale(GraphCanvas* canvas) { return canvas->shown.image.devicePixelRatio(); }

void PlatformDestroyCanvas(GraphCanvas* canvas) {
    if (!canvas) return;
    if (canvas->shown.painter.isActive()) canvas->shown.painter.end();
    if (canvas->twin.painter.isActive()) canvas->twin.painter.end();
    delete canvas;
}

void PlatformCanvasSize(GraphCanvas* canvas, int32_t* width, int32_t* height) {
    *width = canvas->width;
    *height = canvas->height;
}

int32_t PlatformCanvasDpiY(GraphCanvas* canvas) { return canvas->dpiY; }

CanvasObject* PlatformCanvasMakePen(GraphCanvas*, uint32_t colour) {
    return new CanvasObject{kindPen, false, QColor::fromRgb(colour), QFont()};
}

CanvasObject* PlatformCanvasMakeBrush(GraphCanvas*, uint32_t colour) {
    return new CanvasObject{kindBrush, false, QColor::fromRgb(colour), QFont()};
}

CanvasObject* PlatformCanvasMakeFont(GraphCanvas* canvas, const char* face, int32_t pixelHeight) {
    CanvasObject* object = new CanvasObject{kindFont, false, black, QFont(QString::fromLatin1(face))};
    if (pixelHeight > 0) object->font.setPixelSize(pixelHeight);
    PrepareFont(canvas, object);
    return object;
}

CanvasObject* PlatformCanvasSelect(GraphCanvas* canvas, CanvasObject* object) {
    CanvasObject** slot = object->kind == kindPen     ? &canvas->pen
                          : object->kind == kindBrush ? &canvas->brush
                                                      : &canvas->font;
    CanvasObject* previous = *slot;
    *slot = object;
    return previous;
}

void PlatformCanvasRelease(GraphCanvas* canvas, CanvasObject* object) {
    if (!object || object->stock) return;
    // An object still in use gives way to the stock one rather than dangle.
    if (canvas->pen == object) canvas->pen = &canvas->stockPen;
    if (canvas->brush == object) canvas->brush = &canvas->stockBrush;
    if (canvas->font == object) canvas->font = &canvas->stockFont;
    delete object;
}

void PlatformCanvasTextMetrics(GraphCanvas* canvas, int32_t* lineHeight, int32_t* averageWidth) {
    *lineHeight = canvas->font->lineHeight;
    *averageWidth = canvas->font->averageWidth;
}

// Whole client pixels, inclusive corners.
static void FillPixels(GraphCanvas* canvas, QPoint from, QPoint to, const QColor& colour) {
    QRect rect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
               QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    OnEachImage(canvas, [&](QPainter& p) { p.fillRect(rect, colour); });
}

void PlatformCanvasRectangle(GraphCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!Drawable(canvas) || right < left || bottom < top) return;
    UnclipFor(canvas, QPoint(left, top), QPoint(right, bottom));
    FillPixels(canvas, QPoint(left, top), QPoint(right, bottom), canvas->brush->colour);
    QColor edge = canvas->pen->colour;
    if (edge == canvas->brush->colour) return;
    FillPixels(canvas, QPoint(left, top), QPoint(right, top), edge);
    FillPixels(canvas, QPoint(left, bottom), QPoint(right, bottom), edge);
    FillPixels(canvas, QPoint(left, top), QPoint(left, bottom), edge);
    FillPixels(canvas, QPoint(right, top), QPoint(right, bottom), edge);
}

void PlatformCanvasMoveTo(GraphCanvas* canvas, int32_t x, int32_t y) { canvas->position = QPoint(x, y); }

// Qt's flat-capped lines leave out whichever end point has the larger
// coordinate; here the start point is painted and the end point is not,
// whichever way the line runs.
static void DrawLine(GraphCanvas* canvas, QPoint from, QPoint to) {
    QColor colour = canvas->pen->colour;
    if (from.y() == to.y() || from.x() == to.x()) {
        QPoint last = to;
        if (from.y() == to.y())
            last.rx() += to.x() > from.x() ? -1 : 1;
        else
            last.ry() += to.y() > from.y() ? -1 : 1;
        FillPixels(canvas, from, last, colour);
        return;
    }
    // Any other slope, a pixel at a time (Bresenham), stopping before the end.
    int32_t dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    int32_t sx = to.x() > from.x() ? 1 : -1, sy = to.y() > from.y() ? 1 : -1;
    int32_t error = dx + dy;
    for (QPoint at = from; at != to;) {
        FillPixels(canvas, at, at, colour);
        int32_t twice = 2 * error;
        if (twice >= dy) error += dy, at.rx() += sx;
        if (twice <= dx) error += dx, at.ry() += sy;
    }
}

void PlatformCanvasLineTo(GraphCanvas* canvas, int32_t x, int32_t y) {
    QPoint end(x, y);
    if (Drawable(canvas) && end != canvas->position) {
        UnclipFor(canvas, canvas->position, end);
        DrawLine(canvas, canvas->position, end);
    }
    canvas->position = end;
}

void PlatformCanvasSetTextColour(GraphCanvas* canvas, uint32_t colour) { canvas->textColour = QColor::fromRgb(colour); }

void PlatformCanvasSetBackColour(GraphCanvas* canvas, uint32_t colour) { canvas->backColour = QColor::fromRgb(colour); }

// The cells are filled here rather than by Qt's opaque background mode, which
// on a scaled image fills from the scaled font's ascent and blends its edges.
void PlatformCanvasText(GraphCanvas* canvas, int32_t x, int32_t y, const char* text, const PlatformRect* clip) {
    if (!Drawable(canvas)) return;
    const CanvasObject* font = canvas->font;
    QString string = QString::fromLatin1(text);
    const QImage& device = ScaleOneImage(canvas);
    QRect cells(x, y, QFontMetrics(font->font, &device).horizontalAdvance(string), font->lineHeight);
    QRect rect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    bool newClip = !canvas->clipped || canvas->clip != rect;
    canvas->clipped = true;
    canvas->clip = rect;
    OnEachImage(canvas, [&](QPainter& p) {
        if (newClip) p.setClipRect(rect);
        p.fillRect(cells, canvas->backColour);
        p.setFont(font->font);
        p.setPen(canvas->textColour);
        p.drawText(QPoint(x, y + font->ascent), string);
    });
}

uint32_t PlatformCanvasPixel(GraphCanvas* canvas, int32_t x, int32_t y) {
    const QImage& picture = ScaleOneImage(canvas);
    if (!picture.valid(x, y)) return 0xFFFFFF;
    return picture.pixel(x, y) & 0xFFFFFF;
}

int PlatformCanvasSavePng(GraphCanvas* canvas, const char* path) {
    const QImage& picture = ScaleOneImage(canvas);
    if (picture.isNull()) return 0;
    // Encoded in memory, so that the file is written, checked and replaced whole.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return 0;
    return PlatformReplaceFile(path, png.constData(), static_cast<size_t>(png.size())) == fileDone;
}
