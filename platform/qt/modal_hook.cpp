// platform/qt/modal_hook.cpp: the test hook that every modal window of the backend calls once it runs.
//
// Implemented features:
//   - the hook is called from inside the modal window's own event loop, just
//     after the window has been shown, so it can drive the window as a person
//     would (QTest key presses and clicks) or answer it
#include <QMetaObject>
#include <QPointer>

#include <functional>

#include "platform/qt/desktop.h"
#include "platform/qt/desktop_internal.h"

namespace {

struct ModalHookState {
    std::function<void(QWidget*)> hook;
};
ModalHookState mh;

}  // namespace

void DesktopSetModalHook(std::function<void(QWidget* modal)> hook) { mh.hook = std::move(hook); }

void DesktopResetModalHook() { mh.hook = nullptr; }

// Queued on the modal window itself: it runs once exec() has shown it and
// turns its event loop, and not at all if the window is gone by then.
void DesktopCallModalHookSoon(QWidget* modal) {
    if (!mh.hook) return;
    QPointer<QWidget> guarded(modal);
    QMetaObject::invokeMethod(
        modal,
        [guarded] {
            // A copy: the hook may set another one while it runs.
            std::function<void(QWidget*)> hook = mh.hook;
            if (guarded && hook) hook(guarded.data());
        },
        Qt::QueuedConnection);
}

void DesktopResetTestHooks() {
    DesktopResetModalHook();
    DesktopResetQueueHooks();
    DesktopResetMessageBoxes();
    DesktopResetChoosers();
}
