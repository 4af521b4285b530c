// app/batch/log_entries.cpp: every entry of many logs read in turn, as table and fleet read them.
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "results/results.h"

namespace {

struct EveryEntryState {
    const QStringList* files = nullptr;
    EntryTaker take = nullptr;
    QString file;  // the log being read, as the command line names it
    bool allOpened = true;
};
EveryEntryState ee;

void TakeEntry(int32_t header, int32_t readable) {
    ee.take(ee.file, header, readable);
    systemSummary.memoryKB = 0;  // a memory line without a size must not show the entry's before
}

void ReadLogs() {
    logEntryHook = TakeEntry;
    for (const QString& file : *ee.files) {
        ee.file = file;
        systemSummary.memoryKB = 0;
        bool reached = ChooseLogFile(file);
        runState.compareMode = 0;
        int opened = reached && LoadGraphFromLog();
        ReturnToStartDirectory();
        if (opened && lastHeaderCount == 0)
            fprintf(stderr, "%s: No graph found\n", VisibleText(file.toUtf8()).constData());
        if (opened) continue;
        SayCannotOpenLog(file);
        ee.allOpened = false;
    }
    logEntryHook = nullptr;
}

}  // namespace

bool ReadEveryEntry(const QStringList& files, EntryTaker take, bool* allOpened) {
    ee.files = &files;
    ee.take = take;
    ee.allOpened = true;
    EndAtInterrupt();
    // Every "another graph?" is Yes; the reader's outcomes are said here, per file.
    AnswerMessageBoxes(LongAnswer::ok, [] { return true; });
    prepareRuns = 0;                               // no run follows: no clock probe, no page touching
    bool started = RunSession(ReadLogs, nullptr);  // nothing is painted
    *allOpened = ee.allOpened;
    return started;
}

QString EntryNote(int32_t readable) {
    if (!readable) return "no readable table";
    static const char* const names[2] = {"SP", "DP"};
    QStringList missing;
    for (int p = 0; p < 2; p++) {
        QStringList sizes;
        for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex; i++)
            if (SizeMinimum(p == 0 ? resultsTable.sp : resultsTable.dp, i) <= 0.0)
                sizes << QString("%1K").arg(runSettings.sizeK[i]);
        if (!sizes.isEmpty()) missing << QString(names[p]) + " " + sizes.join(' ');
    }
    return missing.isEmpty() ? QString() : "no time for " + missing.join(", ");
}
