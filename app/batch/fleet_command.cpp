// app/batch/fleet_command.cpp: zyntrel-batch fleet, the entries of many machines against their peers.
//
// Every entry of every log is read as table reads them, grouped by
// processor and edition, and judged against its group's median by the
// analysis (JudgeFleet); an entry is a run of the node its log's name gives.
// Standard output gets the outliers, worst first, the runs and nodes found
// slower, the node lists with the nodes that left no result, the groups
// (against a baseline, with --baseline), and one row per entry; --csv the
// rows, --json all of it, --plot the picture. --check turns what was found
// into the exit status. The rows, the CSV and the JSON are made as they are
// written, so that a fleet of many entries costs little more memory than
// its entries' figures.
#include <QHash>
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
    QStringList nodes;         // the node each log's name gives; empty where not known
    QStringList runs;          // and the run
    KeptTexts processorLines;  // the entries' processor lines, each kept once
    int32_t readable = 0;      // entries with a readable table
};
FleetState fc;  // the round's
FleetState bc;  // the baseline's (--baseline)
FleetState* taking = &fc;

void TakeEntry(const QString& file, const ResultRecord& record, int32_t headers) {
    FleetState& state = *taking;
    if (state.logs.isEmpty() || state.logs.last() != file || state.headers.last() != headers) {
        state.logs << file;
        state.headers << headers;
        // Room for the log's entries at once, so that the entries are
        // moved once for each doubling at most, never for each log.
        const size_t wanted = state.entries.size() + static_cast<size_t>(std::max(headers, 1));
        if (wanted > state.entries.capacity()) {
            const size_t room = std::max(wanted, 2 * state.entries.capacity());
            state.entries.reserve(room);
            state.places.reserve(room);
        }
    }
    FleetEntry entry;
    FillFleetEntry(&entry, &record, KeepText(&state.processorLines, record.cpuText));
    state.entries.push_back(entry);
    state.places.push_back(
        EntryPlace{static_cast<int32_t>(state.logs.size() - 1), record.entryNumber, EntryGaps(record)});
    state.readable += record.readable != 0;
}

// Each log's node and run, by the names that reached it.
void TakeNodes(const QList<LogRead>& reads) {
    const QList<LogNodeName> names = NodesOfLogs(reads);
    QHash<QString, qsizetype> logs;  // each log read, by its name
    for (qsizetype k = 0; k < reads.size(); k++)
        if (reads[k].sameAs < 0 && !logs.contains(reads[k].file)) logs.insert(reads[k].file, k);
    for (const QString& file : fc.logs) {
        const LogNodeName& name = names[logs.value(file)];
        fc.nodes << name.node;
        fc.runs << name.run;
    }
}

const QString& FileOf(int32_t e) { return fc.logs[fc.places[e].log]; }
const QString& NodeOf(int32_t e) { return fc.nodes[fc.places[e].log]; }
int32_t NumberOf(int32_t e) { return fc.places[e].number; }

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

void Judge(FleetState& state, Judged* judged) {
    const size_t count = state.entries.size();
    judged->groups = std::make_unique_for_overwrite<FleetGroup[]>(count);
    judged->outliers = std::make_unique_for_overwrite<FleetOutlier[]>(
        static_cast<size_t>(FleetOutliersRoom(static_cast<int64_t>(count))));
    judged->order.resize(count);
    judged->scratch.resize(count);
    judged->report = FleetReport{
        state.entries.data(), static_cast<int32_t>(count), judged->groups.get(), 0, judged->outliers.get(), 0,
        judged->order.data(), judged->scratch.data()};
    JudgeFleet(&judged->report);
}

// What the round is judged against, and what was found.
struct Findings {
    FleetVerdicts verdicts;
    QList<NodeList> lists;
    bool baselineGiven = false;
    Judged baseline;
    std::vector<FleetBaselineFinding> againstBaseline;  // per group, with a baseline
};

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

// A run of no more than one slower size is listed, not judged.
bool OneSize(const FleetVerdicts& verdicts, const FleetOutlier& outlier) {
    return !IsSlowerRun(&verdicts.runs[static_cast<size_t>(outlier.entry)]);
}

// ---- standard output ----------------------------------------------------------

// "node07-4711.txt: DP 1024K 1.31x the median of 12 entries with the same processor", and
// " (one size)" after it where the entry is slower at no other size.
QString OutlierLine(const FleetReport& report, const FleetVerdicts& verdicts, const FleetOutlier& outlier) {
    const FleetGroup& group = report.groups[report.entries[outlier.entry].group];
    // One pass over the place markers: a file's name may hold "%2" of its own.
    return QString("%1: %2 %3K %4x the median of %5 entries with the same processor%6")
        .arg(NameOf(outlier.entry), precisionNames[outlier.precision], QString::number(SizeKOf(outlier.sizeIndex)),
             QString::number(outlier.ratio, 'f', 2), QString::number(group.timed[outlier.precision][outlier.sizeIndex]),
             OneSize(verdicts, outlier) ? " (one size)" : "");
}

QStringList RowHeader() {
    return {"file", "node", "entry", "group", "worstRatio", "worstPrecision", "worstSizeK", "slowerSizes", "note"};
}

// The table's note of a damaged entry, and whether its group was too small.
QString Note(const FleetReport& report, int32_t e) {
    QStringList notes;
    const QString damage = EntryNote(report.entries[e].readable, fc.places[e].gaps);
    if (!damage.isEmpty()) notes << damage;
    if (report.entries[e].group >= 0 && report.entries[e].worstPrecision < 0) notes << "group too small to judge";
    return notes.join("; ");
}

// An entry's row; `texts` guards the free texts as in table.
QStringList RowFields(const FleetReport& report, const FleetVerdicts& verdicts, int32_t e,
                      QString (*texts)(const QString&)) {
    const FleetEntry& entry = report.entries[e];
    const bool judged = entry.worstPrecision >= 0;
    return {texts(FileOf(e)),
            texts(NodeOf(e)),
            QString::number(NumberOf(e)),
            entry.group >= 0 ? QString::number(entry.group + 1) : QString(),
            judged ? Ratio(entry.worstRatio) : QString(),
            judged ? QString(precisionKeys[entry.worstPrecision]) : QString(),
            judged ? QString::number(SizeKOf(entry.worstSizeIndex)) : QString(),
            judged ? QString::number(verdicts.runs[static_cast<size_t>(e)].slowerSizes) : QString(),
            texts(Note(report, e))};
}

void PrintReport(const FleetReport& report, const Findings& findings) {
    for (int32_t k = 0; k < report.outlierCount; k++)
        printf("%s\n", VisibleText(OutlierLine(report, findings.verdicts, report.outliers[k]).toUtf8()).constData());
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
    PrintNodeVerdicts(report, findings.verdicts, NameOf);
    if (!findings.lists.isEmpty()) {
        printf("\n");
        PrintNodeLists(findings.lists);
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
        if (findings.baselineGiven)
            printf("%s\n",
                   BaselineLine(group, findings.againstBaseline[static_cast<size_t>(g)], findings.baseline.report)
                       .toUtf8()
                       .constData());
    }
    printf("\n");
    PrintColumns(report.entryCount + 1,
                 [&report, &findings](qsizetype k) {
                     return k == 0 ? RowHeader()
                                   : RowFields(report, findings.verdicts, static_cast<int32_t>(k - 1), VisibleText);
                 },
                 {0, 1, 5, 8});
}

// ---- JSON ----------------------------------------------------------------------

QJsonObject GroupJson(const FleetGroup& group, int32_t number, const Findings& findings) {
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
    object["baseline"] =
        findings.baselineGiven
            ? BaselineJson(group, findings.againstBaseline[static_cast<size_t>(number - 1)], findings.baseline.report)
            : QJsonValue();
    return object;
}

QJsonValue TextOrNull(const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); }

QJsonObject EntryJson(const FleetReport& report, const FleetVerdicts& verdicts, int32_t e) {
    const FleetEntry& entry = report.entries[e];
    const bool judged = entry.worstPrecision >= 0;
    QJsonObject object{
        {"file", FileOf(e)},
        {"node", TextOrNull(NodeOf(e))},
        {"run", TextOrNull(fc.runs[fc.places[e].log])},
        {"entry", NumberOf(e)},
        {"slowerSizes", judged ? QJsonValue(verdicts.runs[static_cast<size_t>(e)].slowerSizes) : QJsonValue()},
        {"group", entry.group >= 0 ? QJsonValue(entry.group + 1) : QJsonValue()},
        {"worstRatio", judged ? RoundedJson(entry.worstRatio, 3) : QJsonValue()},
        {"worstPrecision", judged ? QJsonValue(precisionKeys[entry.worstPrecision]) : QJsonValue()},
        {"worstSizeK", judged ? QJsonValue(SizeKOf(entry.worstSizeIndex)) : QJsonValue()},
        {"note", Note(report, e)}};
    for (int32_t precision = 0; precision < 2; precision++) {
        QJsonArray sizes;
        for (int32_t i = 0; i < sizeCountMax; i++) {
            const double ms = entry.minimumMs[precision][i];
            if (!(ms > 0.0)) continue;
            const double ratio = FleetRatio(&report, e, precision, i);
            sizes.append(QJsonObject{{"sizeK", SizeKOf(i)},
                                     {"minimumMs", ms},
                                     {"ratio", ratio > 0.0 ? RoundedJson(ratio, 3) : QJsonValue()}});
        }
        object[precisionKeys[precision]] = sizes;
    }
    return object;
}

QJsonObject OutlierJson(const FleetReport& report, const FleetVerdicts& verdicts, const FleetOutlier& o) {
    const FleetGroup& group = report.groups[report.entries[o.entry].group];
    return QJsonObject{{"file", FileOf(o.entry)},
                       {"node", TextOrNull(NodeOf(o.entry))},
                       {"entry", NumberOf(o.entry)},
                       {"oneSize", OneSize(verdicts, o)},
                       {"precision", precisionKeys[o.precision]},
                       {"sizeK", SizeKOf(o.sizeIndex)},
                       {"ratio", RoundedJson(o.ratio, 3)},
                       {"group", report.entries[o.entry].group + 1},
                       {"groupEntries", group.timed[o.precision][o.sizeIndex]}};
}

// What --check judges: the nodes that are outliers (a run of no known node
// as a node of its own), the groups slower than their baseline, the nodes of
// the lists without a result.
bool FailsCheck(const Findings& findings) {
    return CountOutlierNodes(findings.verdicts) + CountSlowerGroups(findings.againstBaseline) +
               CountNodesWithoutResult(findings.lists) >
           0;
}

QJsonObject CheckJson(const Findings& findings) {
    return QJsonObject{{"outlierNodes", CountOutlierNodes(findings.verdicts)},
                       {"slowerGroups", CountSlowerGroups(findings.againstBaseline)},
                       {"nodesWithoutResult", CountNodesWithoutResult(findings.lists)},
                       {"fails", FailsCheck(findings)}};
}

// Written as it is made, an element at a time: the document of a large
// fleet is several times the size of its logs.
bool WriteJson(const QString& path, const FleetReport& report, const Findings& findings) {
    const FleetVerdicts& verdicts = findings.verdicts;
    const QJsonObject document{
        {"program", "zyntrel-batch"},   {"report", "fleet"},      {"formatVersion", 1},
        {"outliers", QJsonArray()},     {"nodes", QJsonArray()},  {"nodeLists", NodeListsJson(findings.lists)},
        {"check", CheckJson(findings)}, {"groups", QJsonArray()}, {"entries", QJsonArray()}};
    const QList<JsonArrayPiece> pieces{
        {"outliers", report.outlierCount,
         [&](qsizetype k) { return OutlierJson(report, verdicts, report.outliers[k]); }},
        {"nodes", static_cast<qsizetype>(verdicts.nodes.size()),
         [&](qsizetype n) { return NodeVerdictJson(report, verdicts, static_cast<int32_t>(n), FileOf, NumberOf); }},
        {"groups", report.groupCount,
         [&](qsizetype g) { return GroupJson(report.groups[g], static_cast<int32_t>(g + 1), findings); }},
        {"entries", report.entryCount,
         [&](qsizetype e) { return EntryJson(report, verdicts, static_cast<int32_t>(e)); }}};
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
    QList<LogRead> reads;
    bool allRead = ReadEveryEntry(options.inputLogs, TakeEntry, &reads);
    // Nothing read, nothing to report: each log's failure is on stderr.
    if (fc.entries.empty()) return exitNotLogged;
    if (fc.readable == 0) {
        fprintf(stderr, "No entry of the logs has a readable table: nothing to judge\n");
        return exitNotLogged;
    }
    TakeNodes(reads);
    Findings findings;
    if (!AccountForNodes(reads, options.nodeFiles, &findings.lists)) allRead = false;
    findings.baselineGiven = !options.baselineLogs.isEmpty();
    if (findings.baselineGiven) {
        taking = &bc;
        if (!ReadEveryEntry(options.baselineLogs, TakeEntry)) allRead = false;
        taking = &fc;
        if (bc.readable == 0 && !bc.entries.empty()) {
            fprintf(stderr, "No entry of the baseline's logs has a readable table: nothing to compare with\n");
            allRead = false;
        }
        Judge(bc, &findings.baseline);
    }
    Judged judged;
    Judge(fc, &judged);
    const FleetReport& report = judged.report;
    JudgeRunsAndNodes(report, NodeOf, &findings.verdicts);
    findings.againstBaseline.resize(static_cast<size_t>(report.groupCount));
    if (findings.baselineGiven)
        CompareFleetBaseline(&report, &findings.baseline.report, findings.againstBaseline.data());
    if (!OutputsToStandardOutput(options)) PrintReport(report, findings);

    bool exported = true;
    if (!options.csvFile.isEmpty() &&
        !WriteCsvFile(options.csvFile, report.entryCount + 1, [&report, &findings](qsizetype k) {
            return k == 0 ? RowHeader() : RowFields(report, findings.verdicts, static_cast<int32_t>(k - 1), CsvText);
        }))
        exported = false;
    if (!options.jsonFile.isEmpty() && !WriteJson(options.jsonFile, report, findings)) exported = false;
    if (!options.plotFile.isEmpty()) {
        QList<QByteArray> names;
        std::vector<const char*> pointers;
        for (int32_t e = 0; e < report.entryCount; e++) names << NameOf(e).toUtf8();
        for (const QByteArray& name : names) pointers.push_back(name.constData());
        const FleetPlotInput input{&report, pointers.data()};
        if (!WritePlot(options.plotFile, FleetPlot(&input, PlotFormatOf(options.plotFile)))) exported = false;
    }
    // An input that cannot be read fails the command, as in table; the
    // report of the others is printed and written all the same. Then the
    // check, which a failed export does not hide.
    if (!allRead) return exitNotLogged;
    if (options.check && FailsCheck(findings)) return exitCheckFailed;
    return ExportStatus(exported);
}
