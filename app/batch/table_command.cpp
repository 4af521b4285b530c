// app/batch/table_command.cpp: zyntrel-batch table, one row per logged run of every log given.
#include <QLocale>

#include <algorithm>
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "results/results.h"

namespace {

const char* const precisionKeys[2] = {"sp", "dp"};

// One entry as the reader left it in the records.
struct TableRow {
    QString file;
    int entry = 0;
    QString version, start, system, processor;
    qint64 memoryKB = 0;
    int passes = 0;
    double minimum[2][sizeCountMax] = {};  // ms per K, 0.0 where not measured
    QString note;
};

struct TableState {
    const BatchOptions* options = nullptr;
    QString file;  // the log being read, as the command line names it
    QList<TableRow> rows;
    bool allOpened = true;
};
TableState tc;

QString Trimmed(const char* text) { return QString::fromLatin1(text).trimmed(); }

// The sizes of the entry's range that have no time in a precision: cut off by
// the end of the file, or skipped at the time-limit question.
QString MissingSizes(const TableRow& row) {
    QStringList missing;
    for (int p = 0; p < 2; p++) {
        QStringList sizes;
        for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex; i++)
            if (row.minimum[p][i] <= 0.0) sizes << QString("%1K").arg(runSettings.sizeK[i]);
        if (!sizes.isEmpty()) missing << QString(precisionKeys[p]).toUpper() + " " + sizes.join(' ');
    }
    return missing.isEmpty() ? QString() : "no time for " + missing.join(", ");
}

void TakeEntry(int32_t header, int32_t readable) {
    TableRow row;
    row.file = tc.file;
    row.entry = header;
    row.version = Trimmed(resultsTable.versionText);
    if (row.version.startsWith("Version ")) row.version.remove(0, 8);
    row.start = Trimmed(resultsTable.dateTimeText);
    row.system = Trimmed(systemSummary.windowsText);
    row.processor = Trimmed(systemSummary.cpuText);
    row.memoryKB = systemSummary.memoryKB;
    if (readable) {
        row.passes = runSettings.passes;
        for (int32_t i = 0; i < runSettings.sizeCount; i++) {
            row.minimum[0][i] = SizeMinimum(resultsTable.sp, i);
            row.minimum[1][i] = SizeMinimum(resultsTable.dp, i);
        }
        row.note = MissingSizes(row);
    } else {
        row.note = "no readable table";
    }
    tc.rows << row;
    systemSummary.memoryKB = 0;  // a memory line without a size must not show the entry's before
}

void ReadLogs() {
    logEntryHook = TakeEntry;
    for (const QString& file : tc.options->tableFiles) {
        tc.file = file;
        systemSummary.memoryKB = 0;
        bool reached = ChooseLogFile(file);
        runState.compareMode = 0;
        int opened = reached && LoadGraphFromLog();
        ReturnToStartDirectory();
        if (opened && lastHeaderCount == 0) fprintf(stderr, "%s: No graph found\n", qPrintable(file));
        if (opened) continue;
        SayCannotOpenLog(file);
        tc.allOpened = false;
    }
    logEntryHook = nullptr;
}

QStringList HeaderFields() {
    QStringList fields{"file", "entry", "version", "start", "system", "processor", "memoryKB", "passes"};
    for (const char* key : precisionKeys)
        for (int32_t i = 0; i < runSettings.sizeCount; i++)
            fields << QString("%1%2K").arg(key).arg(runSettings.sizeK[i]);
    return fields << "note";
}

// The shortest text that reads back as the same double; empty for no value.
QString Number(double value) {
    return value > 0.0 ? QString::number(value, 'g', QLocale::FloatingPointShortest) : QString();
}

// The row's fields in the header's order; `texts` guards the free texts (a
// CSV's, for spreadsheets) and leaves numbers as they are.
QStringList RowFields(const TableRow& row, QString (*texts)(const QString&)) {
    QStringList fields{texts(row.file),      QString::number(row.entry),
                       texts(row.version),   texts(row.start),
                       texts(row.system),    texts(row.processor),
                       row.memoryKB > 0 ? QString::number(row.memoryKB) : QString(),
                       row.passes > 0 ? QString::number(row.passes) : QString()};
    for (int p = 0; p < 2; p++)
        for (int32_t i = 0; i < runSettings.sizeCount; i++) fields << Number(row.minimum[p][i]);
    return fields << row.note;
}

// On stdout every text of a log is shown, never obeyed by the terminal.
QString Shown(const QString& text) { return VisibleText(text); }

// Columns as wide as their widest cell: the texts (file, version, start,
// system, processor) to the left, the numbers to the right, the note last.
void PrintTable(const QList<QStringList>& lines) {
    static const QList<qsizetype> textColumns = {0, 2, 3, 4, 5};
    QList<qsizetype> widths(lines.first().size(), 0);
    for (const QStringList& line : lines)
        for (qsizetype c = 0; c < line.size(); c++) widths[c] = std::max(widths[c], line[c].size());
    for (const QStringList& line : lines) {
        QString text;
        for (qsizetype c = 0; c < line.size(); c++) {
            if (c > 0) text += "  ";
            text += textColumns.contains(c) ? line[c].leftJustified(widths[c]) : line[c].rightJustified(widths[c]);
        }
        while (text.endsWith(' ')) text.chop(1);
        printf("%s\n", qPrintable(text));
    }
    FlushStandardOutput();
}

bool WriteCsv(const QString& path) {
    QByteArray bytes = CsvRecord(HeaderFields());
    for (const TableRow& row : tc.rows) bytes += CsvRecord(RowFields(row, CsvText));
    bool written = WriteWhole(path, bytes);
    if (!written) SayFileFailure(path, "Cannot write CSV file");
    return written;
}

}  // namespace

int TableCommand(const BatchOptions& options) {
    tc.options = &options;
    EndAtInterrupt();
    // Every "another graph?" is Yes; the reader's outcomes are said here, per file.
    AnswerMessageBoxes(LongAnswer::ok, [] { return true; });
    prepareRuns = 0;  // no run follows: no clock probe, no page touching
    if (!RunSession(ReadLogs, nullptr)) return exitNotLogged;  // nothing is painted
    QList<QStringList> lines{HeaderFields()};
    for (const TableRow& row : tc.rows) lines << RowFields(row, Shown);
    if (!OutputsToStandardOutput(options)) PrintTable(lines);
    bool written = options.csvFile.isEmpty() || WriteCsv(options.csvFile);
    // A log that cannot be opened, or no entry at all, fails the command; the
    // rows that were read are printed and written all the same.
    if (!tc.allOpened || tc.rows.isEmpty()) return exitNotLogged;
    return ExportStatus(written);
}
