// platform/qt/desktop_internal.h: what the files of the desktop backend share among themselves.
#pragma once

#include <QIcon>
#include <QWidget>

#include <cstdint>

#include "platform/platform.h"

// ---- main_window.cpp -----------------------------------------------------------

// The main window's procedure, null without a window or a class procedure.
WindowProcedure DesktopProcedure();
// The registered class's icon (null when it has none or it did not load).
QIcon DesktopClassIcon();

// ---- window_paint.cpp ------------------------------------------------------------

// The client area: shows the paint surface; every paint request that Qt makes
// of it (first show, resize, exposure) is queued as windowPaint.
class DesktopClientWidget : public QWidget {
public:
    explicit DesktopClientWidget(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
// Forgets the paint surface (the window that showed it is gone).
void DesktopForgetSurface();

// ---- message_queue.cpp -----------------------------------------------------------

// Queues a message for the main window's procedure.
void DesktopQueueMessage(int32_t message, int64_t param);
// Marks the client area as needing a paint; one paint is pending at most, and
// it is dispatched once no other message waits.
void DesktopQueuePaint();
// Takes the pending paint, if any: true when there was one.
bool DesktopTakePendingPaint();
void DesktopClearQueue();

// ---- esc_key.cpp -------------------------------------------------------------------

// Starts watching Esc presses delivered to the main window (created and with
// its native window), or stops (the window is going).
void DesktopWatchEsc(QWidget* mainWindow);
void DesktopStopWatchingEsc();
// Counts every press so far as seen and released: the run loop is idle.
void DesktopDropEscPresses();
// Held while a modal window of the backend is open: Esc presses made then are
// that window's business, wherever the server delivered them, and are dropped
// when it closes; those made before it opened still count.
class DesktopModalScope {
public:
    DesktopModalScope();
    ~DesktopModalScope();
    DesktopModalScope(const DesktopModalScope&) = delete;
    DesktopModalScope& operator=(const DesktopModalScope&) = delete;
};

// ---- modal_hook.cpp ------------------------------------------------------------------

// Has the test hook called with `modal` once its event loop runs; call it
// just before exec().
void DesktopCallModalHookSoon(QWidget* modal);

// ---- test hooks' resets, each in its own file ----------------------------------------
void DesktopResetQueueHooks();
void DesktopResetModalHook();
