// app/batch/log_entries.cpp: every entry of many logs read in turn, as table and fleet read them.
#include <QFile>
#include <QHash>
#include <QPair>

#include <cstdio>

#include "app/batch/batch.h"
#include "platform/platform.h"
#include "results/results.h"

bool ReadEveryEntry(const QStringList& files, EntryTaker take, QList<LogRead>* reads) {
    QList<LogRead> own;
    if (!reads) reads = &own;
    reads->clear();
    bool allOpened = true;
    // Passes, range and time limit carry from entry to entry within a log,
    // as the desktop's Load pages through one; each log starts from what
    // start-up gives, as if it were the first loaded, so that no log's
    // entries depend on the logs named before it. A memory size never
    // carries: a memory line without one must not show the entry's before.
    LogSettings start = LogSettingsOfRecords();
    start.memoryKB = 0;
    QHash<QPair<quint64, quint64>, int> opened;  // the logs read so far, by device and inode
    for (const QString& file : files) {
        LogRead read;
        read.file = file;
        // Two names of one file (the same name twice, a link, ./ before it)
        // are one log: its entries counted twice would outvote the others.
        const bool known =
            !IsNotText(file) && PlatformFileIdentityOf(QFile::encodeName(file).constData(), &read.identity);
        const QPair<quint64, quint64> identity(read.identity.device, read.identity.inode);
        if (known) read.sameAs = opened.value(identity, -1);
        if (read.sameAs >= 0) {
            fprintf(stderr, "%s: the same file as %s, read once\n", VisibleText(file.toUtf8()).constData(),
                    VisibleText((*reads)[read.sameAs].file.toUtf8()).constData());
            reads->append(read);
            continue;
        }
        PlatformFileBytes log;
        if (!ReadCommandLineLog(file, &log)) {
            allOpened = false;
            reads->append(read);
            continue;
        }
        read.opened = true;
        if (known) opened.insert(identity, static_cast<int>(reads->size()));
        read.headers = CountLogHeaders(log.bytes, log.length);
        if (read.headers == 0) fprintf(stderr, "%s: No graph found\n", VisibleText(file.toUtf8()).constData());
        LogCursor cursor;
        OpenLogCursor(&cursor, log.bytes, log.length, &start);
        LogEntry entry;
        ResultRecord record;
        while (NextLogEntry(&cursor, &entry)) {
            RecordOfLogEntry(&record, &entry, -1);  // a log does not record its machine's caches
            if (record.readable) read.readable++;
            take(file, record, read.headers);
            cursor.carried.memoryKB = 0;
        }
        PlatformFreeFileBytes(&log);
        reads->append(read);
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
