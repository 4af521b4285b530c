// app/batch/log_commands.cpp: zyntrel-batch show and compare, logged runs brought back.
//
// The entry shown or compared is found as the desktop's Load would page to
// it, and goes into the records, where the comparison takes its sets and
// the graph's images are painted from; an entry shown is also one record,
// which its table, JSON document and plot format.
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "graph/graph.h"
#include "results/results.h"

int ShowCommand(const BatchOptions& options) {
    StartLogCommand();
    LogEntry entry;
    if (!LoadCommandLineEntry(options.logA, &entry)) return exitNotLogged;
    // A log does not record its machine's caches: this machine's only when
    // asked, by their nominal sizes or with --probe by the edges measured.
    const int cpu = options.caches ? ReportedProcessor() : -1;
    static ProbeReport probe;
    QByteArray absent = "--probe measures this machine's edges";
    RecordProbe measured{nullptr, absent.constData()};
    if (options.probe) {
        CollectSystemSummary();  // this machine's processor line, to tell the entry's from it
        measured = ProbeForRecord(cpu, &probe, &absent);
    }
    static ResultRecord record;
    RecordOfLogEntry(&record, &entry, cpu, &measured);
    if (options.probe) NoteThisProcessor(&record, systemSummary.cpuText);
    const QByteArray logFile = options.logA.file.toUtf8();
    record.logFile = logFile.constData();
    return ExportStatus(ExportResultSet(options, record, options.caches));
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
    PrintRatioTable(compareSet);
    bool exported = !options.report || WriteComparisonFile();
    if (!SaveImages(options)) exported = false;
    return ExportStatus(exported);
}
