// platform/headless/window_paint.cpp: the window's drawing surface, an image of its client size kept across paints.
#include "platform/headless/headless.h"
#include "platform/qt/qt_canvas.h"

// Like a window, the surface keeps what the latest paint left on it; a new
// client size brings a new, white one.
static GraphCanvas* windowCanvas = nullptr;

GraphCanvas* HeadlessWindowCanvas() { return windowCanvas; }

GraphCanvas* PlatformBeginWindowPaint() {
    const HeadlessWindow& window = HeadlessMainWindow();
    int32_t width = -1, height = -1;
    if (windowCanvas) PlatformCanvasSize(windowCanvas, &width, &height);
    if (width == window.clientWidth && height == window.clientHeight) {
        QtCanvasRestoreDefaults(windowCanvas);
        return windowCanvas;
    }
    PlatformDestroyCanvas(windowCanvas);
    windowCanvas = PlatformCreateCanvas(window.clientWidth, window.clientHeight);
    return windowCanvas;
}

void PlatformEndWindowPaint(GraphCanvas*) {}

// Nothing is shown on a screen: callers paint the client area themselves.
GraphCanvas* PlatformCaptureClient() { return nullptr; }
