// graph/png_export.cpp: the client area's picture as a full-colour PNG file.
#include "graph/graph.h"

int SaveGraphPng(const char* path) {
    GraphCanvas* image = PaintClientImage();
    int written = PlatformCanvasSavePng(image, path);
    PlatformDestroyCanvas(image);
    return written;
}
