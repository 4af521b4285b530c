// app/batch/session.cpp: the desktop program's start-up and loop, on the headless platform.
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "graph/graph.h"
#include "platform/headless/headless.h"
#include "plots/plots.h"

namespace {

// The one message a session posts to its main window: carry out the command.
void (*sessionCommand)() = nullptr;
bool commandCarriedOut = false;

void SessionWindowProcedure(int32_t message, int64_t) {
    if (message != windowCommand || !sessionCommand) return;
    commandCarriedOut = true;
    sessionCommand();
}

// The plot's note: what the working set is, and whose caches its lines are.
QByteArray PlotNote(const ResultRecord& record) {
    const CacheAnalysis& analysis = record.analysis;
    QString note = "Working set: the bytes one timed transform touches. ";
    if (!analysis.cachesKnown)
        note += "No caches drawn: show --caches reads the entry against this machine's.";
    else if (analysis.levelCount == 0)
        note += QString("Processor %1 shows no data caches.").arg(record.cacheProcessor);
    else if (record.logged)
        note += QString("Caches of this machine (processor %1), which need not be the logged one's.")
                    .arg(record.cacheProcessor);
    else
        note += QString("Caches of processor %1.").arg(record.cacheProcessor);
    return note.toUtf8();
}

}  // namespace

void PaintWindow() {
    GraphCanvas* canvas = PlatformBeginWindowPaint();
    if (canvas) PaintGraph(canvas, runSettings.sizeCount, runSettings.sizeCount);
    PlatformEndWindowPaint(canvas);
}

bool RunSession(void (*command)()) {
    sessionCommand = command;
    static const WindowClass sessionClass{"Test", SessionWindowProcedure, nullptr, nullptr};
    runHooks.windowClass = &sessionClass;
    runHooks.paintGraphNow = PaintWindow;
    runHooks.redrawGraph = RedrawGraph;
    HeadlessPostMessage(windowCommand, 0);
    ProgramMain(1);  // the loop ends once the command's work is done and the queue is empty
    return commandCarriedOut;
}

bool SaveImages(const BatchOptions& options, const ResultRecord* record) {
    bool saved = true;
    // The graph on the window as the program leaves it; the BMP image takes its size from this paint.
    if (!options.bmpFile.isEmpty() || !options.pngFile.isEmpty()) PaintWindow();
    if (ExportWanted(options.bmpFile, &saved)) {
        snprintf(runSettings.imageFileName, sizeof runSettings.imageFileName, "%s", qPrintable(options.bmpFile));
        if (SaveGraphBmp() != 1) saved = false;
    }
    if (ExportWanted(options.pngFile, &saved) && !SaveGraphPng(qPrintable(options.pngFile))) {
        SayFileFailure(options.pngFile, "Cannot write PNG file");
        saved = false;
    }
    if (record && ExportWanted(options.plotFile, &saved)) {
        const QByteArray note = PlotNote(*record);
        // Under the plot, the entry's header and machine lines, as the graph shows them under its bars.
        const MflopsPlotInput input{&record->analysis,
                                    "MFLOPS of each FFT size against its working set",
                                    note.constData(),
                                    record->versionText,
                                    record->startText,
                                    {record->windowsText, record->cpuText, record->memoryText},
                                    record->probed ? &record->probeCurve : nullptr,
                                    &record->probeFindings};
        if (!WritePlot(options.plotFile, MflopsPlot(&input, PlotFormatOf(options.plotFile)))) saved = false;
    }
    return saved;
}
