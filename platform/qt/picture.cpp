// platform/qt/picture.cpp: Picture as a QPainter on a QSvgGenerator or a QImage, with or without a display.
//
// Implemented features:
//   - SVG 1.2 Tiny by QSvgGenerator at 96 dots per inch, so that a browser
//     shows the picture at its size in pixels; PNG from a 32-bit QImage
//   - antialiased drawing and text; pens with dashes, ends and corners;
//     brushes with alpha; paths; save and restore, translation, rotation, clip
//   - font metrics, middle elision, and each text's rectangle, in drawing order
// Each call is one QPainter call, so that a picture drawn here is the
// picture the same QPainter calls would give, byte for byte.
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/qt_canvas.h"

// Draws a picture through one heap-allocated Picture that every call shares. PlatformBeginPicture
// opens the painter on the SVG generator or the image, the state calls set what later drawing
// uses, and PlatformEndPicture turns the result into a malloc'd byte block and deletes the
// Picture. If the painter could not start, drawing calls do nothing, measuring gives zeros, and
// the end call returns 0, so callers need not check in between. Text is also recorded with its
// rectangle, to be read back before the end call.
struct PictureText {
    std::string text;
    PictureRect rect;
};

// Member order matters: buffer points at bytes, and members are destroyed in reverse, so the
// painter goes before the svg or image it paints on, and the buffer before its bytes.
struct Picture {
    PictureFormat format;
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QSvgGenerator svg;
    QImage image;
    QPainter painter;
    QPainterPath path;
    std::vector<PictureText> texts;
};

static QColor ColourOf(PictureColour colour) { return QColor(colour.red, colour.green, colour.blue, colour.alpha); }

static QRectF RectOf(PictureRect rect) { return QRectF(rect.left, rect.top, rect.width, rect.height); }

// The painter is active only between a successful begin and its end, so this one test covers a
// failed start for both formats. The picture itself must not be null.
static bool Drawable(const Picture* picture) { return picture->painter.isActive(); }

Picture* PlatformBeginPicture(int32_t width, int32_t height, PictureFormat format, const char* title) {
    QtEnsureGuiApplication();  // the fonts need it
    Picture* picture = new Picture;
    picture->format = format;
    const QSize size(width, height);
    picture->buffer.open(QIODevice::WriteOnly);
    if (format == pictureSvg) {
        picture->svg.setOutputDevice(&picture->buffer);
        picture->svg.setSize(size);
        picture->svg.setViewBox(QRect(QPoint(0, 0), size));
        picture->svg.setResolution(96);  // the CSS pixel
        picture->svg.setTitle(QString::fromUtf8(title));
        picture->painter.begin(&picture->svg);
    } else {
        // A new QImage's pixels are uninitialised, so the caller has to fill the whole area before
        // drawing on it.
        picture->image = QImage(size, QImage::Format_RGB32);
        // The image is null for an empty size or when memory runs out; the painter then stays
        // inactive.
        if (!picture->image.isNull()) picture->painter.begin(&picture->image);
    }
    if (Drawable(picture)) {
        picture->painter.setRenderHint(QPainter::Antialiasing);
        picture->painter.setRenderHint(QPainter::TextAntialiasing);
    }
    return picture;
}

int32_t PlatformEndPicture(Picture* picture, PictureBytes* bytes) {
    *bytes = PictureBytes{nullptr, 0};
    if (!picture) return 0;
    bool made = Drawable(picture);
    // Ending the painter comes first: it completes the SVG document in the buffer, and the PNG
    // must be encoded from a finished image.
    if (made) made = picture->painter.end();
    if (made && picture->format == picturePng) made = picture->image.save(&picture->buffer, "PNG");
    if (made && !picture->bytes.isEmpty()) {
        const size_t length = static_cast<size_t>(picture->bytes.size());
        // The caller gets its own copy because the picture's byte array dies with the delete
        // below. If malloc fails, the result stays null with length 0.
        bytes->bytes = static_cast<char*>(std::malloc(length));
        if (bytes->bytes) {
            std::memcpy(bytes->bytes, picture->bytes.constData(), length);
            bytes->length = length;
        }
    }
    // Deleted on success and failure alike: the picture, and any text pointer taken from it, is
    // invalid from here on.
    delete picture;
    return bytes->bytes ? 1 : 0;
}

void PlatformFreePictureBytes(PictureBytes* bytes) {
    // Null is fine here, and the reset makes a second call on the same struct harmless.
    std::free(bytes->bytes);
    *bytes = PictureBytes{nullptr, 0};
}

// ---- state ------------------------------------------------------------------

void PlatformPicturePen(Picture* picture, PictureColour colour, double width, PictureLine line, PictureEnds ends) {
    if (!Drawable(picture)) return;
    const Qt::PenCapStyle cap = ends == pictureFlatEnds    ? Qt::FlatCap
                                : ends == pictureRoundEnds ? Qt::RoundCap
                                                           : Qt::SquareCap;
    // Only round ends get round joins; flat and square ends both get bevelled corners.
    const Qt::PenJoinStyle join = ends == pictureRoundEnds ? Qt::RoundJoin : Qt::BevelJoin;
    // Qt measures dashes in pen widths, so a wider dashed pen also has longer dashes.
    picture->painter.setPen(
        QPen(ColourOf(colour), width, line == pictureDashed ? Qt::DashLine : Qt::SolidLine, cap, join));
}

void PlatformPictureNoPen(Picture* picture) {
    if (Drawable(picture)) picture->painter.setPen(Qt::NoPen);
}

void PlatformPictureBrush(Picture* picture, PictureColour colour) {
    if (Drawable(picture)) picture->painter.setBrush(ColourOf(colour));
}

void PlatformPictureNoBrush(Picture* picture) {
    if (Drawable(picture)) picture->painter.setBrush(Qt::NoBrush);
}

void PlatformPictureFont(Picture* picture, const char* face, int32_t pixelSize, bool bold) {
    if (!Drawable(picture)) return;
    QFont font(QString::fromUtf8(face));
    font.setPixelSize(pixelSize);
    if (bold) font.setBold(true);
    picture->painter.setFont(font);
}

void PlatformPictureSave(Picture* picture) {
    // Covers pen, brush, font, transform and clip, but not the path being built, which lives
    // outside the painter.
    if (Drawable(picture)) picture->painter.save();
}

void PlatformPictureRestore(Picture* picture) {
    if (Drawable(picture)) picture->painter.restore();
}

void PlatformPictureTranslate(Picture* picture, double dx, double dy) {
    if (Drawable(picture)) picture->painter.translate(dx, dy);
}

void PlatformPictureRotate(Picture* picture, double degrees) {
    // Turns clockwise about the current origin, so translate to the pivot first.
    if (Drawable(picture)) picture->painter.rotate(degrees);
}

void PlatformPictureClip(Picture* picture, PictureRect rect) {
    // Replaces the earlier clip instead of narrowing it; the rectangle is in the current,
    // transformed coordinates.
    if (Drawable(picture)) picture->painter.setClipRect(RectOf(rect));
}

// ---- drawing ----------------------------------------------------------------

void PlatformPictureLine(Picture* picture, double x1, double y1, double x2, double y2) {
    if (Drawable(picture)) picture->painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PlatformPictureRectangle(Picture* picture, PictureRect rect) {
    // The outline is centred on the edge: with a pen 2 wide, a rectangle 10 wide covers 12.
    if (Drawable(picture)) picture->painter.drawRect(RectOf(rect));
}

void PlatformPictureFill(Picture* picture, PictureRect rect, PictureColour colour) {
    // Uses neither the current pen nor the current brush.
    if (Drawable(picture)) picture->painter.fillRect(RectOf(rect), ColourOf(colour));
}

void PlatformPictureEllipse(Picture* picture, double centreX, double centreY, double radiusX, double radiusY) {
    if (Drawable(picture)) picture->painter.drawEllipse(QPointF(centreX, centreY), radiusX, radiusY);
}

// Points are kept untransformed; the transform in force when the path is drawn applies to all of
// them.
void PlatformPicturePathMoveTo(Picture* picture, double x, double y) { picture->path.moveTo(x, y); }

void PlatformPicturePathLineTo(Picture* picture, double x, double y) { picture->path.lineTo(x, y); }

void PlatformPictureDrawPath(Picture* picture) {
    if (Drawable(picture)) picture->painter.drawPath(picture->path);
    // Emptied even when nothing was drawn, so the next path starts afresh.
    picture->path = QPainterPath();
}

// ---- text ---------------------------------------------------------------------

// A picture that draws nothing measures nothing: its painter has no font.
void PlatformPictureFontMetrics(Picture* picture, double* ascent, double* height) {
    *ascent = *height = 0;
    if (!Drawable(picture)) return;
    const QFontMetricsF metrics(picture->painter.font());
    *ascent = metrics.ascent();
    *height = metrics.height();
}

double PlatformPictureTextWidth(Picture* picture, const char* text) {
    if (!Drawable(picture)) return 0;
    return QFontMetricsF(picture->painter.font()).horizontalAdvance(QString::fromUtf8(text));
}

// Returns the full length in UTF-8 bytes without the terminator, even when out is too small, so a
// result of size or more means it was cut.
size_t PlatformPictureElide(Picture* picture, const char* text, double width, char* out, size_t size) {
    QByteArray elided(text);
    if (Drawable(picture))
        elided =
            QFontMetricsF(picture->painter.font()).elidedText(QString::fromUtf8(text), Qt::ElideMiddle, width).toUtf8();
    const size_t length = static_cast<size_t>(elided.size());
    if (size > 0) {
        // One byte is kept for the terminator: 6 bytes into a size of 4 copies 3 and returns 6.
        const size_t kept = length < size ? length : size - 1;
        std::memcpy(out, elided.constData(), kept);
        out[kept] = '\0';
    }
    return length;
}

PictureRect PlatformPictureText(Picture* picture, double x, double y, const char* text) {
    if (!Drawable(picture)) return PictureRect{x, y, 0, 0};
    const QString string = QString::fromUtf8(text);
    const QFontMetricsF metrics(picture->painter.font());
    // y is the baseline, so the box starts one ascent above it. The rectangle returned is upright
    // in picture coordinates: with ascent 10, height 13 and advance 40, text at the origin after
    // translating to (100, 50) and rotating by 90 gives left 97, top 50, width 13, height 40.
    const QRectF box = picture->painter.worldTransform().mapRect(
        QRectF(x, y - metrics.ascent(), metrics.horizontalAdvance(string), metrics.height()));
    const PictureRect rect{box.left(), box.top(), box.width(), box.height()};
    picture->painter.drawText(QPointF(x, y), string);
    picture->texts.push_back(PictureText{text, rect});
    return rect;
}

int32_t PlatformPictureTextCount(const Picture* picture) { return static_cast<int32_t>(picture->texts.size()); }

// The index must be below PlatformPictureTextCount, as nothing checks it. The pointer holds only
// until the next PlatformPictureText, which may move the vector's strings, or the end of the
// picture.
const char* PlatformPictureTextAt(const Picture* picture, int32_t index, PictureRect* rect) {
    const PictureText& text = picture->texts[static_cast<size_t>(index)];
    *rect = text.rect;
    return text.text.c_str();
}
