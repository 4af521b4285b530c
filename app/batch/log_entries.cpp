// app/batch/log_entries.cpp: every entry of many logs read in turn, as table and fleet read them.
#include <cstdio>

#include "app/batch/batch.h"
#include "results/results.h"

bool ReadEveryEntry(const QStringList& files, EntryTaker take) {
    bool allOpened = true;
    // Passes, range and time limit carry from entry to entry within a log,
    // as the desktop's Load pages through one; each log starts from what
    // start-up gives, as if it were the first loaded, so that no log's
    // entries depend on the logs named before it. A memory size never
    // carries: a memory line without one must not show the entry's before.
    LogSettings start = LogSettingsOfRecords();
    start.memoryKB = 0;
    for (const QString& file : files) {
        PlatformFileBytes log;
        if (!ReadCommandLineLog(file, &log)) {
            allOpened = false;
            continue;
        }
        const int32_t headers = CountLogHeaders(log.bytes, log.length);
        if (headers == 0) fprintf(stderr, "%s: No graph found\n", VisibleText(file.toUtf8()).constData());
        LogCursor cursor;
        OpenLogCursor(&cursor, log.bytes, log.length, &start);
        LogEntry entry;
        ResultRecord record;
        while (NextLogEntry(&cursor, &entry)) {
            RecordOfLogEntry(&record, &entry, -1);  // a log does not record its machine's caches
            take(file, record, headers);
            cursor.carried.memoryKB = 0;
        }
        PlatformFreeFileBytes(&log);
    }
    return allOpened;
}

uint32_t EntryGaps(const ResultRecord& record) {
    uint32_t gaps = 0;
    if (!record.readable) return gaps;
    for (int32_t p = 0; p < 2; p++)
        for (int32_t i = record.minSizeIndex; i <= record.maxSizeIndex; i++)
            if (record.minimumMsPerK[p][i] <= 0.0) gaps |= uint32_t{1} << (p * sizeCountMax + i);
    return gaps;
}

QString EntryNote(int32_t readable, uint32_t gaps) {
    if (!readable) return "no readable table";
    static const char* const names[2] = {"SP", "DP"};
    QStringList missing;
    for (int p = 0; p < 2; p++) {
        QStringList sizes;
        for (int32_t i = 0; i < sizeCountMax; i++)
            if (gaps & (uint32_t{1} << (p * sizeCountMax + i))) sizes << QString("%1K").arg(SizeKOf(i));
        if (!sizes.isEmpty()) missing << QString(names[p]) + " " + sizes.join(' ');
    }
    return missing.isEmpty() ? QString() : "no time for " + missing.join(", ");
}
