// graph/paint_graph.cpp: the painter of the whole client area, a bar chart of every pass with its tables and texts.
//
// Sections, in the order of a paint:
//   texts          what comparison mode changes: the results texts, then the comparison's in their place
//   background     white, around the strip of the child buttons
//   title and fixed texts, frame, size table, axis labels, grid, bars, description lines
// All positions are fixed pixels that fit the initial 632 x 434 client area.
#include <cstdio>
#include <cstring>

#include "graph/graph.h"
#include "results/results.h"

PlatformRect CanvasRect;

namespace {

constexpr int32_t plotLeft = 135;   // x of the value 0
constexpr int32_t plotRight = 615;  // x of GraphScale and of the ">" marks
constexpr int32_t plotWidth = 480;
constexpr int32_t plotTop = 44;
constexpr int32_t plotBottom = 330;
constexpr int32_t gridStep = 48;
constexpr int32_t rowPitch = 26;
constexpr int32_t spBarOffset = 1;
constexpr int32_t dpBarOffset = 14;
constexpr int32_t labelRow = 331;
constexpr int32_t keyRow = 335;
constexpr int32_t titleX = 215;
constexpr int32_t titleY = 3;
constexpr int32_t buttonRowTop = 365;  // first run-parameter line; top of the child buttons
// The child buttons stand from x = 380, y 365 to 386; the background leaves
// them a strip one pixel wider on each side.
constexpr int32_t stripLeft = 379;
constexpr int32_t stripTop = 364;
constexpr int32_t stripBottom = 387;

constexpr uint32_t white = CanvasRgb(255, 255, 255);
constexpr uint32_t black = CanvasRgb(0, 0, 0);
constexpr uint32_t red = CanvasRgb(255, 0, 0);
constexpr uint32_t blue = CanvasRgb(0, 0, 255);
constexpr uint32_t cyan = CanvasRgb(0, 255, 255);

// ---- texts -------------------------------------------------------------------

// The texts that comparison mode replaces; everything else is the same in
// both modes.
struct GraphTexts {
    char title[128];
    uint32_t titleColour;
    char memoryUsedLine[80];
    char tableHeader[40];
    char axisTitle[40];
    char parametersLine[216];  // a comparison puts a set's label here
    char memorySizeLine[216];
    char cells[2][sizeCountMax][16];  // 7 characters, 8 in a comparison
    char description1[256];
    char description2[256];
};

void ResultsTexts(GraphTexts* t) {
    snprintf(t->title, sizeof t->title, "Orvin's & Kel's Zyntrel Benchmark %s                                      ",
             resultsTable.versionText);
    t->titleColour = black;
    snprintf(t->memoryUsedLine, sizeof t->memoryUsedLine, "%s",
             "Memory used 16-28 x SP size, 28-52 x DP size, maximum 52 MB");
    snprintf(t->tableHeader, sizeof t->tableHeader, "%s", "Size   Min Millisecs  ");
    snprintf(t->axisTitle, sizeof t->axisTitle, "%s", "Millisecs / K Size  ");
    snprintf(t->parametersLine, sizeof t->parametersLine, " %d Passes, Min %dK, Max %dK, Max Seconds %d    ",
             runSettings.passes, runSettings.sizeK[runSettings.minSizeIndex],
             runSettings.sizeK[runSettings.maxSizeIndex], runSettings.maxSeconds);
    snprintf(t->memorySizeLine, sizeof t->memorySizeLine, " Memory Size %d KBytes     ", systemSummary.memoryKB);
    for (int32_t w = 0; w < sizeCountMax; w++) {
        FormatCellText(t->cells[precisionSp][w], MinTimes[precisionSp][w]);
        FormatCellText(t->cells[precisionDp][w], MinTimes[precisionDp][w]);
    }
    // Live results show the time of the latest paint. The last character of
    // the date text is the line feed of the date routine, or the blank that
    // the log reader puts there.
    if (!runState.loadedFromLog) RefreshDateTime();
    char date[sizeof resultsTable.dateTimeText];
    snprintf(date, sizeof date, "%s", resultsTable.dateTimeText);
    size_t length = strlen(date);
    if (length > 0) date[length - 1] = '\0';
    snprintf(t->description1, sizeof t->description1, "%s %s", systemSummary.windowsText, date);
    snprintf(t->description2, sizeof t->description2, "%s ", systemSummary.cpuText);
}

// KBytes a size uses, 7 characters; from 16K on the benchmark uses more than
// its tables, marked by an eighth character "+".
void MemoryCell(char out[16], double kbytes, int32_t w) {
    PlatformFormatC(out, 16, "%7.0f", kbytes);
    size_t n = strlen(out);
    if (w >= 4) snprintf(out + n, 16 - n, "%s", "+");
}

// The ratio graph of two logged sets: the cells of the tables hold B/A, and
// the comparison has moved set A's processor line into windowsText and left
// B's in cpuText. The size table shows the memory each size uses, not
// MinTimes.
void ComparisonTexts(GraphTexts* t) {
    if (compareSet.versionA == compareSet.versionB) {
        snprintf(t->title, sizeof t->title, "FFT Results Comparison Version %d Tests                               ",
                 compareSet.versionA);
        t->titleColour = black;
    } else {
        snprintf(t->title, sizeof t->title, "Comparison WARNING A = Version %d B = %d                              ",
                 compareSet.versionA, compareSet.versionB);
        t->titleColour = red;
    }
    snprintf(t->memoryUsedLine, sizeof t->memoryUsedLine, "%s",
             "  Speed Comparison of running times  >1 A is faster      ");
    snprintf(t->tableHeader, sizeof t->tableHeader, "%s", "Size   KBytes Used  ");
    snprintf(t->axisTitle, sizeof t->axisTitle, "%s", "Millisecs Ratio B/A ");
    snprintf(t->parametersLine, sizeof t->parametersLine, "A %s  ", compareSet.labelA);
    snprintf(t->memorySizeLine, sizeof t->memorySizeLine, "B %s  ", compareSet.labelB);
    for (int32_t w = 0; w < sizeCountMax; w++) {
        MemoryCell(t->cells[precisionSp][w], 16.0 * runSettings.sizeK[w], w);
        MemoryCell(t->cells[precisionDp][w], 28.0 * runSettings.sizeK[w], w);
    }
    snprintf(t->description1, sizeof t->description1, "A %s ", systemSummary.windowsText);
    snprintf(t->description2, sizeof t->description2, "B %s ", systemSummary.cpuText);
}

// ---- drawing helpers -----------------------------------------------------------

// Points to pixels, rounded to the nearest whole pixel.
int32_t FontPixels(int32_t points, int32_t dpi) {
    return static_cast<int32_t>((static_cast<int64_t>(points) * dpi + 36) / 72);
}

void Text(GraphCanvas* c, int32_t x, int32_t y, const char* text, uint32_t ink, uint32_t back) {
    PlatformCanvasSetTextColour(c, ink);
    PlatformCanvasSetBackColour(c, back);
    PlatformCanvasText(c, x, y, text, &CanvasRect);
}

void Line(GraphCanvas* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    PlatformCanvasMoveTo(c, x0, y0);
    PlatformCanvasLineTo(c, x1, y1);
}

// ---- axis labels ----------------------------------------------------------------

// The format follows the scale S, not the value: 0.4 gives "0.04" and "0.40".
void AxisText(char out[32], double value, double scale) {
    if (scale >= 10.0)
        snprintf(out, 32, "%d", static_cast<int32_t>(value));
    else if (scale >= 1.0)
        PlatformFormatC(out, 32, "%3.1f", value);
    else if (scale >= 0.1)
        PlatformFormatC(out, 32, "%4.2f", value);
    else if (scale >= 0.01)
        PlatformFormatC(out, 32, "%5.3f", value);
    else
        PlatformFormatC(out, 32, "%6.4f", value);
}

void AxisLabels(GraphCanvas* c, int32_t cw) {
    double s = GraphScale;
    char text[32];
    Text(c, plotLeft - cw / 2, labelRow, "0", black, white);
    // Integer division truncates toward zero, as the layout wants.
    for (int32_t v = 1; v <= 9; v++) {
        AxisText(text, v * s * 0.1, s);
        int32_t n = static_cast<int32_t>(strlen(text));
        int32_t p = n == 1 ? 1 : n == 2 ? 0 : -1;
        Text(c, plotLeft + gridStep * v - (n - 1) * cw - p * cw / 2, labelRow, text, black, white);
    }
    AxisText(text, s, s);
    int32_t n = static_cast<int32_t>(strlen(text));
    int32_t p = n == 1 ? 1 : 0;
    Text(c, plotRight - (n - 1) * cw - p * cw / 2, labelRow, text, black, white);
}

// ---- size table -------------------------------------------------------------------

// Style 1 of the row being measured: white on the precision's colour; style
// 2: red on cyan; the two alternate with each step, so the row flashes.
void TableLine(GraphCanvas* c, int32_t y, const char* text, int32_t highlight, int32_t w, uint32_t colour) {
    uint32_t ink = black, back = white;
    if (highlight == 1 && w == runState.currentSizeIndex) ink = white, back = colour;
    if (highlight == 2 && w == runState.currentSizeIndex) ink = red, back = cyan;
    Text(c, 0, y, text, ink, back);
}

void SizeTable(GraphCanvas* c, const GraphTexts* t) {
    char line[40];
    for (int32_t w = 0; w < sizeCountMax; w++) {
        int32_t y = 42 + rowPitch * w;
        snprintf(line, sizeof line, "%4d%s", runSettings.sizeK[w], t->cells[precisionSp][w]);
        TableLine(c, y, line, runState.spHighlight, w, red);
        snprintf(line, sizeof line, "           %s", t->cells[precisionDp][w]);
        TableLine(c, y + 13, line, runState.dpHighlight, w, blue);
    }
}

// ---- bars -----------------------------------------------------------------------------

// One line per pass column; a value of 0 paints nothing, so a bar is as
// thick as its number of passes.
// Cells outside the run's range do not count for the scale, so their lines
// may run past the frame; no line need reach beyond the surface's width.
void Bars(GraphCanvas* c, int32_t precision, int32_t rows, int32_t offset, int32_t markY, uint32_t colour,
          int32_t surfaceWidth) {
    if (rows > runSettings.sizeCount) rows = runSettings.sizeCount;
    double reach = surfaceWidth > plotLeft ? surfaceWidth - plotLeft : 0;
    for (int32_t w = 0; w < rows; w++) {
        int32_t y = plotTop + rowPitch * w + offset;
        for (int32_t j = 0; j < runSettings.maxPasses; j++) {
            double length = plotWidth * PlotValues[precision][w][j] / GraphScale;
            if (!(length >= 0.0)) length = 0.0;  // not a number: no line
            if (length > reach) length = reach;
            Line(c, plotLeft, y + j, plotLeft + static_cast<int32_t>(length), y + j);
        }
        if (OverScale[precision][w]) Text(c, plotRight, markY + rowPitch * w, ">", colour, white);
    }
}

}  // namespace

void PaintGraph(GraphCanvas* surface, int32_t spRows, int32_t dpRows) {
    GraphCanvas* c = surface;
    int32_t width, height;
    PlatformCanvasSize(c, &width, &height);
    CanvasRect = {0, 0, width / 4 * 4, height};
    int32_t W = CanvasRect.right, H = CanvasRect.bottom;

    PrepareGraph();

    GraphTexts texts;
    // The results texts first, so that the date refresh happens in both
    // modes; a comparison then puts its own texts in their place.
    ResultsTexts(&texts);
    if (runState.compareMode) ComparisonTexts(&texts);
    if (runState.runActive) {
        snprintf(texts.title, sizeof texts.title, "%s",
                 "Test Running - Press Esc Key To Kill If Running Time Too Long                  ");
        texts.titleColour = red;
    }

    CanvasObject* whitePen = PlatformCanvasMakePen(c, white);
    CanvasObject* whiteBrush = PlatformCanvasMakeBrush(c, white);
    CanvasObject* oldPen = PlatformCanvasSelect(c, whitePen);
    CanvasObject* oldBrush = PlatformCanvasSelect(c, whiteBrush);
    PlatformCanvasRectangle(c, 0, 0, W - 1, stripTop - 1);
    PlatformCanvasRectangle(c, 0, stripTop, stripLeft - 1, stripBottom);
    PlatformCanvasRectangle(c, 0, stripBottom + 1, W - 1, H - 1);

    int32_t dpi = PlatformCanvasDpiY(c);
    CanvasObject* titleFont = PlatformCanvasMakeFont(c, "Times New Roman", FontPixels(12, dpi));
    CanvasObject* oldFont = PlatformCanvasSelect(c, titleFont);
    Text(c, titleX, titleY, texts.title, texts.titleColour, white);

    CanvasObject* bodyFont = PlatformCanvasMakeFont(c, "Courier New", FontPixels(8, dpi));
    PlatformCanvasSelect(c, bodyFont);
    CanvasObject* blackPen = PlatformCanvasMakePen(c, black);
    PlatformCanvasSelect(c, blackPen);
    int32_t h, cw;
    PlatformCanvasTextMetrics(c, &h, &cw);

    Text(c, 185, h + 10, texts.memoryUsedLine, black, white);
    Text(c, 10, h - 2, texts.tableHeader, black, white);
    Text(c, 10, 2 * h - 2, " K     SP     DP     ", black, white);
    Text(c, 285, labelRow + h, texts.axisTitle, black, white);
    Text(c, 15, buttonRowTop, texts.parametersLine, black, white);
    Text(c, 15, buttonRowTop + h, texts.memorySizeLine, black, white);
    Text(c, 5, keyRow, "Key ", black, white);
    Text(c, 45, keyRow, "  SP", white, red);
    Text(c, 95, keyRow, "  DP", white, blue);

    // The frame; each line leaves its end point, so the closing top edge
    // stops at x = 133, two pixels left of the left edge.
    PlatformCanvasMoveTo(c, plotLeft, plotTop);
    PlatformCanvasLineTo(c, plotLeft, plotBottom);
    PlatformCanvasLineTo(c, plotRight, plotBottom);
    PlatformCanvasLineTo(c, plotRight, plotTop);
    PlatformCanvasLineTo(c, plotLeft - 3, plotTop);

    SizeTable(c, &texts);
    AxisLabels(c, cw);

    // Each grid line reaches one pixel below the frame, a tick under its label.
    for (int32_t v = 1; v <= 9; v++) Line(c, plotLeft + gridStep * v, labelRow, plotLeft + gridStep * v, plotTop);

    CanvasObject* redPen = PlatformCanvasMakePen(c, red);
    PlatformCanvasSelect(c, redPen);
    Bars(c, precisionSp, spRows, spBarOffset, 41, red, width);
    CanvasObject* bluePen = PlatformCanvasMakePen(c, blue);
    PlatformCanvasSelect(c, bluePen);
    Bars(c, precisionDp, dpRows, dpBarOffset, 54, blue, width);

    Text(c, 15, buttonRowTop + 2 * h, texts.description1, black, white);
    Text(c, 15, buttonRowTop + 3 * h, texts.description2, black, white);

    // Out of use first, then freed: the paint leaves no drawing object behind.
    PlatformCanvasSelect(c, oldPen);
    PlatformCanvasSelect(c, oldBrush);
    PlatformCanvasSelect(c, oldFont);
    PlatformCanvasRelease(c, whitePen);
    PlatformCanvasRelease(c, blackPen);
    PlatformCanvasRelease(c, redPen);
    PlatformCanvasRelease(c, bluePen);
    PlatformCanvasRelease(c, whiteBrush);
    PlatformCanvasRelease(c, titleFont);
    PlatformCanvasRelease(c, bodyFont);
}
