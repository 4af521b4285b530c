// app/batch/log_input.cpp: a log of the command line read, the entry it names found, a failure or a partial entry said.
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/batch/batch.h"
#include "results/results.h"

namespace {

// The most bytes of a name in a folder.
constexpr qsizetype nameBytesMax = 255;

// Pages through the entries as the desktop's Load does for someone who
// answers Yes until the entry asked for is on the screen: up to the first
// readable entry from choice.entry on (any, for 0), or to the end. *met is
// the last entry met; returns the number of entries met.
int32_t PageToEntry(const LogEntryChoice& choice, const PlatformFileBytes& log, LogEntry* met) {
    const LogSettings start = LogSettingsOfRecords();
    LogCursor cursor;
    OpenLogCursor(&cursor, log.bytes, log.length, &start);
    while (NextLogEntry(&cursor, met))
        if (met->readable && met->number >= choice.entry) break;
    return cursor.headersMet;
}

// Whether `met` is the entry `choice` asks for; otherwise one line on stderr
// that names the file of the command line and the entry. Entries are
// numbered by their header lines, so a header without a readable table
// keeps its number.
bool IsTheEntryAskedFor(const LogEntryChoice& choice, const PlatformFileBytes& log, const LogEntry& met,
                        int32_t metCount) {
    QByteArray fileName = choice.file.toLocal8Bit();
    const char* file = fileName.constData();
    const int32_t shown = metCount > 0 && met.readable ? met.number : 0;
    if (choice.entry == 0) {
        // The first entry that loads; say so when it is not the first header.
        if (shown == 2)
            fprintf(stderr, "%s: Entry 1 has no readable table; entry 2 shown\n", file);
        else if (shown > 2)
            fprintf(stderr, "%s: Entries 1 to %d have no readable table; entry %d shown\n", file, shown - 1, shown);
        if (shown > 0) return true;
        if (metCount == 0)
            fprintf(stderr, "%s: No graph found\n", file);
        else
            fprintf(stderr, "%s: No entry has a readable table\n", file);
        return false;
    }
    if (shown == choice.entry) return true;
    const int32_t headers = CountLogHeaders(log.bytes, log.length);
    if (choice.entry <= headers)
        fprintf(stderr, "%s: Entry %d has no readable table\n", file, choice.entry);
    else
        fprintf(stderr, "%s: Entry %d not found (the log has %d)\n", file, choice.entry, headers);
    return false;
}

// One line on stderr when the entry lacks sizes because the log ended
// inside its table.
void WarnIfPartial(const LogEntryChoice& choice, const LogEntry& entry) {
    if (entry.cutFrom < 0) return;
    int32_t from = SizeKOf(entry.cutFrom);
    int32_t to = SizeKOf(entry.settings.maxSizeIndex);
    if (from == to)
        fprintf(stderr, "%s: Entry %d is partial: DP size %dK missing\n", qPrintable(choice.file), entry.number, from);
    else
        fprintf(stderr, "%s: Entry %d is partial: DP sizes %dK to %dK missing\n", qPrintable(choice.file), entry.number,
                from, to);
}

}  // namespace

bool ReadCommandLineLog(const QString& file, PlatformFileBytes* log) {
    *log = PlatformFileBytes{};
    if (IsNotText(file)) {
        SayFileFailure(ArgumentText(file), "Cannot open graph log file", "the name is not UTF-8 text");
        return false;
    }
    QByteArray path = QFile::encodeName(file);
    // A name longer than a folder holds is no file's; one that ends in a
    // slash is a folder's, and the system says what it names instead.
    const bool tooLong = path.size() - (path.lastIndexOf('/') + 1) > nameBytesMax;
    const int32_t read = tooLong ? fileCannotOpen : ReadLogFile(path.constData(), log);
    if (read == fileDone) return true;
    const QByteArray beyondLimit = QByteArray("larger than ") + QByteArray::number(logBytesLimit >> 20) + " MiB";
    SayFileFailure(file, "Cannot open graph log file",
                   tooLong                ? strerror(ENAMETOOLONG)
                   : read == fileTooLarge ? beyondLimit.constData()
                                          : nullptr);
    return false;
}

bool LoadCommandLineEntry(const LogEntryChoice& choice, LogEntry* entry) {
    PlatformFileBytes log;
    if (!ReadCommandLineLog(choice.file, &log)) return false;
    const int32_t met = PageToEntry(choice, log, entry);
    // The records as the paging leaves them: the next log read starts from its settings.
    if (met > 0) PutLogEntry(entry);
    const bool asked = IsTheEntryAskedFor(choice, log, *entry, met);
    PlatformFreeFileBytes(&log);
    if (asked) WarnIfPartial(choice, *entry);
    return asked;
}

void StartLogCommand() {
    EndAtInterrupt();
    AnswerMessageBoxes(LongAnswer::ok);
    InitRunSettings();  // the ladder and the scales, as start-up gives them; no run follows
}
