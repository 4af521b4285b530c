// app/batch/log_commands.cpp: zyntrel-batch show and compare, logged runs brought back.
//
// Without a display nobody sees the entries paged over: while the reader
// pages, a paint only computes its figures (the comparison copies MinTimes),
// and the entry shown or compared is painted once at the end.
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "graph/graph.h"
#include "results/results.h"

namespace {

struct LogCommandState {
    const BatchOptions* options = nullptr;
    int wanted = 0;         // the entry the reader pages to; 0: the first that loads
    bool allLoaded = true;  // every file opened and its wanted entry loaded
};
LogCommandState lc;

// The reader asks after each entry it loaded whether to page on: yes until
// the wanted entry is on the screen.
bool PageOn() { return lc.wanted > 0 && lastLoadedEntry < lc.wanted; }

// Whether the entry on the screen is the one asked for; otherwise one line
// on stderr that names the file of the command line and the entry. Entries
// are numbered by their header lines, so a header without a readable table
// keeps its number.
bool ReportLoad(const LogEntryChoice& choice, int opened) {
    QByteArray fileName = choice.file.toLocal8Bit();
    const char* file = fileName.constData();
    if (!opened) {
        SayCannotOpenLog(choice.file);
        return false;
    }
    if (choice.entry == 0) {
        // The first entry that loads; say so when it is not the first header.
        if (lastLoadedEntry == 2)
            fprintf(stderr, "%s: Entry 1 has no readable table; entry 2 shown\n", file);
        else if (lastLoadedEntry > 2)
            fprintf(stderr, "%s: Entries 1 to %d have no readable table; entry %d shown\n", file, lastLoadedEntry - 1,
                    lastLoadedEntry);
        if (lastLoadedEntry > 0) return true;
        if (lastHeaderCount == 0)
            fprintf(stderr, "%s: No graph found\n", file);
        else
            fprintf(stderr, "%s: No entry has a readable table\n", file);
        return false;
    }
    if (lastLoadedEntry == choice.entry) return true;
    // The reader pages on until the wanted header; one it passed, or the
    // last one it met, had no table.
    if (choice.entry <= lastHeaderCount)
        fprintf(stderr, "%s: Entry %d has no readable table\n", file, choice.entry);
    else
        fprintf(stderr, "%s: Entry %d not found (the log has %d)\n", file, choice.entry, lastHeaderCount);
    return false;
}

// Loads the entry `choice` names, as the Load command does.
void LoadEntry(const LogEntryChoice& choice) {
    lc.wanted = choice.entry;
    bool reached = ChooseLogFile(choice.file);
    runState.compareMode = 0;
    int opened = reached && LoadGraphFromLog();
    ReturnToStartDirectory();
    if (!ReportLoad(choice, opened))
        lc.allLoaded = false;
    else
        WarnIfPartial(choice);
}

void ShowEntry() {
    LoadEntry(lc.options->logA);
    PaintWindow();
}

void CompareEntries() {
    runState.compareMode = 0;
    ClearCompareSets();
    LoadEntry(lc.options->logA);
    CaptureSetA();
    LoadEntry(lc.options->logB);
    CaptureSetB();
    ReturnToStartDirectory();
    PaintWindow();
}

// Start-up as the desktop's, without the preparations for measuring (the
// clock probe, the workspace's pages): the processor line shown is the
// logged one, and no run follows.
bool RunLogSession(const BatchOptions& options, void (*command)()) {
    lc.options = &options;
    EndAtInterrupt();
    AnswerMessageBoxes(LongAnswer::ok, PageOn);
    prepareRuns = 0;
    return RunSession(command, PrepareGraph);
}

}  // namespace

int ShowCommand(const BatchOptions& options) {
    if (!RunLogSession(options, ShowEntry) || !lc.allLoaded) return exitNotLogged;
    // A log does not record its machine's caches: this machine's only when asked.
    const CacheReport report = MachineCacheReport(options.caches);
    if (!OutputsToStandardOutput(options)) {
        PrintMinimumTable(options.mflops);
        if (options.caches) PrintCacheBlock(report);
    }
    bool exported = true;
    JsonSource json;
    json.logged = true;
    json.completed = lastLoadedCutFrom < 0;
    json.logFile = options.logA.file;
    json.report = &report;
    if (!options.jsonFile.isEmpty() && !WriteJsonReport(options.jsonFile, json)) {
        SayFileFailure(options.jsonFile, "Cannot write JSON file");
        exported = false;
    }
    if (!SaveImages(options, &report)) exported = false;
    return ExportStatus(exported);
}

int CompareCommand(const BatchOptions& options) {
    if (!RunLogSession(options, CompareEntries) || !lc.allLoaded) return exitNotLogged;
    PrintRatioTable();
    bool exported = !options.report || WriteComparisonFile();
    if (!SaveImages(options)) exported = false;
    return ExportStatus(exported);
}
