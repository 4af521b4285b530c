// app/batch/fleet_command.cpp: zyntrel-batch fleet, the entries of many machines against their peers.
//
// Every entry of every log is read as table reads them, grouped by
// processor and edition, and judged against its group's median by the
// analysis (JudgeFleet). Standard output gets the outliers, worst first,
// the groups, and one row per entry; --csv the rows, --json all of it,
// --plot the picture. The rows, the CSV and the JSON are made as they are
// written, so that a fleet of many entries costs little more memory than
// its entries' figures.
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/batch/batch.h"
#include "core/core.h"
#include "plots/plots.h"
#include "results/results.h"

namespace {

const char* const precisionKeys[2] = {"sp", "dp"};
const char* const precisionNames[2] = {"SP", "DP"};

// The entries as read, in the order of the files and of their headers. A
// fleet may hold hundreds of thousands: each keeps its figures (FleetEntry)
// and where it came from; its name and its note are made when printed.
struct EntryPlace {
    int32_t log;     // index into the logs read
    int32_t number;  // its header's number in the log
    uint32_t gaps;   // EntryGaps
};
struct FleetState {
    std::vector<FleetEntry> entries;
    std::vector<EntryPlace> places;
    QStringList logs;          // each log read, as the command line names it
    QList<int32_t> headers;    // the number of header lines in each
    KeptTexts processorLines;  // the entries' processor lines, each kept once
};
FleetState fc;

void TakeEntry(const QString& file, const ResultRecord& record, int32_t headers) {
    if (fc.logs.isEmpty() || fc.logs.last() != file || fc.headers.last() != headers) {
        fc.logs << file;
        fc.headers << headers;
        // Room for the log's entries at once, so that the entries are
        // moved once for each doubling at most, never for each log.
        const size_t wanted = fc.entries.size() + static_cast<size_t>(std::max(headers, 1));
        if (wanted > fc.entries.capacity()) {
            const size_t room = std::max(wanted, 2 * fc.entries.capacity());
            fc.entries.reserve(room);
            fc.places.reserve(room);
        }
    }
    FleetEntry entry;
    FillFleetEntry(&entry, &record, KeepText(&fc.processorLines, record.cpuText));
    fc.entries.push_back(entry);
    fc.places.push_back(EntryPlace{static_cast<int32_t>(fc.logs.size() - 1), record.entryNumber, EntryGaps(record)});
}

const QString& FileOf(int32_t e) { return fc.logs[fc.places[e].log]; }

// "LOG", or "LOG:N" where the log holds more than one entry.
QString NameOf(int32_t e) {
    const EntryPlace& place = fc.places[e];
    return fc.headers[place.log] > 1 ? FileOf(e) + ":" + QString::number(place.number) : FileOf(e);
}

// The room the analysis works in, and its findings. The room for groups and
// outliers is as large as the entries could ask for and is left as it is
// given: only the groups and outliers found are written, and only they use
// memory.
struct Judged {
    std::unique_ptr<FleetGroup[]> groups;
    std::unique_ptr<FleetOutlier[]> outliers;
    std::vector<int32_t> order;
    std::vector<double> scratch;
    FleetReport report{};
};

void Judge(Judged* judged) {
    const size_t count = fc.entries.size();
    judged->groups = std::make_unique_for_overwrite<FleetGroup[]>(count);
    judged->outliers = std::make_unique_for_overwrite<FleetOutlier[]>(
        static_cast<size_t>(FleetOutliersRoom(static_cast<int64_t>(count))));
    judged->order.resize(count);
    judged->scratch.resize(count);
    judged->report = FleetReport{
        fc.entries.data(),    static_cast<int32_t>(count), judged->groups.get(), 0, judged->outliers.get(), 0,
        judged->order.data(), judged->scratch.data()};
    JudgeFleet(&judged->report);
}

QString Hex(uint32_t code) { return QString("%1").arg(code, 8, 16, QChar('0')).toUpper(); }

QString Latin1(const char* text) { return QString::fromLatin1(text); }

// "CPU GenuineIntel, Features Code 0383FBFF, Model Code 00000686, 2995 to 3006 MHz, version 3.00"
QString GroupText(const FleetGroup& group) {
    const FleetProcessor& p = group.processor;
    QString processor = QString::fromLatin1(p.line, p.lineLength);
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
        .arg(NameOf(outlier.entry), precisionNames[outlier.precision], QString::number(SizeKOf(outlier.sizeIndex)),
             QString::number(outlier.ratio, 'f', 2),
             QString::number(group.timed[outlier.precision][outlier.sizeIndex]));
}

QStringList RowHeader() { return {"file", "entry", "group", "worstRatio", "worstPrecision", "worstSizeK", "note"}; }

// The table's note of a damaged entry, and whether its group was too small.
QString Note(const FleetReport& report, int32_t e) {
    QStringList notes;
    const QString damage = EntryNote(report.entries[e].readable, fc.places[e].gaps);
    if (!damage.isEmpty()) notes << damage;
    if (report.entries[e].group >= 0 && report.entries[e].worstPrecision < 0) notes << "group too small to judge";
    return notes.join("; ");
}

// An entry's row; `texts` guards the free texts as in table.
QStringList RowFields(const FleetReport& report, int32_t e, QString (*texts)(const QString&)) {
    const FleetEntry& entry = report.entries[e];
    const bool judged = entry.worstPrecision >= 0;
    return {texts(FileOf(e)),
            QString::number(fc.places[e].number),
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
    PrintColumns(report.entryCount + 1,
                 [&report](qsizetype k) {
                     return k == 0 ? RowHeader() : RowFields(report, static_cast<int32_t>(k - 1), VisibleText);
                 },
                 {0, 4, 6});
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
                       {"processor", QString::fromLatin1(p.line, p.lineLength)},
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
    QJsonObject object{{"file", FileOf(e)},
                       {"entry", fc.places[e].number},
                       {"group", entry.group >= 0 ? QJsonValue(entry.group + 1) : QJsonValue()},
                       {"worstRatio", judged ? Rounded(entry.worstRatio, 3) : QJsonValue()},
                       {"worstPrecision", judged ? QJsonValue(precisionKeys[entry.worstPrecision]) : QJsonValue()},
                       {"worstSizeK", judged ? QJsonValue(SizeKOf(entry.worstSizeIndex)) : QJsonValue()},
                       {"note", Note(report, e)}};
    for (int32_t precision = 0; precision < 2; precision++) {
        QJsonArray sizes;
        for (int32_t i = 0; i < sizeCountMax; i++) {
            const double ms = entry.minimumMs[precision][i];
            if (!(ms > 0.0)) continue;
            const double ratio = FleetRatio(&report, e, precision, i);
            sizes.append(QJsonObject{
                {"sizeK", SizeKOf(i)}, {"minimumMs", ms}, {"ratio", ratio > 0.0 ? Rounded(ratio, 3) : QJsonValue()}});
        }
        object[precisionKeys[precision]] = sizes;
    }
    return object;
}

QJsonObject OutlierJson(const FleetReport& report, const FleetOutlier& o) {
    const FleetGroup& group = report.groups[report.entries[o.entry].group];
    return QJsonObject{{"file", FileOf(o.entry)},
                       {"entry", fc.places[o.entry].number},
                       {"precision", precisionKeys[o.precision]},
                       {"sizeK", SizeKOf(o.sizeIndex)},
                       {"ratio", Rounded(o.ratio, 3)},
                       {"group", report.entries[o.entry].group + 1},
                       {"groupEntries", group.timed[o.precision][o.sizeIndex]}};
}

// Written as it is made, an element at a time: the document of a large
// fleet is several times the size of its logs.
bool WriteJson(const QString& path, const FleetReport& report) {
    const QJsonObject document{{"program", "zyntrel-batch"}, {"report", "fleet"},      {"formatVersion", 1},
                               {"outliers", QJsonArray()},   {"groups", QJsonArray()}, {"entries", QJsonArray()}};
    const QList<JsonArrayPiece> pieces{
        {"outliers", report.outlierCount, [&report](qsizetype k) { return OutlierJson(report, report.outliers[k]); }},
        {"groups", report.groupCount,
         [&report](qsizetype g) { return GroupJson(report.groups[g], static_cast<int32_t>(g + 1)); }},
        {"entries", report.entryCount, [&report](qsizetype e) { return EntryJson(report, static_cast<int32_t>(e)); }}};
    OutputStream stream;
    OpenOutputStream(&stream, path);
    WriteJsonInPieces(&stream, document, pieces);
    bool written = CloseOutputStream(&stream);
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
    if (!options.csvFile.isEmpty() && !WriteCsvFile(options.csvFile, report.entryCount + 1, [&report](qsizetype k) {
            return k == 0 ? RowHeader() : RowFields(report, static_cast<int32_t>(k - 1), CsvText);
        }))
        exported = false;
    if (!options.jsonFile.isEmpty() && !WriteJson(options.jsonFile, report)) exported = false;
    if (!options.plotFile.isEmpty()) {
        QList<QByteArray> names;
        std::vector<const char*> pointers;
        for (int32_t e = 0; e < report.entryCount; e++) names << NameOf(e).toUtf8();
        for (const QByteArray& name : names) pointers.push_back(name.constData());
        const FleetPlotInput input{&report, pointers.data()};
        if (!WritePlot(options.plotFile, FleetPlot(&input, PlotFormatOf(options.plotFile)))) exported = false;
    }
    // A log that cannot be opened fails the command, as in table; the report
    // of the others is printed and written all the same.
    if (!allOpened) return exitNotLogged;
    return ExportStatus(exported);
}
