// graph/redraw_graph.cpp: the idle window title and a paint on the window's own surface.
#include "graph/graph.h"

void RedrawGraph() {
    PlatformSetWindowTitle(" Zyntrel Benchmark  ");
    GraphCanvas* surface = PlatformBeginWindowPaint();
    if (!surface) return;  // no window to paint yet
    PaintGraph(surface, runSettings.sizeCount, runSettings.sizeCount);
    PlatformEndWindowPaint(surface);
}
