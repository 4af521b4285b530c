// tests/graph/graph_fixture.h: fresh records, a 632 x 434 headless window, and pixel probes of its image.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "graph/graph.h"
#include "platform/headless/headless.h"

inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kRed = 0xFF0000;
inline constexpr uint32_t kBlue = 0x0000FF;
inline constexpr uint32_t kCyan = 0x00FFFF;

// The body font's cell at 96 dots per inch: "Courier New" 8 points is 11
// pixels, Liberation Mono's cell 7 x 12.
inline constexpr int32_t kCw = 7;
inline constexpr int32_t kH = 12;

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitRunSettings();
        runSettings.passes = 5;
        runSettings.maxSeconds = 15;
        runSettings.minSizeIndex = 0;
        runSettings.maxSizeIndex = 10;
        runSettings.graphScale = 0.0;
        runState = RunState{};
        HeadlessResetWindow();
        HeadlessResetMessageBoxes();
        snprintf(systemSummary.windowsText, sizeof systemSummary.windowsText, "%s", "Linux 6.1.0 x86_64");
        snprintf(systemSummary.cpuText, sizeof systemSummary.cpuText, "%s", "GenuineIntel 2900 MHz");
        systemSummary.memoryKB = 8192000;
        // A loaded entry keeps its date, so that two paints are alike.
        runState.loadedFromLog = 1;
        snprintf(resultsTable.dateTimeText, sizeof resultsTable.dateTimeText, "%s", "Tue Dec 22 13:47:25 2026 ");
    }

    static uint32_t Pixel(int32_t x, int32_t y) { return PlatformCanvasPixel(HeadlessWindowCanvas(), x, y); }

    // Every pixel of [x0, x1] x [y0, y1] has the colour.
    static bool AllOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                if (Pixel(x, y) != colour) return false;
        return true;
    }
    static bool AnyOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                if (Pixel(x, y) == colour) return true;
        return false;
    }

    // The window image holds `text` at (x, y) in the face and colours: the
    // text is drawn alone on a white reference surface and the region of
    // `width` x `height` pixels from (x, y + skip) is compared pixel by pixel.
    static void ExpectText(int32_t x, int32_t y, const char* text, uint32_t ink, uint32_t back,
                           const char* face = "Courier New", int32_t pixels = 11, int32_t width = 0, int32_t skip = 0) {
        int32_t w, h;
        PlatformCanvasSize(HeadlessWindowCanvas(), &w, &h);
        GraphCanvas* ref = PlatformCreateCanvas(w, h);
        CanvasObject* font = PlatformCanvasMakeFont(ref, face, pixels);
        CanvasObject* old = PlatformCanvasSelect(ref, font);
        int32_t lineHeight, cw;
        PlatformCanvasTextMetrics(ref, &lineHeight, &cw);
        PlatformCanvasSetTextColour(ref, ink);
        PlatformCanvasSetBackColour(ref, back);
        PlatformRect all = {0, 0, w, h};
        PlatformCanvasText(ref, x, y, text, &all);
        if (width == 0) width = static_cast<int32_t>(strlen(text)) * cw;
        int32_t mismatches = 0;
        for (int32_t py = y + skip; py < y + lineHeight; py++)
            for (int32_t px = x; px < x + width; px++)
                if (Pixel(px, py) != PlatformCanvasPixel(ref, px, py)) mismatches++;
        EXPECT_EQ(mismatches, 0) << "text \"" << text << "\" at (" << x << ", " << y << ")";
        PlatformCanvasSelect(ref, old);
        PlatformCanvasRelease(ref, font);
        PlatformDestroyCanvas(ref);
    }
};
