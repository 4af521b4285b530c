// tests/graph/canvas_test.cpp: the painter's canvas: resolution, font cells, line end points, opaque clipped text.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// Draws on a small in-memory canvas through the platform calls and reads single pixels back to pin
// down where painting starts and stops. The fixture gives each test a new 100 x 60 canvas and
// destroys it afterwards; checks of unpainted pixels rely on that canvas starting out white. Tests
// that select a pen or font keep the object it displaced, select that again at the end, and only
// then release their own.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { canvas = PlatformCreateCanvas(100, 60); }
    void TearDown() override { PlatformDestroyCanvas(canvas); }
    // Reads back as 0xRRGGBB, so a pixel drawn with CanvasRgb(0, 0, 255) compares equal to
    // 0x0000FF.
    uint32_t At(int32_t x, int32_t y) { return PlatformCanvasPixel(canvas, x, y); }
    GraphCanvas* canvas = nullptr;
};

// A requested face and pixel size, then the line height and average width the canvas must report
// for it; the two heights differ, as 11 pixels requested gives a 12-pixel line.
struct FontCase {
    const char* face;
    int32_t pixels;
    int32_t lineHeight;
    int32_t averageWidth;
};

// The faces resolve to the metric-compatible Liberation fonts; the layout's
// rows 13 pixels apart rely on the body font's 12-pixel line.
TEST_F(CanvasTest, FacesResolveToTheirMetricCompatibleCells) {
    EXPECT_EQ(PlatformCanvasDpiY(canvas), 96);
    const FontCase cases[] = {{"Courier New", 11, 12, 7}, {"Times New Roman", 16, 17, 9}};
    for (const FontCase& c : cases) {
        CanvasObject* font = PlatformCanvasMakeFont(canvas, c.face, c.pixels);
        CanvasObject* old = PlatformCanvasSelect(canvas, font);
        int32_t h = 0, cw = 0;
        PlatformCanvasTextMetrics(canvas, &h, &cw);
        EXPECT_EQ(h, c.lineHeight) << c.face;
        EXPECT_EQ(cw, c.averageWidth) << c.face;
        // Selecting returns the object being replaced, so this both checks that the font was
        // current and deselects it before its release.
        EXPECT_EQ(PlatformCanvasSelect(canvas, old), font);
        PlatformCanvasRelease(canvas, font);
    }
}

TEST_F(CanvasTest, LinesPaintTheirStartAndNotTheirEnd) {
    CanvasObject* pen = PlatformCanvasMakePen(canvas, CanvasRgb(255, 0, 0));
    CanvasObject* old = PlatformCanvasSelect(canvas, pen);
    PlatformCanvasMoveTo(canvas, 10, 5);
    PlatformCanvasLineTo(canvas, 20, 5);
    // Continues from (20, 5), where the previous line ended; that pixel, left out by the first
    // line, is painted as the start of this one.
    PlatformCanvasLineTo(canvas, 20, 15);
    PlatformCanvasMoveTo(canvas, 40, 10);
    PlatformCanvasLineTo(canvas, 50, 20);
    PlatformCanvasMoveTo(canvas, 60, 10);
    PlatformCanvasLineTo(canvas, 60, 10);  // start equal to end: nothing
    for (int32_t x = 10; x < 20; x++) EXPECT_EQ(At(x, 5), 0xFF0000u) << x;
    for (int32_t y = 5; y < 15; y++) EXPECT_EQ(At(20, y), 0xFF0000u) << y;
    EXPECT_EQ(At(9, 5), 0xFFFFFFu);
    EXPECT_EQ(At(20, 15), 0xFFFFFFu);
    EXPECT_EQ(At(40, 10), 0xFF0000u);
    EXPECT_EQ(At(49, 19), 0xFF0000u);
    EXPECT_EQ(At(50, 20), 0xFFFFFFu);
    EXPECT_EQ(At(60, 10), 0xFFFFFFu);
    PlatformCanvasSelect(canvas, old);
    PlatformCanvasRelease(canvas, pen);
}

// The cells are filled with the background colour, len x 7 by 12 pixels,
// and nothing is drawn past the clip rectangle.
TEST_F(CanvasTest, TextFillsItsCellsAndStopsAtTheClip) {
    CanvasObject* font = PlatformCanvasMakeFont(canvas, "Courier New", 11);
    CanvasObject* old = PlatformCanvasSelect(canvas, font);
    PlatformCanvasSetTextColour(canvas, CanvasRgb(255, 255, 255));
    PlatformCanvasSetBackColour(canvas, CanvasRgb(0, 0, 255));
    PlatformRect all = {0, 0, 100, 60};
    // Blanks have no ink, so the whole area must be background: 2 x 7 pixels wide, x = 10 to 23,
    // and y = 20 to 31.
    PlatformCanvasText(canvas, 10, 20, "  ", &all);
    for (int32_t y = 20; y < 32; y++)
        for (int32_t x = 10; x < 24; x++) ASSERT_EQ(At(x, y), 0x0000FFu) << x << ", " << y;
    EXPECT_EQ(At(24, 20), 0xFFFFFFu);
    EXPECT_EQ(At(10, 32), 0xFFFFFFu);
    EXPECT_EQ(At(9, 20), 0xFFFFFFu);
    EXPECT_EQ(At(10, 19), 0xFFFFFFu);

    PlatformRect clip = {0, 0, 44, 60};
    // Unclipped, four cells would cover x = 30 to 57; the clip's right edge is exclusive, so x =
    // 43 is the last column painted.
    PlatformCanvasText(canvas, 30, 40, "WWWW", &clip);
    EXPECT_EQ(At(43, 40), 0x0000FFu);
    for (int32_t y = 40; y < 52; y++)
        for (int32_t x = 44; x < 60; x++) ASSERT_EQ(At(x, y), 0xFFFFFFu) << x << ", " << y;
    PlatformCanvasSelect(canvas, old);
    PlatformCanvasRelease(canvas, font);
}

TEST_F(CanvasTest, EmptySurfaceDrawsNothingAndSavesNoPng) {
    GraphCanvas* empty = PlatformCreateCanvas(0, 0);
    // Starting from -1 shows that the zeros were written by the call.
    int32_t w = -1, h = -1;
    PlatformCanvasSize(empty, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    PlatformCanvasRectangle(empty, 0, 0, 10, 10);
    PlatformCanvasLineTo(empty, 5, 5);
    PlatformRect clip = {0, 0, 0, 0};
    PlatformCanvasText(empty, 0, 0, "x", &clip);
    // An empty surface has no pixel at (0, 0), and the read yields white.
    EXPECT_EQ(PlatformCanvasPixel(empty, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(PlatformCanvasSavePng(empty, (::testing::TempDir() + "empty.png").c_str()), 0);
    PlatformDestroyCanvas(empty);
}

}  // namespace
