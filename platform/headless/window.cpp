// platform/headless/window.cpp: the main window and its message queue without a display.
#include <deque>

#include "platform/headless/headless.h"

namespace {

// Keeps one in-memory window and a first-in, first-out message queue in a single static state, so
// that a message loop can run without a display. Registering stores a procedure, creating copies
// it into the window and calls it with windowCreate, and dispatching hands it the queued messages.
// Registering therefore has to come before creating. Waiting on an empty queue posts a quit, so a
// loop ends instead of blocking.
struct QueuedMessage {
    int32_t message;
    int64_t param;
    bool quit;
};

struct HeadlessState {
    HeadlessWindow window{0, 0, "", 632, 434, nullptr};
    WindowProcedure procedure = nullptr;  // of the registered class
    bool failCreation = false;
    std::deque<QueuedMessage> queue;
};
HeadlessState hs;

}  // namespace

const HeadlessWindow& HeadlessMainWindow() { return hs.window; }

void HeadlessSetClientSize(int32_t width, int32_t height) {
    hs.window.clientWidth = width;
    hs.window.clientHeight = height;
}

void HeadlessFailWindowCreation() { hs.failCreation = true; }

void HeadlessPostMessage(int32_t message, int64_t param) { hs.queue.push_back({message, param, false}); }

void HeadlessPostQuit() { hs.queue.push_back({0, 0, true}); }

void HeadlessResetWindow() { hs = HeadlessState{}; }

// A null class is one without a procedure: nothing receives the messages.
int PlatformRegisterWindowClass(const WindowClass* windowClass) {
    hs.procedure = windowClass ? windowClass->procedure : nullptr;
    return 1;
}

int PlatformCreateMainWindow(const char* title, int32_t, int32_t, int32_t, int32_t) {
    // The failure is used up by one attempt: the flag is cleared here, so the next creation
    // succeeds.
    if (hs.failCreation) {
        hs.failCreation = false;
        return 0;
    }
    hs.window.created = 1;
    hs.window.title = title;
    hs.window.procedure = hs.procedure;
    if (hs.window.procedure) hs.window.procedure(windowCreate, 0);
    return 1;
}

// Without a display there are no child windows to make.
int PlatformCreateButton(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }

void PlatformShowMainWindow(int32_t) { hs.window.shown = 1; }

void PlatformSetWindowTitle(const char* title) { hs.window.title = title; }

void PlatformClientSize(int32_t* width, int32_t* height) {
    *width = hs.window.clientWidth;
    *height = hs.window.clientHeight;
}

// Looks without removing: a quit stays at the front until it is dispatched.
MessageWaiting PlatformPeekMessage() {
    if (hs.queue.empty()) return messageNone;
    return hs.queue.front().quit ? messageQuit : messageOther;
}

void PlatformDispatchMessage() {
    if (hs.queue.empty()) return;
    // Copied and popped before the call, since the procedure may itself post messages or reset the
    // queue.
    QueuedMessage m = hs.queue.front();
    hs.queue.pop_front();
    if (!m.quit && hs.window.procedure) hs.window.procedure(m.message, m.param);
}

void PlatformWaitMessage() {
    if (hs.queue.empty()) HeadlessPostQuit();
}
