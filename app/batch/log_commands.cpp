// app/batch/log_commands.cpp: zyntrel-batch show and compare, logged runs brought back.
//
// The entry shown or compared is found as the desktop's Load would page to
// it, and goes into the records, where the comparison takes its sets and
// the graph's images are painted from.
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "graph/graph.h"
#include "results/results.h"

namespace {

// The graph on the window, as the desktop would show it now: the BMP image
// takes its size from the latest paint.
void PaintFinalGraph(const BatchOptions& options) {
    if (!options.bmpFile.isEmpty() || !options.pngFile.isEmpty()) PaintWindow();
}

}  // namespace

int ShowCommand(const BatchOptions& options) {
    StartLogCommand();
    LogEntry entry;
    if (!LoadCommandLineEntry(options.logA, &entry)) return exitNotLogged;
    // A log does not record its machine's caches: this machine's only when asked.
    const CacheReport report = MachineCacheReport(options.caches);
    if (!OutputsToStandardOutput(options)) {
        PrintMinimumTable(options.mflops);
        if (options.caches) PrintCacheBlock(report);
    }
    bool exported = true;
    JsonSource json;
    json.logged = true;
    json.completed = entry.cutFrom < 0;
    json.logFile = options.logA.file;
    json.report = &report;
    if (!options.jsonFile.isEmpty() && !WriteJsonReport(options.jsonFile, json)) {
        SayFileFailure(options.jsonFile, "Cannot write JSON file");
        exported = false;
    }
    PaintFinalGraph(options);
    if (!SaveImages(options, &report)) exported = false;
    return ExportStatus(exported);
}

int CompareCommand(const BatchOptions& options) {
    StartLogCommand();
    RecordStartDirectory();  // where the report goes
    // Each set is taken right after its entry's paint figures (MinTimes).
    runState.compareMode = 0;
    ClearCompareSets();
    LogEntry entry;
    bool loaded = LoadCommandLineEntry(options.logA, &entry);
    PrepareGraph();
    CaptureSetA();
    if (!LoadCommandLineEntry(options.logB, &entry)) loaded = false;
    PrepareGraph();
    CaptureSetB();
    if (!loaded) return exitNotLogged;
    PrintRatioTable();
    bool exported = !options.report || WriteComparisonFile();
    PaintFinalGraph(options);
    if (!SaveImages(options)) exported = false;
    return ExportStatus(exported);
}
