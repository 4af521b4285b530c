// app/batch/main.cpp: zyntrel-batch, the benchmark of the desktop programs without a display.
#include <QGuiApplication>

#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "graph/graph.h"
#include "platform/headless/headless.h"
#include "results/results.h"

namespace {

// The one message the batch program posts to its main window.
constexpr int32_t runCommand = 1;

struct BatchRun {
    BatchOptions options;
    bool started = false;
    int logResult = -1;  // -1: no entry attempted (cancelled), 0: failed, 1: written
};
BatchRun batch;

int32_t SizeIndexOf(int k) {
    int32_t index = 0;
    while ((1 << index) < k) index++;
    return index;
}

// The Run command with the options as the Parameters dialog would set them.
void WindowProcedure(int32_t message, int64_t) {
    if (message != runCommand) return;
    runSettings.passes = batch.options.passes;
    runSettings.minSizeIndex = SizeIndexOf(batch.options.minK);
    runSettings.maxSizeIndex = SizeIndexOf(batch.options.maxK);
    runSettings.maxSeconds = batch.options.seconds;
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", qPrintable(batch.options.logFile));
    batch.started = true;
    StartRun();
}

int WriteLogAndRemember() {
    batch.logResult = WriteLogEntry();
    return batch.logResult;
}

void PaintWindow() {
    GraphCanvas* canvas = PlatformBeginWindowPaint();
    if (canvas) PaintGraph(canvas, runSettings.sizeCount, runSettings.sizeCount);
    PlatformEndWindowPaint(canvas);
}

// The final graph as the window would show it at its initial size.
bool SaveImages() {
    bool saved = true;
    if (!batch.options.bmpFile.isEmpty()) {
        snprintf(runSettings.imageFileName, sizeof runSettings.imageFileName, "%s", qPrintable(batch.options.bmpFile));
        saved = SaveGraphBmp() == 1;
    }
    if (!batch.options.pngFile.isEmpty() && !SaveGraphPng(qPrintable(batch.options.pngFile))) {
        fprintf(stderr, "%s: Cannot write PNG file\n", qPrintable(batch.options.pngFile));
        saved = false;
    }
    return saved;
}

int Run() {
    QString governor = FrequencyGovernor();
    if (!governor.isEmpty() && governor != "performance")
        fprintf(stderr, "zyntrel-batch: warning: the processor frequency governor is \"%s\", not \"performance\"; "
                        "timings may vary\n", qPrintable(governor));

    programEdition = 3;
    runHooks.windowProcedure = WindowProcedure;
    runHooks.paintGraphNow = PaintWindow;
    runHooks.redrawGraph = RedrawGraph;
    runHooks.writeLogEntry = WriteLogAndRemember;
    runHooks.afterStep = ShowProgress;
    InstallTerminal(batch.options.longAnswer);
    HeadlessPostMessage(runCommand, 0);
    ProgramMain(1);
    RestoreTerminal();
    EndProgress();

    if (!batch.started) return exitNotLogged;  // start-up failed: nothing was run
    PrintMinimumTable();
    bool completed = batch.logResult >= 0;
    if (!batch.options.jsonFile.isEmpty() && !WriteJsonReport(batch.options.jsonFile, governor, completed)) {
        fprintf(stderr, "%s: Cannot write JSON file\n", qPrintable(batch.options.jsonFile));
        if (completed) return exitNotLogged;
    }
    bool imagesSaved = SaveImages();
    if (!completed) return exitCancelled;
    if (!imagesSaved) return exitNotLogged;
    return batch.logResult == 1 ? exitDone : exitNotLogged;
}

// Qt's note that it made up a runtime directory says nothing to a batch user.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("QStandardPaths: ")) return;
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // never a display: the canvas paints into an image
    qInstallMessageHandler(FilterQtMessages);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("zyntrel-batch");
    QCoreApplication::setApplicationVersion("3.00");

    QString reason;
    bool exitNow = false;
    if (!ParseBatchOptions(app.arguments(), &batch.options, &reason, &exitNow)) {
        fprintf(stderr, "zyntrel-batch: %s\n\n%s", qPrintable(reason), qPrintable(BatchUsage()));
        return exitUsage;
    }
    if (exitNow) return exitDone;
    return Run();
}
