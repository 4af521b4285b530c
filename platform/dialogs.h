// platform/dialogs.h: modal dialogs from templates and their controls (qt/).
#pragma once

#include <cstddef>
#include <cstdint>

// Control kinds of a dialog template.
enum DialogControlKind : int32_t {
    controlText,           // static text, left-aligned
    controlCentredText,    // static text centred in its box
    controlIcon,           // the icon of the window class, at its box's top left
    controlEdit,           // bordered edit field, scrolls horizontally
    controlDigitsEdit,     // the same, digits only, text right-aligned
    controlDropList,       // drop-down list, no typing; its height includes the open list
    controlButton,         // push button
    controlDefaultButton,  // push button that Enter presses
};
// Positions and sizes in dialog units: a horizontal unit is a quarter of the
// dialog font's average character width, a vertical unit an eighth of its
// character height.
struct DialogControl {
    int32_t number;
    int32_t kind;
    const char* text;
    int16_t x, y, width, height;
};
struct DialogTemplate {
    const char* name;
    const char* caption;
    int16_t x, y, width, height;  // the frame's client area, relative to the main window
    const char* fontFace;         // "System" for the system font
    int32_t fontPoints;           // 0 with the system font
    const DialogControl* controls;
    int32_t controlCount;
};

// An open dialog.
struct PlatformDialog;
// The messages a dialog procedure receives: the initialisation before the
// dialog shows, and commands (param as for windowCommand) from its buttons
// and lists. Escape and the close box send the command idCancel; Enter sends
// the default button's number, or idOk where the template has none.
enum DialogMessage : int32_t {
    dialogInit = 1,
    dialogCommand = 2,
};
// Notification code of a drop-down list whose selection changed.
inline constexpr int32_t notifySelectionChanged = 1;
// Returns 1 when it handled the message, 0 when not.
using DialogProcedure = int32_t (*)(PlatformDialog* dialog, int32_t message, int64_t param);

// Runs a modal dialog owned by the main window until its procedure ends it;
// returns the result given to PlatformEndDialog, -1 when it could not be made.
int32_t PlatformDialogBox(const DialogTemplate* dialogTemplate, DialogProcedure procedure);
void PlatformEndDialog(PlatformDialog* dialog, int32_t result);

// Controls by number. A text read is cut to size - 1 characters and ends in
// NUL. A number is read as an unsigned decimal: 0 when the text is empty, is
// not a number, or is too large for 32 bits.
void PlatformSetControlText(PlatformDialog* dialog, int32_t number, const char* text);
void PlatformGetControlText(PlatformDialog* dialog, int32_t number, char* out, size_t size);
void PlatformSetControlNumber(PlatformDialog* dialog, int32_t number, uint32_t value);
uint32_t PlatformGetControlNumber(PlatformDialog* dialog, int32_t number);
// Drop-down lists: items are added at the end; -1 selects nothing, and is
// the selection of a list without one.
void PlatformListAdd(PlatformDialog* dialog, int32_t number, const char* text);
void PlatformListSelect(PlatformDialog* dialog, int32_t number, int32_t index);
int32_t PlatformListSelection(PlatformDialog* dialog, int32_t number);
