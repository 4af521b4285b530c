// platform/headless/window_paint.cpp: the window's drawing surface (placeholder until the canvas exists).
#include "platform/headless/headless.h"

GraphCanvas* HeadlessWindowCanvas() { return nullptr; }
GraphCanvas* PlatformBeginWindowPaint() { return nullptr; }
void PlatformEndWindowPaint(GraphCanvas*) {}
