// app/batch/table_command.cpp: zyntrel-batch table, one row per logged run of every log given.
#include <QLocale>

#include "app/batch/batch.h"
#include "core/core.h"
#include "results/results.h"

namespace {

const char* const precisionKeys[2] = {"sp", "dp"};

// One entry's row, from its record.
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
    QList<TableRow> rows;
};
TableState tc;

QString Trimmed(const char* text) { return QString::fromLatin1(text).trimmed(); }

void TakeEntry(const QString& file, const ResultRecord& record, int32_t) {
    TableRow row;
    row.file = file;
    row.entry = record.entryNumber;
    row.version = Trimmed(record.versionText);
    if (row.version.startsWith("Version ")) row.version.remove(0, 8);
    row.start = Trimmed(record.startText);
    row.system = Trimmed(record.windowsText);
    row.processor = Trimmed(record.cpuText);
    row.memoryKB = record.memoryKB;
    if (record.readable) {
        row.passes = record.passes;
        for (int32_t p = 0; p < 2; p++)
            for (int32_t i = 0; i < sizeCountMax; i++) row.minimum[p][i] = record.minimumMsPerK[p][i];
    }
    row.note = EntryNote(record);
    tc.rows << row;
}

QStringList HeaderFields() {
    QStringList fields{"file", "entry", "version", "start", "system", "processor", "memoryKB", "passes"};
    for (const char* key : precisionKeys)
        for (int32_t i = 0; i < sizeCountMax; i++) fields << QString("%1%2K").arg(key).arg(SizeKOf(i));
    return fields << "note";
}

// The shortest text that reads back as the same double; empty for no value.
QString Number(double value) {
    return value > 0.0 ? QString::number(value, 'g', QLocale::FloatingPointShortest) : QString();
}

// The row's fields in the header's order; `texts` guards the free texts (a
// CSV's, for spreadsheets) and leaves numbers as they are.
QStringList RowFields(const TableRow& row, QString (*texts)(const QString&)) {
    QStringList fields{texts(row.file),
                       QString::number(row.entry),
                       texts(row.version),
                       texts(row.start),
                       texts(row.system),
                       texts(row.processor),
                       row.memoryKB > 0 ? QString::number(row.memoryKB) : QString(),
                       row.passes > 0 ? QString::number(row.passes) : QString()};
    for (int p = 0; p < 2; p++)
        for (int32_t i = 0; i < sizeCountMax; i++) fields << Number(row.minimum[p][i]);
    return fields << row.note;
}

}  // namespace

int TableCommand(const BatchOptions& options) {
    StartLogCommand();
    const bool allOpened = ReadEveryEntry(options.inputLogs, TakeEntry);
    QList<QStringList> lines{HeaderFields()};
    // On stdout every text of a log is shown, never obeyed by the terminal.
    for (const TableRow& row : tc.rows) lines << RowFields(row, VisibleText);
    if (!OutputsToStandardOutput(options)) PrintColumns(lines, {0, 2, 3, 4, 5});
    bool written = true;
    if (!options.csvFile.isEmpty()) {
        QList<QStringList> records{HeaderFields()};
        for (const TableRow& row : tc.rows) records << RowFields(row, CsvText);
        written = WriteCsvFile(options.csvFile, records);
    }
    // A log that cannot be opened, or no entry at all, fails the command; the
    // rows that were read are printed and written all the same.
    if (!allOpened || tc.rows.isEmpty()) return exitNotLogged;
    return ExportStatus(written);
}
