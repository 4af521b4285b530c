// platform/qt/canvas.cpp: GraphCanvas as a QPainter on a QImage, with or without a display.
//
// Implemented features:
//   - the state of a device context: selected pen, brush and font (stock ones
//     when nothing else is selected), current position, text and background colour
//   - lines that paint their start point and not their end point
//   - opaque text without antialiasing, clipped to a rectangle; the faces
//     resolve through fontconfig ("Courier New" to Liberation Mono)
//   - off-screen surfaces, surfaces over a given image, pixel colours and PNG files
// A surface of 0 x 0 (asked for, or an image that could not be allocated)
// has no active painter; every drawing operation on it does nothing.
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
    int32_t ascent, lineHeight, averageWidth;  // fonts
};

struct GraphCanvas {
    QImage image;
    QPainter painter;
    int32_t dpiY;
    CanvasObject stockPen, stockBrush, stockFont;
    CanvasObject* pen;
    CanvasObject* brush;
    CanvasObject* font;
    QPoint position;
    QColor textColour, backColour;
    // Only text is clipped. The clip stays set until a line or rectangle
    // would cross it, as setting and clearing it around every text would
    // double the time of a paint.
    bool clipped;
    QRect clip;
};

static const QColor black(0, 0, 0);
static const QColor white(255, 255, 255);

// Lines and rectangles are not clipped: lift the text clip when they would cross it.
static void UnclipFor(GraphCanvas* canvas, QPoint a, QPoint b) {
    if (!canvas->clipped || (canvas->clip.contains(a) && canvas->clip.contains(b))) return;
    canvas->painter.setClipping(false);
    canvas->clipped = false;
}

// Aliased glyphs keep to the colours the image export maps; full hinting
// gives whole-pixel advances, the 7-pixel columns of the body font.
static void PrepareFont(GraphCanvas* canvas, CanvasObject* object) {
    object->font.setStyleStrategy(QFont::NoAntialias);
    object->font.setHintingPreference(QFont::PreferFullHinting);
    QFontMetrics metrics = canvas->image.isNull() ? QFontMetrics(object->font)
                                                  : QFontMetrics(object->font, &canvas->image);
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

GraphCanvas* PlatformCreateCanvas(int32_t width, int32_t height) {
    QtEnsureGuiApplication();
    GraphCanvas* canvas = new GraphCanvas;
    if (width > 0 && height > 0) canvas->image = QImage(width, height, QImage::Format_RGB32);
    if (!canvas->image.isNull()) {
        canvas->image.fill(white);
        canvas->painter.begin(&canvas->image);
        canvas->painter.setBackgroundMode(Qt::OpaqueMode);
    }
    canvas->clipped = false;
    QScreen* screen = QGuiApplication::primaryScreen();
    canvas->dpiY = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    canvas->stockPen = {kindPen, true, black, QFont(), 0, 0, 0};
    canvas->stockBrush = {kindBrush, true, white, QFont(), 0, 0, 0};
    canvas->stockFont = {kindFont, true, black, QFont(), 0, 0, 0};
    PrepareFont(canvas, &canvas->stockFont);
    QtCanvasRestoreDefaults(canvas);
    return canvas;
}

GraphCanvas* QtCanvasFromImage(const QImage& image) {
    GraphCanvas* canvas = PlatformCreateCanvas(0, 0);
    if (image.isNull()) return canvas;
    canvas->image = image.convertToFormat(QImage::Format_RGB32);
    canvas->painter.begin(&canvas->image);
    canvas->painter.setBackgroundMode(Qt::OpaqueMode);
    return canvas;
}

const QImage& QtCanvasImage(GraphCanvas* canvas) { return canvas->image; }

void PlatformDestroyCanvas(GraphCanvas* canvas) {
    if (!canvas) return;
    if (canvas->painter.isActive()) canvas->painter.end();
    delete canvas;
}

void PlatformCanvasSize(GraphCanvas* canvas, int32_t* width, int32_t* height) {
    *width = canvas->image.width();
    *height = canvas->image.height();
}

int32_t PlatformCanvasDpiY(GraphCanvas* canvas) { return canvas->dpiY; }

CanvasObject* PlatformCanvasMakePen(GraphCanvas*, uint32_t colour) {
    return new CanvasObject{kindPen, false, QColor::fromRgb(colour), QFont(), 0, 0, 0};
}

CanvasObject* PlatformCanvasMakeBrush(GraphCanvas*, uint32_t colour) {
    return new CanvasObject{kindBrush, false, QColor::fromRgb(colour), QFont(), 0, 0, 0};
}

CanvasObject* PlatformCanvasMakeFont(GraphCanvas* canvas, const char* face, int32_t pixelHeight) {
    CanvasObject* object = new CanvasObject{kindFont, false, black, QFont(QString::fromLatin1(face)), 0, 0, 0};
    if (pixelHeight > 0) object->font.setPixelSize(pixelHeight);
    PrepareFont(canvas, object);
    return object;
}

CanvasObject* PlatformCanvasSelect(GraphCanvas* canvas, CanvasObject* object) {
    CanvasObject** slot = object->kind == kindPen ? &canvas->pen : object->kind == kindBrush ? &canvas->brush : &canvas->font;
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

void PlatformCanvasRectangle(GraphCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!canvas->painter.isActive() || right < left || bottom < top) return;
    QPainter& p = canvas->painter;
    UnclipFor(canvas, QPoint(left, top), QPoint(right, bottom));
    p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), canvas->brush->colour);
    QColor edge = canvas->pen->colour;
    if (edge == canvas->brush->colour) return;
    p.fillRect(QRect(QPoint(left, top), QPoint(right, top)), edge);
    p.fillRect(QRect(QPoint(left, bottom), QPoint(right, bottom)), edge);
    p.fillRect(QRect(QPoint(left, top), QPoint(left, bottom)), edge);
    p.fillRect(QRect(QPoint(right, top), QPoint(right, bottom)), edge);
}

void PlatformCanvasMoveTo(GraphCanvas* canvas, int32_t x, int32_t y) { canvas->position = QPoint(x, y); }

// Qt's flat-capped lines leave out whichever end point has the larger
// coordinate; here the start point is painted and the end point is not,
// whichever way the line runs.
static void DrawLine(GraphCanvas* canvas, QPoint from, QPoint to) {
    QPainter& p = canvas->painter;
    QColor colour = canvas->pen->colour;
    if (from.y() == to.y() || from.x() == to.x()) {
        QPoint last = to;
        if (from.y() == to.y())
            last.rx() += to.x() > from.x() ? -1 : 1;
        else
            last.ry() += to.y() > from.y() ? -1 : 1;
        p.fillRect(QRect(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                         QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y()))),
                   colour);
        return;
    }
    // Any other slope, a pixel at a time (Bresenham), stopping before the end.
    p.setPen(QPen(colour, 0));
    int32_t dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    int32_t sx = to.x() > from.x() ? 1 : -1, sy = to.y() > from.y() ? 1 : -1;
    int32_t error = dx + dy;
    for (QPoint at = from; at != to;) {
        p.drawPoint(at);
        int32_t twice = 2 * error;
        if (twice >= dy) error += dy, at.rx() += sx;
        if (twice <= dx) error += dx, at.ry() += sy;
    }
}

void PlatformCanvasLineTo(GraphCanvas* canvas, int32_t x, int32_t y) {
    QPoint end(x, y);
    if (canvas->painter.isActive() && end != canvas->position) {
        UnclipFor(canvas, canvas->position, end);
        DrawLine(canvas, canvas->position, end);
    }
    canvas->position = end;
}

void PlatformCanvasSetTextColour(GraphCanvas* canvas, uint32_t colour) { canvas->textColour = QColor::fromRgb(colour); }

void PlatformCanvasSetBackColour(GraphCanvas* canvas, uint32_t colour) { canvas->backColour = QColor::fromRgb(colour); }

void PlatformCanvasText(GraphCanvas* canvas, int32_t x, int32_t y, const char* text, const PlatformRect* clip) {
    if (!canvas->painter.isActive()) return;
    QPainter& p = canvas->painter;
    p.setFont(canvas->font->font);
    p.setPen(canvas->textColour);
    // The opaque background mode fills the character cells, ascent plus descent high.
    p.setBackground(canvas->backColour);
    QRect rect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    if (!canvas->clipped || canvas->clip != rect) {
        p.setClipRect(rect);
        canvas->clipped = true;
        canvas->clip = rect;
    }
    p.drawText(QPoint(x, y + canvas->font->ascent), QString::fromLatin1(text));
}

uint32_t PlatformCanvasPixel(GraphCanvas* canvas, int32_t x, int32_t y) {
    if (!canvas->image.valid(x, y)) return 0xFFFFFF;
    return canvas->image.pixel(x, y) & 0xFFFFFF;
}

int PlatformCanvasSavePng(GraphCanvas* canvas, const char* path) {
    if (canvas->image.isNull()) return 0;
    // Encoded in memory, so that the file is written, checked and replaced whole.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !canvas->image.save(&buffer, "PNG")) return 0;
    return PlatformReplaceFile(path, png.constData(), static_cast<size_t>(png.size())) == fileDone;
}
