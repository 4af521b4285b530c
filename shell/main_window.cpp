// shell/main_window.cpp: the main window's procedure, and the commands of its menu and buttons.
//
// A command never measures: Run leaves the records as the run loop expects
// them, and the loop does the work between messages. The dialogs, message
// boxes and file choosers are modal, so no step runs while one is open.
#include <cstring>

#include "core/core.h"
#include "graph/graph.h"
#include "results/results.h"
#include "shell/shell.h"

namespace {

// RedrawGraph gives the idle title; while a run goes on, the window keeps
// saying so.
void Redraw() {
    RedrawGraph();
    if (runState.phase > 0) PlatformSetWindowTitle(" Zyntrel Benchmark  **** RUNNING ****");
}

// Passes, time limit and size range may have changed while a run is paused:
// the rest of the run keeps within the workspace and the range.
void SettingsChanged() { KeepRunInWorkspace(); }

// The log reader opens the choice by its own name in the folder the open
// chooser left current; afterwards the start directory is current again.
void LoadChosenLog() {
    TakeChosenName();
    LoadGraphFromLog();
    ReturnToStartDirectory();
    SettingsChanged();
}

void Parameters() {
    PlatformDialogBox(&parametersTemplate, WriteReadGraph);
    SettingsChanged();
    Redraw();
}

void Load() {
    runState.compareMode = 0;
    if (!PickFileName(chooseOpen)) return;
    LoadChosenLog();
}

// The chooser leaves its choice in imageFileName; the next save offers the
// default name again.
void SaveImage() {
    char kept[sizeof runSettings.imageFileName];
    memcpy(kept, runSettings.imageFileName, sizeof kept);
    if (PickFileName(chooseSave)) {
        SaveGraphBmp();
        ReturnToStartDirectory();
    }
    memcpy(runSettings.imageFileName, kept, sizeof kept);
}

// A cancelled first choice still offers the second: set A then stays cleared.
void Compare() {
    runState.compareMode = 0;
    ClearCompareSets();
    if (PickFileName(chooseOpen)) {
        LoadChosenLog();
        CaptureSetA();
    }
    if (PickFileName(chooseOpen)) {
        LoadChosenLog();
        CaptureSetB();
    }
}

void SaveComparison() {
    if (runState.compareMode)
        WriteComparisonFile();
    else
        PlatformMessageBox("Select results to compare via menu", "Not in compare mode", mbOk | mbIconWarning, 0);
}

void Command(int32_t number) {
    switch (number) {
        case commandAbout: PlatformDialogBox(AboutBoxTemplate(), AboutDlgProc); break;
        case commandHelp: PlatformDialogBox(HelpTemplate(), AboutDlgProc); break;
        case commandExit:
        case commandExitButton: runState.stopRequested = 1; break;
        case commandRun:
        case commandRunButton: StartRun(); break;  // a run under way starts again
        case commandViewGraph: Redraw(); break;
        case commandParameters:
        case commandScale:
        case commandVariablesButton: Parameters(); break;
        case commandLoad: Load(); break;
        case commandSaveImage: SaveImage(); break;
        case commandCompare: Compare(); break;
        case commandSaveComparison: SaveComparison(); break;
        default: break;
    }
}

}  // namespace

void PaintWindowNow() {
    GraphCanvas* surface = PlatformBeginWindowPaint();
    if (!surface) return;  // no window yet
    PaintGraph(surface, runSettings.sizeCount, runSettings.sizeCount);
    PlatformEndWindowPaint(surface);
}

void MainWindowProc(int32_t message, int64_t param) {
    switch (message) {
        case windowCreate:
            for (const ShellButton& b : mainButtons)
                PlatformCreateButton(b.text, b.command, b.left, b.top, b.width, b.height);
            break;
        case windowDestroy: runState.stopRequested = 1; break;
        case windowPaint: PaintWindowNow(); break;
        case windowCommand: Command(CommandNumber(param)); break;
        default: break;
    }
}
