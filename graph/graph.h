// graph/graph.h: graph display and image export, what the other folders may use.
//
// Contents, by the file that defines them:
//   prepare_graph.cpp  PlotValues, OverScale, GraphScale, PrepareGraph (fills MinTimes, a core record)
//   paint_graph.cpp    CanvasRect, PaintGraph
//   redraw_graph.cpp   RedrawGraph
//   client_image.cpp   PaintClientImage
//   bmp_export.cpp     SaveGraphBmp
//   png_export.cpp     SaveGraphPng
#pragma once

#include <cstdint>

#include "core/core.h"
#include "platform/platform.h"

// ---- prepare_graph.cpp -----------------------------------------------------

// First index of PlotValues, OverScale and MinTimes.
enum GraphPrecision : int32_t {
    precisionSp = 0,
    precisionDp = 1,
};
inline constexpr int32_t plotColumns = mostPasses;

// What every paint computes before it draws. PlotValues: each cell, lowered
// to a fixed graphScale; OverScale: 1 where a row had a cell lowered;
// MinTimes: minimum milliseconds of one FFT of each size of the run's range,
// 0.0 elsewhere (kept between paints: the comparison copies it); GraphScale:
// the maximum of the value axis.
extern double PlotValues[2][sizeCountMax][plotColumns];
extern int32_t OverScale[2][sizeCountMax];
extern double GraphScale;

void PrepareGraph();

// ---- paint_graph.cpp -------------------------------------------------------

// The client area of the latest paint: right is the client width lowered to
// a multiple of 4, bottom the client height. Every text is clipped to it and
// the image export takes its size from it.
extern PlatformRect CanvasRect;

// Draws the whole picture on a surface that the caller obtained and releases;
// spRows and dpRows rows of bars, counted from size index 0 (callers pass
// sizeCount for both).
void PaintGraph(GraphCanvas* surface, int32_t spRows, int32_t dpRows);

// ---- redraw_graph.cpp ------------------------------------------------------

// The idle window title and a paint on the window's own surface.
void RedrawGraph();

// ---- client_image.cpp ------------------------------------------------------

// The client area as the window shows it, in an off-screen surface that the
// caller destroys. Without a screen to copy, the graph painted into an image
// of the client size (the child buttons are not in it).
GraphCanvas* PaintClientImage();

// ---- bmp_export.cpp --------------------------------------------------------

// Saves the client area as a 4-bit BMP file named by imageFileName; 1 when
// written, 0 after a failure's message box.
int SaveGraphBmp();

// ---- png_export.cpp --------------------------------------------------------

// Saves the same picture as a full-colour PNG file, replacing a file of the
// name only once it is complete; 1 when written, 0 otherwise (no message).
int SaveGraphPng(const char* path);
