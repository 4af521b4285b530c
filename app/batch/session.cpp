// app/batch/session.cpp: the desktop program's start-up and loop, on the headless platform.
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "graph/graph.h"
#include "platform/headless/headless.h"

namespace {

// The one message a session posts to its main window: carry out the command.
void (*sessionCommand)() = nullptr;
bool commandCarriedOut = false;

void SessionWindowProcedure(int32_t message, int64_t) {
    if (message != windowCommand || !sessionCommand) return;
    commandCarriedOut = true;
    sessionCommand();
}

}  // namespace

void PaintWindow() {
    GraphCanvas* canvas = PlatformBeginWindowPaint();
    if (canvas) PaintGraph(canvas, runSettings.sizeCount, runSettings.sizeCount);
    PlatformEndWindowPaint(canvas);
}

bool RunSession(void (*command)(), void (*paintNow)()) {
    sessionCommand = command;
    static const WindowClass sessionClass{"Test", SessionWindowProcedure, nullptr, nullptr};
    runHooks.windowClass = &sessionClass;
    runHooks.paintGraphNow = paintNow;
    runHooks.redrawGraph = RedrawGraph;
    HeadlessPostMessage(windowCommand, 0);
    ProgramMain(1);  // the loop ends once the command's work is done and the queue is empty
    return commandCarriedOut;
}

bool SaveImages(const BatchOptions& options, const CacheReport* report) {
    bool saved = true;
    if (ExportWanted(options.bmpFile, &saved)) {
        snprintf(runSettings.imageFileName, sizeof runSettings.imageFileName, "%s", qPrintable(options.bmpFile));
        if (SaveGraphBmp() != 1) saved = false;
    }
    if (ExportWanted(options.pngFile, &saved) && !SaveGraphPng(qPrintable(options.pngFile))) {
        SayFileFailure(options.pngFile, "Cannot write PNG file");
        saved = false;
    }
    if (report && ExportWanted(options.plotFile, &saved) && !SavePlot(options.plotFile, *report)) saved = false;
    return saved;
}
