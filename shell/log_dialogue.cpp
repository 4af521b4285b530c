// shell/log_dialogue.cpp: Load's dialogue: the entries of a chosen log shown one by one, paging on while asked to.
//
// The reader's N is the number of header lines in the file and k the number
// of headers met so far, abandoned ones included; each entry met goes into
// the records (an abandoned one with its tables clear and its labels set),
// and only a readable one is painted and asked about.
#include <cstdio>

#include "core/core.h"
#include "results/results.h"
#include "shell/shell.h"

namespace {

enum LoadStatus { nothingLoaded = 0, loadDone = 1, anotherAsked = 2 };

void LoadWarning(const char* text) {
    char caption[300];
    snprintf(caption, sizeof caption, " Loading graph from file %s", fileChoice.chosenName);
    PlatformMessageBox(text, caption, mbIconWarning | mbOk, 0);
}

int PageThrough(const char* bytes, size_t length) {
    // The counting pass gives the N of "graph k of N".
    const int32_t total = CountLogHeaders(bytes, length);
    const LogSettings start = LogSettingsOfRecords();
    LogCursor cursor;
    OpenLogCursor(&cursor, bytes, length, &start);
    int status = nothingLoaded;
    LogEntry entry;
    while (NextLogEntry(&cursor, &entry)) {
        PutLogEntry(&entry);
        if (!entry.readable) continue;  // its header and cleared tables are in the records, unpainted
        if (runHooks.paintGraphNow) runHooks.paintGraphNow();
        status = loadDone;
        if (entry.number >= total) break;
        char question[320];
        snprintf(question, sizeof question, " Loaded graph %d of %d from file %s", entry.number, total,
                 fileChoice.chosenName);
        if (PlatformMessageBox("Search for another graph?", question, mbYesNo | mbIconQuestion, 1) != idYes) break;
        status = anotherAsked;
    }
    if (status == nothingLoaded) LoadWarning("No graph found");
    if (status == anotherAsked) LoadWarning("No more graphs found");
    return 1;
}

}  // namespace

int LoadGraphFromLog() {
    PlatformFileBytes log;
    int32_t read = ReadLogFile(fileChoice.chosenName, &log);
    if (read == fileTooLarge) {
        LoadWarning(logTooLargeText);
        return 0;
    }
    if (read != fileDone) {
        PlatformMessageBox("Cannot open graph log file", runSettings.logFileName, mbIconWarning | mbOk, 0);
        return 0;
    }
    int result = PageThrough(log.bytes, log.length);
    PlatformFreeFileBytes(&log);
    return result;
}
