// app/batch/fleet_command.cpp: zyntrel-batch fleet, the entries of many machines against their peers.
//
// Every entry of every log is read as table reads them, grouped by
// processor and edition, and judged against its group's median by the
// analysis (JudgeFleet). Standard output gets the outliers, worst first,
// the groups, and one row per entry; --csv the rows, --json all of it,
// --plot the picture.
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <vector>

#include "app/batch/batch.h"
#include "core/core.h"
#include "plots/plots.h"
#include "results/results.h"

namespace {

const char* const precisionKeys[2] = {"sp", "dp"};
const char* const precisionNames[2] = {"SP", "DP"};

// The entries as read, in the order of the files and of their headers.
struct FleetState {
    std::vector<FleetEntry> entries;
    QStringList files;   // each entry's log, as the command line names it
    QList<int> numbers;  // its header's number in the log
    QStringList names;   // "LOG", or "LOG:N" where the log holds more than one entry
    QStringList notes;   // EntryNote
};
FleetState fc;

void TakeEntry(const QString& file, const ResultRecord& record, int32_t headers) {
    FleetEntry entry;
    FillFleetEntry(&entry, &record);
    fc.entries.push_back(entry);
    fc.files << file;
    fc.numbers << record.entryNumber;
    fc.names << (headers > 1 ? file + ":" + QString::number(record.entryNumber) : file);
    fc.notes << EntryNote(record);
}

// The room the analysis works in, and its findings.
struct Judged {
    std::vector<FleetGroup> groups;
    std::vector<FleetOutlier> outliers;
    std::vector<int32_t> order;
    std::vector<double> scratch;
    FleetReport report{};
};

void Judge(Judged* judged) {
    const size_t count = fc.entries.size();
    judged->groups.resize(count);
    judged->outliers.resize(static_cast<size_t>(FleetOutliersRoom(static_cast<int64_t>(count))));
    judged->order.resize(count);
    judged->scratch.resize(count);
    judged->report = FleetReport{
        fc.entries.data(),    static_cast<int32_t>(count), judged->groups.data(), 0, judged->outliers.data(), 0,
        judged->order.data(), judged->scratch.data()};
    JudgeFleet(&judged->report);
}

QString Hex(uint32_t code) { return QString("%1").arg(code, 8, 16, QChar('0')).toUpper(); }

QString Latin1(const char* text) { return QString::fromLatin1(text); }

// "CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, 2995 to 3006 MHz, version 3.00"
QString GroupText(const FleetGroup& group) {
    const FleetProcessor& p = group.processor;
    QString processor = Latin1(p.line);
    if (p.parsed) {
        QString mhz =
            p.mhz == group.mhzHighest ? QString::number(p.mhz) : QString("%1 to %2").arg(p.mhz).arg(group.mhzHighest);
        processor = QString("CPU %1, Features Code %2, Model Code %3, %4 MHz")
                        .arg(Latin1(p.vendor), Hex(p.featuresCode), Hex(p.modelCode), mhz);
    }
    return processor + ", version " + Latin1(group.edition);
}

bool JudgesAnySize(const FleetGroup& group) {
    for (int32_t precision = 0; precision < 2; precision++)
        for (int32_t i = 0; i < sizeCountMax; i++)
            if (GroupJudges(&group, precision, i)) return true;
    return false;
}

QString Ratio(double ratio) { return QString::number(ratio, 'f', 3); }

// ---- standard output ----------------------------------------------------------

// "node07-4711.txt: DP 1024K 1.31x the median of 12 entries with the same processor"
QString OutlierLine(const FleetReport& report, const FleetOutlier& outlier) {
    const FleetGroup& group = report.groups[report.entries[outlier.entry].group];
    // One pass over the place markers: a file's name may hold "%2" of its own.
    return QString("%1: %2 %3K %4x the median of %5 entries with the same processor")
        .arg(fc.names[outlier.entry], precisionNames[outlier.precision], QString::number(SizeKOf(outlier.sizeIndex)),
             QString::number(outlier.ratio, 'f', 2),
             QString::number(group.timed[outlier.precision][outlier.sizeIndex]));
}

QStringList RowHeader() { return {"file", "entry", "group", "worstRatio", "worstPrecision", "worstSizeK", "note"}; }

// The table's note of a damaged entry, and whether its group was too small.
QString Note(const FleetReport& report, int32_t e) {
    QStringList notes;
    if (!fc.notes[e].isEmpty()) notes << fc.notes[e];
    if (report.entries[e].group >= 0 && report.entries[e].worstPrecision < 0) notes << "group too small to judge";
    return notes.join("; ");
}

// An entry's row; `texts` guards the free texts as in table.
QStringList RowFields(const FleetReport& report, int32_t e, QString (*texts)(const QString&)) {
    const FleetEntry& entry = report.entries[e];
    const bool judged = entry.worstPrecision >= 0;
    return {texts(fc.files[e]),
            QString::number(fc.numbers[e]),
            entry.group >= 0 ? QString::number(entry.group + 1) : QString(),
            judged ? Ratio(entry.worstRatio) : QString(),
            judged ? QString(precisionKeys[entry.worstPrecision]) : QString(),
            judged ? QString::number(SizeKOf(entry.worstSizeIndex)) : QString(),
            texts(Note(report, e))};
}

void PrintReport(const FleetReport& report) {
    for (int32_t k = 0; k < report.outlierCount; k++)
        printf("%s\n", VisibleText(OutlierLine(report, report.outliers[k]).toUtf8()).constData());
    if (report.outlierCount == 0) {
        bool anyJudged = false;
        for (int32_t g = 0; g < report.groupCount; g++) anyJudged = anyJudged || JudgesAnySize(report.groups[g]);
        if (anyJudged)
            printf("No outliers: no entry is %d%% or more slower than its group's median beyond its noise.\n",
                   PercentOf(fleetSlowerMinimum));
        else
            printf("No outliers judged: no group has the %d entries with a time at one size that a median needs.\n",
                   fleetGroupMinimum);
    }
    printf("\n");
    for (int32_t g = 0; g < report.groupCount; g++) {
        const FleetGroup& group = report.groups[g];
        QString line = QString("group %1: %2 entr%3, %4")
                           .arg(g + 1)
                           .arg(group.entryCount)
                           .arg(group.entryCount == 1 ? "y" : "ies", GroupText(group));
        if (!JudgesAnySize(group)) line += " (too small to judge)";
        printf("%s\n", VisibleText(line.toUtf8()).constData());
    }
    printf("\n");
    QList<QStringList> lines{RowHeader()};
    for (int32_t e = 0; e < report.entryCount; e++) lines << RowFields(report, e, VisibleText);
    PrintColumns(lines, {0, 4, 6});
}

// ---- JSON ----------------------------------------------------------------------

QJsonValue Rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

QJsonObject GroupJson(const FleetGroup& group, int32_t number) {
    const FleetProcessor& p = group.processor;
    QJsonObject medians;
    for (int32_t precision = 0; precision < 2; precision++) {
        QJsonArray sizes;
        for (int32_t i = 0; i < sizeCountMax; i++) {
            if (group.timed[precision][i] == 0) continue;
            sizes.append(QJsonObject{{"sizeK", SizeKOf(i)},
                                     {"entries", group.timed[precision][i]},
                                     {"medianMs", group.medianMs[precision][i]},
                                     {"judged", GroupJudges(&group, precision, i)}});
        }
        medians[precisionKeys[precision]] = sizes;
    }
    QJsonObject object{{"group", number},
                       {"processor", Latin1(p.line)},
                       {"vendor", p.parsed ? QJsonValue(Latin1(p.vendor)) : QJsonValue()},
                       {"featuresCode", p.parsed ? QJsonValue(Hex(p.featuresCode)) : QJsonValue()},
                       {"modelCode", p.parsed ? QJsonValue(Hex(p.modelCode)) : QJsonValue()},
                       {"mhzLowest", p.parsed ? QJsonValue(p.mhz) : QJsonValue()},
                       {"mhzHighest", p.parsed ? QJsonValue(group.mhzHighest) : QJsonValue()},
                       {"edition", Latin1(group.edition)},
                       {"entries", group.entryCount}};
    for (const char* key : precisionKeys) object[key] = medians[key];
    return object;
}

QJsonObject EntryJson(const FleetReport& report, int32_t e) {
    const FleetEntry& entry = report.entries[e];
    const bool judged = entry.worstPrecision >= 0;
    QJsonObject object{{"file", fc.files[e]},
                       {"entry", fc.numbers[e]},
                       {"group", entry.group >= 0 ? QJsonValue(entry.group + 1) : QJsonValue()},
                       {"worstRatio", judged ? Rounded(entry.worstRatio, 3) : QJsonValue()},
                       {"worstPrecision", judged ? QJsonValue(precisionKeys[entry.worstPrecision]) : QJsonValue()},
                       {"worstSizeK", judged ? QJsonValue(SizeKOf(entry.worstSizeIndex)) : QJsonValue()},
                       {"note", Note(report, e)}};
    for (int32_t precision = 0; precision < 2; precision++) {
        QJsonArray sizes;
        for (int32_t i = 0; i < sizeCountMax; i++) {
            const double ms = entry.sizes[precision][i].minimumMs;
            if (!(ms > 0.0)) continue;
            const double ratio = entry.ratio[precision][i];
            sizes.append(QJsonObject{
                {"sizeK", SizeKOf(i)}, {"minimumMs", ms}, {"ratio", ratio > 0.0 ? Rounded(ratio, 3) : QJsonValue()}});
        }
        object[precisionKeys[precision]] = sizes;
    }
    return object;
}

bool WriteJson(const QString& path, const FleetReport& report) {
    QJsonArray outliers, groups, entries;
    for (int32_t k = 0; k < report.outlierCount; k++) {
        const FleetOutlier& o = report.outliers[k];
        const FleetGroup& group = report.groups[report.entries[o.entry].group];
        outliers.append(QJsonObject{{"file", fc.files[o.entry]},
                                    {"entry", fc.numbers[o.entry]},
                                    {"precision", precisionKeys[o.precision]},
                                    {"sizeK", SizeKOf(o.sizeIndex)},
                                    {"ratio", Rounded(o.ratio, 3)},
                                    {"group", report.entries[o.entry].group + 1},
                                    {"groupEntries", group.timed[o.precision][o.sizeIndex]}});
    }
    for (int32_t g = 0; g < report.groupCount; g++) groups.append(GroupJson(report.groups[g], g + 1));
    for (int32_t e = 0; e < report.entryCount; e++) entries.append(EntryJson(report, e));
    QJsonObject document{{"program", "zyntrel-batch"}, {"report", "fleet"}, {"formatVersion", 1},
                         {"outliers", outliers},       {"groups", groups},  {"entries", entries}};
    bool written = WriteWhole(path, JsonBytes(document));
    if (!written) SayFileFailure(path, "Cannot write JSON file");
    return written;
}

}  // namespace

int FleetCommand(const BatchOptions& options) {
    StartLogCommand();
    const bool allOpened = ReadEveryEntry(options.inputLogs, TakeEntry);
    // Nothing read, nothing to report: each log's failure is on stderr.
    if (fc.entries.empty()) return exitNotLogged;
    Judged judged;
    Judge(&judged);
    const FleetReport& report = judged.report;
    if (!OutputsToStandardOutput(options)) PrintReport(report);

    bool exported = true;
    if (!options.csvFile.isEmpty()) {
        QList<QStringList> records{RowHeader()};
        for (int32_t e = 0; e < report.entryCount; e++) records << RowFields(report, e, CsvText);
        if (!WriteCsvFile(options.csvFile, records)) exported = false;
    }
    if (!options.jsonFile.isEmpty() && !WriteJson(options.jsonFile, report)) exported = false;
    if (!options.plotFile.isEmpty()) {
        QList<QByteArray> names;
        std::vector<const char*> pointers;
        for (const QString& name : fc.names) names << name.toUtf8();
        for (const QByteArray& name : names) pointers.push_back(name.constData());
        const FleetPlotInput input{&report, pointers.data()};
        if (!WritePlot(options.plotFile, FleetPlot(&input, PlotFormatOf(options.plotFile)))) exported = false;
    }
    // A log that cannot be opened fails the command, as in table; the report
    // of the others is printed and written all the same.
    if (!allOpened) return exitNotLogged;
    return ExportStatus(exported);
}
