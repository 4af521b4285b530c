// platform/window.h: the main window, its messages, message boxes and the Esc key state
// (headless/ without a display, qt/ on a desktop).
#pragma once

#include <cstddef>
#include <cstdint>

// Message box styles and answers, as the Windows values.
enum : uint32_t {
    mbOk = 0x0,
    mbOkCancel = 0x1,
    mbYesNo = 0x4,
    mbIconQuestion = 0x20,
    mbIconWarning = 0x30,
    mbIconInformation = 0x40,
};
enum : int32_t {
    idOk = 1,
    idCancel = 2,
    idYes = 6,
    idNo = 7,
};
// Shows a modal message box and returns the button pressed. owned is 1 when
// the main window owns the box (modal to it, centred over it).
int32_t PlatformMessageBox(const char* text, const char* caption, uint32_t style, int32_t owned);

// The messages a window procedure receives. A command's param carries the
// command number in its low 16 bits and a notification code above them.
enum WindowMessage : int32_t {
    windowCommand = 1,  // a menu item, a child button, or a program's own command
    windowCreate = 2,   // the window exists: the procedure adds its child buttons
    windowDestroy = 3,  // the window is closing
    windowPaint = 4,    // the client area needs painting, on PlatformBeginWindowPaint's surface
};
inline int32_t CommandNumber(int64_t param) { return static_cast<int32_t>(param & 0xFFFF); }
inline int32_t NotificationCode(int64_t param) { return static_cast<int32_t>((param >> 16) & 0xFFFF); }
inline int64_t CommandParam(int32_t number, int32_t notification) {
    return static_cast<int64_t>(notification & 0xFFFF) << 16 | (number & 0xFFFF);
}
using WindowProcedure = void (*)(int32_t message, int64_t param);

// A menu bar: pop-ups of items; item texts mark their mnemonic with '&'. An
// item's command reaches the window procedure as a windowCommand message.
struct MenuItem {
    const char* text;
    int32_t command;
};
struct MenuPopup {
    const char* text;
    const MenuItem* items;
    int32_t itemCount;
};
struct MenuTemplate {
    const char* name;
    const MenuPopup* popups;
    int32_t popupCount;
};

// An icon drawn as an SVG document.
struct IconResource {
    const char* name;
    const char* svg;
    size_t svgBytes;
};

// What every main window of the class shares. icon and menu may be null (the
// platform's default icon, no menu bar); the white background and the whole
// repaint on resizing are the class's fixed style.
struct WindowClass {
    const char* className;
    WindowProcedure procedure;
    const IconResource* icon;
    const MenuTemplate* menu;
};
// Both return 1 on success, 0 on failure. Creation makes a window of the
// class registered last, with its outer frame at (x, y) and width x height,
// and sends it windowCreate before returning.
int PlatformRegisterWindowClass(const WindowClass* windowClass);
int PlatformCreateMainWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height);
void PlatformShowMainWindow(int32_t showMode);
void PlatformSetWindowTitle(const char* title);
void PlatformClientSize(int32_t* width, int32_t* height);
// A push button child of the main window, visible, at client pixels;
// pressing it sends windowCommand with `command`. 1 when made, 0 otherwise.
int PlatformCreateButton(const char* text, int32_t command, int32_t left, int32_t top, int32_t width, int32_t height);

// The queue operations of the run loop.
enum MessageWaiting : int32_t {
    messageNone = 0,
    messageOther = 1,
    messageQuit = 2,
};
MessageWaiting PlatformPeekMessage();  // looks without removing
void PlatformDispatchMessage();        // takes one message and dispatches it
void PlatformWaitMessage();            // blocks until a message arrives

// The asynchronous Esc key state: two readings differ when the key went down
// or up in between, while the main window had the keyboard focus.
int16_t PlatformEscKeyState();
