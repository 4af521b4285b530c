// platform/qt/desktop.h: the desktop backend of the window services (Qt 6 Widgets), and its test hooks.
//
// A program links zyntrel_platform_desktop in place of zyntrel_platform_headless
// (its CMake property ZYNTREL_WINDOW_BACKEND names it) and makes its
// QApplication before the first platform call. Everything runs on the thread
// of the QApplication; no file of the backend starts a thread.
//
// Implemented features, by the file that has them:
//   main_window.cpp    window class, main window at (0, 0) with a client area of
//                      632 x 434 at start, titles, icon from SVG, menu bar with
//                      mnemonics, child push buttons, white and resizable
//   window_paint.cpp   the paint surface (a QImage canvas of the client size,
//                      in device pixels on a high-DPI screen), shown at once;
//                      paint requests as windowPaint; the capture of the client
//                      area at scale 1, buttons included
//   message_queue.cpp  the run loop's queue on Qt's event loop: look, dispatch
//                      one, block until one arrives; close as windowDestroy
//   esc_key.cpp        the Esc key state: presses seen on a second X11
//                      connection during a step, or Qt's key events without X11
//   message_box.cpp    QMessageBox, owned or not; scripted answers for tests
//   dialog_font.cpp    dialog fonts ("System", "Helv") and dialog units
//   dialog_box.cpp     modal dialogs from templates and their controls
//   field_number.cpp   the unsigned number of an edit field's text (plain
//                      code, which the fuzz target also reads fields with)
//   file_chooser.cpp   QFileDialog (Qt's own widgets) for open and save
//   modal_hook.cpp     the test hook every modal window of the backend calls,
//                      and the reset of every test hook
//   display_check.cpp  PlatformPrepareDisplay: a display that cannot be
//                      opened said in one line, Qt's and libwayland's words held
// The files share desktop_internal.h. Beside them, canvas.cpp and
// gui_application.cpp (qt_canvas.h) are the QImage canvas that this backend
// and the headless one both paint on.
//
// The functions below are for tests (QTest on the offscreen platform, the
// smoke test, the fuzz targets): a program needs none of them. Qt's classes
// are only named here; a test includes the Qt headers it uses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

class QAction;
class QDialog;
class QFont;
class QMainWindow;
class QPushButton;
class QWidget;

// ---- main_window.cpp -----------------------------------------------------------

// The main window, null before PlatformCreateMainWindow and after
// DesktopDestroyMainWindow. Its menu bar is menuBar(); key presses for
// mnemonics (Alt+O) go to it.
QMainWindow* DesktopMainWindow();
// The client area below the menu bar: the graph and the child buttons. Clicks
// at client pixels go here (QTest::mouseClick(DesktopClientArea(), ...)).
QWidget* DesktopClientArea();
// The child button or the menu item that sends `command`; null when none.
QPushButton* DesktopButton(int32_t command);
QAction* DesktopMenuAction(int32_t command);
// Deletes the main window without sending windowDestroy, empties the message
// queue and forgets the paint surface, so that a test can create a new one.
// The registered class stays.
void DesktopDestroyMainWindow();

// ---- message_queue.cpp -----------------------------------------------------------

// Messages waiting for PlatformDispatchMessage (a pending paint counts as one).
int32_t DesktopQueuedMessages();
// Queues a message for the main window's procedure, or the quit message, as
// the window's own events do.
void DesktopPostMessage(int32_t message, int64_t param);
void DesktopPostQuit();
// Called by PlatformWaitMessage each time the program is about to block (the
// run loop is idle), before it blocks; a hook that queues something (clicks
// a button, posts a message) keeps it from blocking. A test scripts a whole
// session this way: click Run when first idle, look at the log when idle
// again, then click Exit. An empty function removes the hook.
void DesktopSetIdleHook(std::function<void()> hook);

// ---- esc_key.cpp -------------------------------------------------------------------

// Where Esc presses come from: the X11 key presses delivered to the main
// window, read on a connection of the backend's own at every reading (so a
// press during a step is seen although no event is dispatched), or, where
// there is no X11 connection (Wayland, the offscreen platform), the Esc key
// events that the main window receives between two steps.
enum DesktopEscSource : int32_t {
    escFromX11 = 0,
    escFromKeyEvents = 1,
};
DesktopEscSource DesktopEscSourceInUse();
// One Esc press counted as if the source had seen it now: during a step it
// cancels the run at the end of the step; while idle it is dropped like a
// real one. Safe to call from any thread.
void DesktopPressEsc();

// ---- modal_hook.cpp ------------------------------------------------------------------

// Called once for every modal window the backend opens (a dialog from a
// template, a message box, a file chooser), just after it has been shown and
// from inside its own event loop, with that window: the hook may look at it,
// drive it with QTest, or answer it. Scripted message boxes and choosers
// (below) show no window and do not call it. An empty function removes it.
void DesktopSetModalHook(std::function<void(QWidget* modal)> hook);

// ---- message_box.cpp -----------------------------------------------------------------

struct DesktopMessageBox {
    std::string text;
    std::string caption;
    uint32_t style;
    int32_t owned;
    int32_t answer;  // idOk, idCancel, idYes or idNo
};
// Answers for the next message boxes, in order: each is returned at once and
// no box is shown. Once they are used up, boxes are shown and wait for a
// person, or for the modal hook.
void DesktopScriptAnswers(std::vector<int32_t> answers);
// Every box since the last reset, scripted or shown, oldest first.
const std::vector<DesktopMessageBox>& DesktopMessageBoxes();
void DesktopResetMessageBoxes();

// ---- dialog_font.cpp -------------------------------------------------------------------

// The font a template's controls are drawn in, and its dialog base units in
// pixels: a horizontal dialog unit is baseX / 4 pixels, a vertical one
// baseY / 8.
QFont DesktopDialogFont(const DialogTemplate* dialogTemplate);
void DesktopDialogBaseUnits(const DialogTemplate* dialogTemplate, int32_t* baseX, int32_t* baseY);

// ---- dialog_box.cpp ----------------------------------------------------------------------

// The innermost dialog open in PlatformDialogBox, null when none.
PlatformDialog* DesktopOpenDialog();
QDialog* DesktopDialogWidget(PlatformDialog* dialog);
// The widget of the control with that number (the first one, for a number
// several static texts share): a QLabel, QLineEdit, QComboBox or QPushButton.
QWidget* DesktopDialogControl(PlatformDialog* dialog, int32_t number);

// ---- field_number.cpp ------------------------------------------------------------------------

// The number PlatformGetControlNumber reads from a field's text (its UTF-8
// bytes): decimal digits, blanks around them allowed; 0 when the text is
// empty, is not a number or is above 4,294,967,295. The Parameters dialog
// reads the seconds field as this number taken as a signed 32-bit one.
uint32_t DesktopFieldNumber(const char* text, size_t length);

// ---- file_chooser.cpp ------------------------------------------------------------------------

// What a chooser was asked for.
struct DesktopChooserRequest {
    int32_t mode;  // chooseOpen or chooseSave
    std::string filterDescription;
    std::string filterPattern;
    std::string startFolder;
    std::string offeredName;  // the path buffer's text on entry
};
// Answers for the next choosers, in order, each given without showing one: a
// path is taken as if a person had typed it and pressed Open or Save (its
// length is checked and an open makes its folder current, as for a real
// choice); std::nullopt cancels. Once used up, choosers are shown.
void DesktopScriptChoices(std::vector<std::optional<std::string>> choices);
// Every chooser since the last reset, scripted or shown, oldest first.
const std::vector<DesktopChooserRequest>& DesktopChooserRequests();
void DesktopResetChoosers();

// ---- modal_hook.cpp: all of them -----------------------------------------------------------------

// Empties every script and record and removes the idle and modal hooks.
void DesktopResetTestHooks();
