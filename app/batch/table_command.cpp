// app/batch/table_command.cpp: zyntrel-batch table, one row per logged run of every log given.
#include <QLocale>
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/batch/batch.h"
#include "core/core.h"
#include "results/results.h"

namespace {

const char* const precisionKeys[2] = {"sp", "dp"};

// One entry's row, from its record. A table may have hundreds of thousands:
// the texts that entries share are kept once, and the fields are made as
// they are printed.
struct TableRow {
    int32_t log;  // index into the logs read
    int32_t entry;
    const char* version;  // the record's texts, kept (KeepText)
    const char* system;
    const char* processor;
    char start[sizeof(ResultRecord::startText)];
    int32_t memoryKB;
    int32_t passes;  // 0 for an entry without a readable table
    int32_t readable;
    uint32_t gaps;                    // EntryGaps
    double minimum[2][sizeCountMax];  // ms per K, 0.0 where not measured
};

struct TableState {
    std::vector<TableRow> rows;
    QStringList logs;  // each log read, as the command line names it
    KeptTexts texts;
};
TableState tc;

QString Trimmed(const char* text) { return QString::fromLatin1(text).trimmed(); }

void TakeEntry(const QString& file, const ResultRecord& record, int32_t headers) {
    if (tc.logs.isEmpty() || tc.logs.last() != file) {
        tc.logs << file;
        // Room for the log's rows at once, moved once for each doubling at most.
        const size_t wanted = tc.rows.size() + static_cast<size_t>(std::max(headers, 1));
        if (wanted > tc.rows.capacity()) tc.rows.reserve(std::max(wanted, 2 * tc.rows.capacity()));
    }
    TableRow row{};
    row.log = static_cast<int32_t>(tc.logs.size() - 1);
    row.entry = record.entryNumber;
    row.version = KeepText(&tc.texts, record.versionText);
    row.system = KeepText(&tc.texts, record.windowsText);
    row.processor = KeepText(&tc.texts, record.cpuText);
    memcpy(row.start, record.startText, sizeof row.start);
    row.start[sizeof row.start - 1] = '\0';
    row.memoryKB = record.memoryKB;
    row.readable = record.readable;
    row.gaps = EntryGaps(record);
    if (record.readable) {
        row.passes = record.passes;
        for (int32_t p = 0; p < 2; p++)
            for (int32_t i = 0; i < sizeCountMax; i++) row.minimum[p][i] = record.minimumMsPerK[p][i];
    }
    tc.rows.push_back(row);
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
    QString version = Trimmed(row.version);
    if (version.startsWith("Version ")) version.remove(0, 8);
    QStringList fields{texts(tc.logs[row.log]),
                       QString::number(row.entry),
                       texts(version),
                       texts(Trimmed(row.start)),
                       texts(Trimmed(row.system)),
                       texts(Trimmed(row.processor)),
                       row.memoryKB > 0 ? QString::number(row.memoryKB) : QString(),
                       row.passes > 0 ? QString::number(row.passes) : QString()};
    for (int p = 0; p < 2; p++)
        for (int32_t i = 0; i < sizeCountMax; i++) fields << Number(row.minimum[p][i]);
    return fields << EntryNote(row.readable, row.gaps);
}

// The header, then one line per row.
LineMaker Lines(QString (*texts)(const QString&)) {
    return [texts](qsizetype k) {
        return k == 0 ? HeaderFields() : RowFields(tc.rows[static_cast<size_t>(k - 1)], texts);
    };
}

}  // namespace

int TableCommand(const BatchOptions& options) {
    StartLogCommand();
    const bool allOpened = ReadEveryEntry(options.inputLogs, TakeEntry);
    const qsizetype lines = static_cast<qsizetype>(tc.rows.size()) + 1;
    // On stdout every text of a log is shown, never obeyed by the terminal.
    if (!OutputsToStandardOutput(options)) PrintColumns(lines, Lines(VisibleText), {0, 2, 3, 4, 5});
    bool written = true;
    if (!options.csvFile.isEmpty()) written = WriteCsvFile(options.csvFile, lines, Lines(CsvText));
    // A log that cannot be opened, or no entry at all, fails the command; the
    // rows that were read are printed and written all the same.
    if (!allOpened || tc.rows.empty()) return exitNotLogged;
    return ExportStatus(written);
}
