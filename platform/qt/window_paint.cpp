// platform/qt/window_paint.cpp: the main window's paint surface, shown at once, and the capture of its client area.
//
// Implemented features:
//   - one QImage canvas of the client size, kept across paints as a window
//     keeps what it shows; a new client size or screen scale brings a new,
//     white one. On a high-DPI screen it is of the device size with the
//     client widget's device pixel ratio, so the graph is painted sharp
//   - the end of a paint puts the surface on the screen before returning, so
//     that a measurement step, which runs with no event loop, is seen at once
//   - every paint request of Qt's (first show, resize, exposure) reaches the
//     procedure as windowPaint; the request is queued, and meanwhile the
//     widget shows the surface as it is, white where it does not reach; a
//     child button repainting itself is no request
//   - the capture: the surface's scale-1 twin with the child buttons rendered
//     over it, in an image of the client size at scale 1: the saved image
//     keeps its size in client pixels and the exact colours, whatever the
//     screen's scale (Qt 6.4's style draws a button's panel from a picture
//     cached at the screen's scale, so at scale 2 its rounded corners come
//     out a shade different)
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "platform/qt/desktop.h"
#include "platform/qt/desktop_internal.h"
#include "platform/qt/qt_canvas.h"

namespace {

struct PaintState {
    GraphCanvas* surface = nullptr;
    // Set while the backend itself has the client widget painted (the end of
    // a paint): that paint answers no request.
    bool showingSurface = false;
};
PaintState ps;

// Qt buffers its requests to the X server until its event loop runs again;
// a step paints with no event loop running, so the image goes out now.
void FlushToScreen() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) xcb_flush(x11->connection());
}

}  // namespace

DesktopClientWidget::DesktopClientWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

// A child button that repaints itself has its background drawn here first:
// that alone is no request to paint the graph again.
void DesktopClientWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (ps.surface) painter.drawImage(0, 0, QtCanvasImage(ps.surface));
    if (ps.showingSurface) return;
    QRegion outsideButtons = event->region();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) outsideButtons -= child->geometry();
    if (!outsideButtons.isEmpty()) DesktopQueuePaint();
}

void DesktopForgetSurface() {
    PlatformDestroyCanvas(ps.surface);
    ps.surface = nullptr;
}

GraphCanvas* PlatformBeginWindowPaint() {
    QWidget* client = DesktopClientArea();
    if (!client) return nullptr;
    int32_t width = -1, height = -1;
    double scale = client->devicePixelRatioF();
    if (ps.surface) PlatformCanvasSize(ps.surface, &width, &height);
    if (width == client->width() && height == client->height() && QtCanvasScale(ps.surface) == scale) {
        QtCanvasRestoreDefaults(ps.surface);
        return ps.surface;
    }
    PlatformDestroyCanvas(ps.surface);
    ps.surface = QtCreateScaledCanvas(client->width(), client->height(), scale);
    return ps.surface;
}

void PlatformEndWindowPaint(GraphCanvas*) {
    QWidget* client = DesktopClientArea();
    if (!client) return;
    ps.showingSurface = true;
    client->repaint();
    ps.showingSurface = false;
    FlushToScreen();
}

// A paint still pending is done first, so that the image holds the whole
// graph as the records give it. The picture is the surface's at scale 1 with
// the children drawn over it, whatever the screen's scale.
GraphCanvas* PlatformCaptureClient() {
    QWidget* client = DesktopClientArea();
    if (!client || !client->isVisible()) return nullptr;
    if (DesktopTakePendingPaint())
        if (WindowProcedure procedure = DesktopProcedure()) procedure(windowPaint, 0);
    QImage image(client->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (ps.surface) painter.drawImage(0, 0, QtCanvasScaleOneImage(ps.surface));
    for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) child->render(&painter, child->pos(), QRegion(), QWidget::RenderFlags());
    painter.end();
    return QtCanvasFromImage(image);
}
