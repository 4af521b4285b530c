// graph/client_image.cpp: the client area's picture in an off-screen surface, for the image exports.
#include "graph/graph.h"

// The window as shown where there is one; otherwise the graph is painted
// afresh into an image of the client size, which also lets a pending
// repaint's result be what is saved.
GraphCanvas* PaintClientImage() {
    if (GraphCanvas* shown = PlatformCaptureClient()) return shown;
    int32_t width, height;
    PlatformClientSize(&width, &height);
    GraphCanvas* image = PlatformCreateCanvas(width, height);
    PaintGraph(image, runSettings.sizeCount, runSettings.sizeCount);
    return image;
}
