// tests/platform/desktop/high_dpi_test.cpp: the main window on a screen of scale 2 (run with QT_SCALE_FACTOR=2).
//
// The window keeps its client coordinates and shows a surface of device
// pixels; the capture is the same client area at scale 1.
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include "platform/qt/qt_canvas.h"
#include "tests/platform/desktop/desktop_fixture.h"

namespace {

constexpr uint32_t red = CanvasRgb(255, 0, 0), black = CanvasRgb(0, 0, 0), cyan = CanvasRgb(0, 255, 255),
                   white = CanvasRgb(255, 255, 255);

class HighDpi : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_EQ(DesktopClientArea()->devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";
    }

    // A red line, a cyan text cell with black glyphs: what the painter draws.
    static void Draw(GraphCanvas* surface) {
        CanvasObject* pen = PlatformCanvasMakePen(surface, red);
        CanvasObject* font = PlatformCanvasMakeFont(surface, "Courier New", 11);
        CanvasObject* oldPen = PlatformCanvasSelect(surface, pen);
        CanvasObject* oldFont = PlatformCanvasSelect(surface, font);
        PlatformCanvasMoveTo(surface, 10, 20);
        PlatformCanvasLineTo(surface, 30, 20);
        PlatformCanvasSetTextColour(surface, black);
        PlatformCanvasSetBackColour(surface, cyan);
        PlatformRect clip = {0, 0, 632, 434};
        PlatformCanvasText(surface, 50, 100, "0.0001 Memory", &clip);
        PlatformCanvasSelect(surface, oldPen);
        PlatformCanvasSelect(surface, oldFont);
        PlatformCanvasRelease(surface, pen);
        PlatformCanvasRelease(surface, font);
    }

    static uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
};

TEST_F(HighDpi, TheWindowIsTwiceAsLargeOnScreenInTheSameClientCoordinates) {
    int32_t width = 0, height = 0;
    PlatformClientSize(&width, &height);
    EXPECT_EQ(width, 632);
    EXPECT_EQ(height, 434);
    EXPECT_EQ(DesktopButton(buttonA)->geometry(), QRect(380, 365, 80, 22));
    QPixmap shown = DesktopClientArea()->grab();
    EXPECT_EQ(shown.size(), QSize(1264, 868));
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
}

// A 1-pixel line is one client pixel, two device pixels, wide; text keeps the
// cells and metrics of scale 1, and its glyphs stay in the two colours.
TEST_F(HighDpi, TheSurfaceIsOfDeviceSizeAndDrawsInClientPixels) {
    GraphCanvas* surface = PlatformBeginWindowPaint();
    ASSERT_NE(surface, nullptr);
    const QImage& device = QtCanvasImage(surface);
    EXPECT_EQ(device.size(), QSize(1264, 868));
    EXPECT_EQ(device.devicePixelRatio(), 2.0);
    int32_t width = 0, height = 0;
    PlatformCanvasSize(surface, &width, &height);
    EXPECT_EQ(width, 632);
    EXPECT_EQ(height, 434);
    EXPECT_EQ(PlatformCanvasDpiY(surface), 96);
    Draw(surface);

    for (int x = 20; x < 60; x++) {
        EXPECT_EQ(Rgb(device, x, 39), white) << x;
        EXPECT_EQ(Rgb(device, x, 40), red) << x;
        EXPECT_EQ(Rgb(device, x, 41), red) << x;
        EXPECT_EQ(Rgb(device, x, 42), white) << x;
    }
    EXPECT_EQ(Rgb(device, 19, 40), white);
    EXPECT_EQ(Rgb(device, 60, 40), white);

    // The cells and metrics of scale 1: 13 x 7 by 12 client pixels, each
    // device pixel of them cyan or black.
    int32_t lineHeight = 0, averageWidth = 0;
    CanvasObject* font = PlatformCanvasMakeFont(surface, "Courier New", 11);
    CanvasObject* oldFont = PlatformCanvasSelect(surface, font);
    PlatformCanvasTextMetrics(surface, &lineHeight, &averageWidth);
    PlatformCanvasSelect(surface, oldFont);
    PlatformCanvasRelease(surface, font);
    EXPECT_EQ(lineHeight, 12);
    EXPECT_EQ(averageWidth, 7);
    const QRect cells(100, 200, 2 * 13 * 7, 2 * 12);
    int glyphPixels = 0, blended = 0, bleeding = 0;  // the last in the white ring around the cells
    for (int y = cells.top() - 1; y <= cells.bottom() + 1; y++)
        for (int x = cells.left() - 1; x <= cells.right() + 1; x++) {
            uint32_t colour = Rgb(device, x, y);
            if (!cells.contains(x, y)) {
                bleeding += colour != white;
                continue;
            }
            glyphPixels += colour == black;
            blended += colour != black && colour != cyan;
        }
    EXPECT_EQ(bleeding, 0);
    EXPECT_EQ(blended, 0);
    EXPECT_GT(glyphPixels, 12 * 20);
    // The pixels read are those of scale 1.
    EXPECT_EQ(PlatformCanvasPixel(surface, 10, 20), red);
    EXPECT_EQ(PlatformCanvasPixel(surface, 10, 21), white);
    EXPECT_EQ(PlatformCanvasPixel(surface, 50 + 6 * 7, 100), cyan);  // the blank between the words

    // The window shows the device pixels one for one.
    PlatformEndWindowPaint(surface);
    QImage shown = DesktopClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), device.size());
    int differing = 0;
    for (int y = 0; y < 2 * 365; y++)
        for (int x = 0; x < shown.width(); x++) differing += shown.pixel(x, y) != device.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// The capture: client pixels at scale 1, the surface's scale-1 picture with
// the buttons drawn over it.
TEST_F(HighDpi, CaptureIsTheClientAreaAtScaleOne) {
    GraphCanvas* surface = PlatformBeginWindowPaint();
    Draw(surface);
    PlatformEndWindowPaint(surface);
    GraphCanvas* shown = PlatformCaptureClient();
    ASSERT_NE(shown, nullptr);
    const QImage& captured = QtCanvasImage(shown);
    EXPECT_EQ(captured.size(), QSize(632, 434));
    EXPECT_EQ(captured.devicePixelRatio(), 1.0);
    const QImage& scaleOne = QtCanvasScaleOneImage(surface);
    const QRect buttons(380, 365, 160, 22);
    int differing = 0, buttonPixels = 0;
    for (int y = 0; y < 434; y++)
        for (int x = 0; x < 632; x++) {
            if (buttons.contains(x, y))
                buttonPixels += Rgb(captured, x, y) != white;
            else
                differing += captured.pixel(x, y) != scaleOne.pixel(x, y);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(buttonPixels, 160 * 22 / 2);  // faces and frames, not the white strip
    PlatformDestroyCanvas(shown);
}

}  // namespace
