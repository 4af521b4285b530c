// platform/qt/esc_key.cpp: the asynchronous Esc key state of the main window.
//
// Implemented features:
//   - on X11, a connection of the backend's own that selects the key presses
//     of the main window's X window; every reading of the state first asks
//     the server a question and reads what came before the answer, so a
//     press made at any moment of a measurement step is counted, released or
//     not, although no event is dispatched during the step
//   - without X11 (Wayland, the offscreen platform), the Esc key events Qt
//     delivers to the main window, which arrive between two steps
//   - the state word of a key that goes down at a press and comes up at the
//     first reading that finds it down, so two readings around a press
//     differ, and a press between two steps shows in the next step's pair
//   - presses made while the run loop is idle, or while a modal window of
//     the backend is open, are dropped
//   - a test hook that counts a press as if the source had seen it
// Key presses reach the main window only while it has the keyboard focus:
// presses in a dialog, a message box, a chooser or an open menu do not count.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/qt/desktop.h"
#include "platform/qt/desktop_internal.h"

namespace {

constexpr uint32_t escapeKeysym = 0xFF1B;  // XK_Escape

struct EscState {
    DesktopEscSource source = escFromKeyEvents;
    xcb_connection_t* connection = nullptr;
    std::vector<xcb_keycode_t> escKeycodes;
    QWidget* window = nullptr;
    std::atomic<int32_t> presses{0};  // counted so far; the test hook may add from any thread
    int32_t released = 0;             // of those, how many have come up again
    bool downAtLastReading = false;
    int32_t modalDepth = 0;  // modal windows open, one inside another
    int32_t pressesBeforeModal = 0;
};
EscState es;

// Qt's Esc key events of the main window, counted where X11 is not watched.
// A key event goes to the focus widget and, while no widget takes it, on up
// to the window: it is counted when it reaches the window, so once.
class EscKeyFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && es.source == escFromKeyEvents && es.window && watched == es.window &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            es.presses.fetch_add(1);
        return false;
    }
};

std::vector<xcb_keycode_t> EscKeycodes(xcb_connection_t* connection) {
    std::vector<xcb_keycode_t> codes;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    uint8_t first = setup->min_keycode;
    uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* mapping =
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
    if (!mapping) return codes;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; code++)
        for (int column = 0; column < perCode; column++)
            if (syms[code * perCode + column] == escapeKeysym) {
                codes.push_back(static_cast<xcb_keycode_t>(first + code));
                break;
            }
    free(mapping);
    return codes;
}

void CloseConnection() {
    if (es.connection) xcb_disconnect(es.connection);
    es.connection = nullptr;
}

// The display Qt uses is the one DISPLAY names (Qt takes it from there too,
// unless told otherwise on its command line).
bool WatchX11(QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    es.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(es.connection)) {
        CloseConnection();
        return false;
    }
    es.escKeycodes = EscKeycodes(es.connection);
    uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
    xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(
        es.connection, static_cast<xcb_window_t>(window->winId()), XCB_CW_EVENT_MASK, &mask);
    xcb_generic_error_t* error = xcb_request_check(es.connection, cookie);
    if (error || es.escKeycodes.empty()) {
        free(error);
        CloseConnection();
        return false;
    }
    return true;
}

// Everything the server sent before it answers a question has arrived once
// the answer has: the presses made up to this moment are all counted.
void ReadX11Presses() {
    if (!es.connection) return;
    free(xcb_get_input_focus_reply(es.connection, xcb_get_input_focus(es.connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(es.connection)) {
        if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
            auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            for (xcb_keycode_t code : es.escKeycodes)
                if (press->detail == code) es.presses.fetch_add(1);
        }
        free(event);
    }
}

}  // namespace

DesktopEscSource DesktopEscSourceInUse() { return es.source; }

void DesktopPressEsc() { es.presses.fetch_add(1); }

void DesktopWatchEsc(QWidget* mainWindow) {
    DesktopStopWatchingEsc();
    es.window = mainWindow;
    es.source = WatchX11(mainWindow) ? escFromX11 : escFromKeyEvents;
    static EscKeyFilter* filter = nullptr;
    if (!filter) {
        filter = new EscKeyFilter;
        QCoreApplication::instance()->installEventFilter(filter);
    }
    DesktopDropEscPresses();
}

void DesktopStopWatchingEsc() {
    CloseConnection();
    es.window = nullptr;
    es.source = escFromKeyEvents;
}

void DesktopDropEscPresses() {
    ReadX11Presses();
    es.released = es.presses.load();
    es.downAtLastReading = false;
}

DesktopModalScope::DesktopModalScope() {
    if (es.modalDepth++ > 0) return;
    ReadX11Presses();
    es.pressesBeforeModal = es.presses.load();
}

DesktopModalScope::~DesktopModalScope() {
    if (--es.modalDepth > 0) return;
    ReadX11Presses();
    es.presses.store(es.pressesBeforeModal);
}

int16_t PlatformEscKeyState() {
    ReadX11Presses();
    int32_t presses = es.presses.load();
    if (es.downAtLastReading) es.released = presses;
    es.downAtLastReading = presses > es.released;
    return static_cast<int16_t>(presses + es.released);
}
