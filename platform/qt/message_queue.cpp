// platform/qt/message_queue.cpp: the run loop's message queue on Qt's event loop.
//
// Implemented features:
//   - Qt's events (input, paint requests, window close) become messages for
//     the main window's procedure: menu items and buttons windowCommand,
//     paint requests windowPaint, closing windowDestroy
//   - looking at the queue first serves every event Qt has waiting, so that
//     between two measurement steps all input and paint requests are handled
//   - one paint pending at most, dispatched once no other message waits
//   - blocking when idle: Qt's event loop sleeps until an event arrives
//   - the quit message, posted by the application's Quit event
// Modal dialogs, message boxes and choosers run their own Qt event loops
// inside one dispatch; the messages they cause wait here until it returns.
#include <QCoreApplication>
#include <QEvent>

#include <deque>
#include <functional>

#include "platform/qt/desktop.h"
#include "platform/qt/desktop_internal.h"

namespace {

struct QueuedMessage {
    int32_t message;
    int64_t param;
    bool quit;
};

struct QueueState {
    std::deque<QueuedMessage> messages;
    bool paintPending = false;
    std::function<void()> idleHook;
};
QueueState qs;

bool Waiting() { return !qs.messages.empty() || qs.paintPending; }

// The application's Quit event (a session ending, QCoreApplication::quit)
// becomes the quit message.
class QuitWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            DesktopPostQuit();
            return true;
        }
        return false;
    }
};

void WatchQuit() {
    static QuitWatcher* watcher = nullptr;
    if (watcher || !QCoreApplication::instance()) return;
    watcher = new QuitWatcher;
    QCoreApplication::instance()->installEventFilter(watcher);
}

}  // namespace

void DesktopQueueMessage(int32_t message, int64_t param) { qs.messages.push_back({message, param, false}); }

void DesktopQueuePaint() { qs.paintPending = true; }

bool DesktopTakePendingPaint() {
    bool pending = qs.paintPending;
    qs.paintPending = false;
    return pending;
}

void DesktopClearQueue() {
    qs.messages.clear();
    qs.paintPending = false;
}

int32_t DesktopQueuedMessages() { return static_cast<int32_t>(qs.messages.size()) + (qs.paintPending ? 1 : 0); }

void DesktopPostMessage(int32_t message, int64_t param) { DesktopQueueMessage(message, param); }

void DesktopPostQuit() { qs.messages.push_back({0, 0, true}); }

void DesktopSetIdleHook(std::function<void()> hook) { qs.idleHook = std::move(hook); }

void DesktopResetQueueHooks() { qs.idleHook = nullptr; }

MessageWaiting PlatformPeekMessage() {
    WatchQuit();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!qs.messages.empty() && qs.messages.front().quit) return messageQuit;
    return Waiting() ? messageOther : messageNone;
}

void PlatformDispatchMessage() {
    WindowProcedure procedure = DesktopProcedure();
    if (!qs.messages.empty()) {
        QueuedMessage m = qs.messages.front();
        qs.messages.pop_front();
        if (!m.quit && procedure) procedure(m.message, m.param);
    } else if (DesktopTakePendingPaint() && procedure) {
        procedure(windowPaint, 0);
    }
}

// Esc presses made while idle are dropped, so that they do not cancel the
// next run; so are those made while this waits.
void PlatformWaitMessage() {
    WatchQuit();
    DesktopDropEscPresses();
    if (qs.idleHook) qs.idleHook();
    // Objects whose deletion Qt deferred go now: no event loop of Qt's own
    // ever returns to the level where it would delete them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (!Waiting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    DesktopDropEscPresses();
}
