// shell/shell.h: the desktop shell, what the programs may use.
//
// The main window's procedure and its commands, the Parameters, About and
// Help dialogs, the file choosers, and the resources the platform shows: the
// menu, the buttons, the dialog templates and the icon. The programs start
// here (ShellProgramMain); the platform's desktop backend runs the window.
//
// Contents, by the file that defines them:
//   resources.cpp          ShellCommand numbers, GenericMenu, mainButtons,
//                          GenericIcon, mainWindowClass
//   generic_icon.svg       the icon's picture; embed_icon.cmake makes it the
//                          generated generic_icon_svg.cpp at build time
//   dialog_templates.cpp   parametersTemplate ("DIALOG_21"), AboutBoxTemplate,
//                          HelpTemplate ("DIALOG_44")
//   main_window.cpp        MainWindowProc and its commands, PaintWindowNow
//   log_dialogue.cpp       LoadGraphFromLog: Load's entries, one by one
//   parameters_dialog.cpp  WriteReadGraph, UpdateCombos
//   about_dialog.cpp       AboutDlgProc
//   file_chooser.cpp       PickFileName, TakeChosenName
//   program.cpp            ShellProgramMain
#pragma once

#include <cstdint>

#include "platform/platform.h"

// ---- resources.cpp -----------------------------------------------------------

// Command numbers of the menu items and the buttons.
enum ShellCommand : int32_t {
    commandAbout = 1,
    commandHelp = 5,
    commandExit = 9,
    commandRun = 12,
    commandViewGraph = 14,
    commandParameters = 15,
    commandLoad = 17,
    commandSaveImage = 18,
    commandCompare = 19,
    commandScale = 20,
    commandSaveComparison = 21,
    commandExitButton = 2000,
    commandRunButton = 2001,
    commandVariablesButton = 2002,
};

// "GenericMenu": the pop-ups "  &Options" and "  &Help", eleven items.
extern const MenuTemplate GenericMenu;

// The child buttons along the bottom of the client area, in creation order;
// client pixels, the strip the painter leaves white for them.
struct ShellButton {
    const char* text;
    int32_t command;
    int32_t left, top, width, height;
};
inline constexpr int32_t mainButtonCount = 3;
extern const ShellButton mainButtons[mainButtonCount];

// "GenericIcon": a small red and blue bar graph, as SVG.
extern const IconResource GenericIcon;

// The main window's class "Test", with MainWindowProc, the icon and the menu.
extern const WindowClass mainWindowClass;

// ---- dialog_templates.cpp ----------------------------------------------------

// Control numbers of "DIALOG_21"; its Cancel button is idCancel.
enum ParametersControl : int32_t {
    controlPassesField = 1700,
    controlLogNameField = 1701,
    controlParametersOk = 1702,
    controlScaleList = 1705,
    controlSecondsField = 1707,
    controlSmallestList = 1708,
    controlLargestList = 1709,
};

extern const DialogTemplate parametersTemplate;  // "DIALOG_21"
// "AboutBox" and "DIALOG_44" with the texts of the edition running
// (programEdition): the version line of About, the banner of Help.
const DialogTemplate* AboutBoxTemplate();
const DialogTemplate* HelpTemplate();

// ---- main_window.cpp ---------------------------------------------------------

// The main window's procedure: the buttons at creation, stopRequested at
// destruction, the graph at every paint, and the commands of the menu and the
// buttons.
void MainWindowProc(int32_t message, int64_t param);
// Paints the graph on the main window's surface at once.
void PaintWindowNow();

// ---- log_dialogue.cpp --------------------------------------------------------

// Loads an entry of the log fileChoice.chosenName (relative to the current
// directory, where the open chooser left it) into the shared records,
// painting each one and asking whether to page on; returns 0 when the file
// cannot be opened or read (a folder, more than logBytesLimit), otherwise 1.
int LoadGraphFromLog();

// ---- parameters_dialog.cpp ---------------------------------------------------

// The Parameters dialog's procedure: 1 when it handled the message.
int32_t WriteReadGraph(PlatformDialog* dialog, int32_t message, int64_t param);
// Commits the size range (the smallest wins when they cross) and the scale,
// and selects the matching items of the three lists; returns 1.
int32_t UpdateCombos(PlatformDialog* dialog, int32_t smallest, int32_t largest);

// ---- about_dialog.cpp --------------------------------------------------------

// The procedure of the About and Help dialogs: only OK (command 1) ends them.
int32_t AboutDlgProc(PlatformDialog* dialog, int32_t message, int64_t param);

// ---- file_chooser.cpp --------------------------------------------------------

// The open chooser for a text log (chooseOpen) or the save chooser for the
// image (chooseSave, offering imageFileName and leaving the choice in it);
// both start in startDirectory and leave the choice in fileChoice.chosenPath.
// Nonzero when a file was chosen; 0 when cancelled, failed, or the path was
// too long for its buffer (said in a message box; nothing is chosen).
int32_t PickFileName(int32_t mode);
// fileChoice.chosenName = the last component of fileChoice.chosenPath.
void TakeChosenName();

// ---- program.cpp -------------------------------------------------------------

// The desktop program of an edition (3 or 2): the shell's procedures in the
// run hooks, then start-up, the run loop and the end. Returns the exit code.
// The caller has made the QApplication and, in edition 3, installed the SIMD
// kernels.
int ShellProgramMain(int32_t edition);
