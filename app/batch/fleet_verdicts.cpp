// app/batch/fleet_verdicts.cpp: what fleet concludes: the slower runs, the nodes, the groups against a baseline.
//
// The analysis judges (JudgeFleetRuns, JudgeFleetNodes,
// CompareFleetBaseline); this file puts the entries under their nodes and
// formats what was found, one line per node or group on stdout and the same
// in the JSON document.
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"

// A run slower at fewer sizes than a slower run's is slower at one size.
static_assert(fleetSlowerSizesMinimum == 2, "the texts call a run that is not a slower run \"one size\"");

namespace {

// Both tables are indexed by a precision of 0 or 1: the keys go into the JSON document, the names
// into the text lines.
const char* const precisionKeys[2] = {"sp", "dp"};
const char* const precisionNames[2] = {"SP", "DP"};

QString Runs(int32_t count) { return QString("%1 run%2").arg(count).arg(count == 1 ? "" : "s"); }

// "DP 256K 3.12x"
QString Where(int32_t precision, int32_t sizeIndex, double ratio) {
    return QString("%1 %2K %3x")
        .arg(precisionNames[precision], QString::number(SizeKOf(sizeIndex)), QString::number(ratio, 'f', 2));
}

// k is an index into report.outliers and is not checked here, so a caller must rule out the
// negative value that stands for no outlier.
QString OutlierWhere(const FleetReport& report, int32_t k) {
    const FleetOutlier& outlier = report.outliers[k];
    return Where(outlier.precision, outlier.sizeIndex, outlier.ratio);
}

QJsonValue OutlierJson(const FleetReport& report, int32_t k, EntryFile fileOf, EntryNumber numberOf) {
    // A negative index means there is no such outlier and becomes JSON null, so the key that holds
    // it stays in the document.
    if (k < 0) return QJsonValue();
    const FleetOutlier& outlier = report.outliers[k];
    return QJsonObject{{"file", fileOf(outlier.entry)},
                       {"entry", numberOf(outlier.entry)},
                       {"precision", precisionKeys[outlier.precision]},
                       {"sizeK", SizeKOf(outlier.sizeIndex)},
                       {"ratio", RoundedJson(outlier.ratio, 3)}};
}

// A node's line: "node3: slower in 2 of 2 runs (worst DP 256K 3.12x)"; a
// run of no known node is named by its entry.
QString NodeLine(const FleetReport& report, const FleetVerdicts& verdicts, int32_t n, EntryText nameOf) {
    // The node must have a slower run or a one-size run: with worstSlower and worstOneSize both
    // negative, the lines below would index report.outliers out of range.
    const FleetNodeVerdict& node = verdicts.nodes[n];
    if (verdicts.nodeNames[n].isEmpty()) {
        const QString name = nameOf(verdicts.nodeEntry[n]);
        const int32_t worst = node.worstSlower >= 0 ? node.worstSlower : node.worstOneSize;
        // Two steps lead to the size count: the outlier gives its entry, and the entry's number
        // picks the run's verdict.
        const int32_t sizes = verdicts.runs[report.outliers[worst].entry].slowerSizes;
        return node.slowerRuns > 0 ? QString("%1: slower at %2 sizes (worst %3), its node not known")
                                         .arg(name, QString::number(sizes), OutlierWhere(report, node.worstSlower))
                                   : QString("%1: one size (%2), its node not known, not judged")
                                         .arg(name, OutlierWhere(report, node.worstOneSize));
    }
    const QString& name = verdicts.nodeNames[n];
    if (node.slowerRuns == 0)
        return QString("%1: one size in %2 of %3 (%4), not judged")
            .arg(name, QString::number(node.oneSizeRuns), Runs(node.runs), OutlierWhere(report, node.worstOneSize));
    // The values go in with a single arg call, which fills the places in one pass; with chained
    // calls, a node name that holds "%2" would be taken for a place to fill.
    QString line =
        QString("%1: slower in %2 of %3 (worst %4)")
            .arg(name, QString::number(node.slowerRuns), Runs(node.runs), OutlierWhere(report, node.worstSlower));
    // The count is formatted in a string of its own before it is appended, so the name already in
    // the line is not searched for places again.
    if (node.oneSizeRuns > 0) line += QString(", one size in %1").arg(node.oneSizeRuns);
    if (!node.outlier) line += ", not in more than half";
    return line;
}

}  // namespace

QJsonValue RoundedJson(double value, int decimals) {
    // With 3 decimals the scale is 1000, so 3.12345 becomes 3123.45, is rounded to 3123 and comes
    // back as 3.123. A half rounds away from zero.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Fills the verdicts from nothing in a fixed order: the runs are judged first, then each entry
// gets its node's number, and the nodes are judged last because that step takes both results.
void JudgeRunsAndNodes(const FleetReport& report, EntryFile nodeOf, FleetVerdicts* verdicts) {
    *verdicts = FleetVerdicts{};
    const size_t count = static_cast<size_t>(report.entryCount);
    // Both arrays get one slot per entry before their use, since JudgeFleetRuns is handed a bare
    // pointer and the loop below assigns by index.
    verdicts->runs.resize(count);
    verdicts->nodeOfEntry.resize(count);
    JudgeFleetRuns(&report, verdicts->runs.data());
    // The nodes in the order of their first entries; an entry of no known node a node of its own.
    QHash<QString, int32_t> known;
    for (int32_t e = 0; e < report.entryCount; e++) {
        const QString& node = nodeOf(e);
        // Entries named "a", "", "a", "" get the nodes 0, 1, 0 and 2: an empty name is neither
        // looked up nor inserted, so two unknown nodes are never merged.
        int32_t n = node.isEmpty() ? -1 : known.value(node, -1);
        if (n < 0) {
            // The size before the append is the new node's number. nodeNames and nodeEntry grow
            // together, so that one number indexes both.
            n = static_cast<int32_t>(verdicts->nodeEntry.size());
            verdicts->nodeNames << node;
            verdicts->nodeEntry.push_back(e);
            if (!node.isEmpty()) known.insert(node, n);
        }
        verdicts->nodeOfEntry[static_cast<size_t>(e)] = n;
    }
    // The number of nodes is known only after the loop, and JudgeFleetNodes needs a slot for each.
    verdicts->nodes.resize(verdicts->nodeEntry.size());
    JudgeFleetNodes(&report, verdicts->runs.data(), verdicts->nodeOfEntry.data(),
                    static_cast<int32_t>(verdicts->nodes.size()), verdicts->nodes.data());
}

int CountOutlierNodes(const FleetVerdicts& verdicts) {
    int count = 0;
    for (const FleetNodeVerdict& node : verdicts.nodes) count += node.outlier != 0;
    return count;
}

void PrintNodeVerdicts(const FleetReport& report, const FleetVerdicts& verdicts, EntryText nameOf) {
    // The outliers first, then the others; each the worst first.
    std::vector<int32_t> named;
    // A node with neither a slower run nor a one-size run has nothing to report, and NodeLine
    // could not format it.
    for (size_t n = 0; n < verdicts.nodes.size(); n++)
        if (verdicts.nodes[n].worstSlower >= 0 || verdicts.nodes[n].worstOneSize >= 0)
            named.push_back(static_cast<int32_t>(n));
    auto worst = [&](int32_t n) {
        const FleetNodeVerdict& node = verdicts.nodes[static_cast<size_t>(n)];
        return node.worstSlower >= 0 ? node.worstSlower : node.worstOneSize;
    };
    std::sort(named.begin(), named.end(), [&](int32_t a, int32_t b) {
        const int32_t outlierA = verdicts.nodes[static_cast<size_t>(a)].outlier;
        const int32_t outlierB = verdicts.nodes[static_cast<size_t>(b)].outlier;
        if (outlierA != outlierB) return outlierA > outlierB;
        // A lower index counts as worse, so this order relies on report.outliers being sorted from
        // the worst down.
        return worst(a) < worst(b);
    });
    // Returning here also keeps the blank separating line from being printed with nothing after
    // it.
    if (named.empty()) return;
    printf("\n");
    for (int32_t n : named) printf("%s\n", VisibleText(NodeLine(report, verdicts, n, nameOf).toUtf8()).constData());
}

QJsonObject NodeVerdictJson(const FleetReport& report, const FleetVerdicts& verdicts, int32_t n, EntryFile fileOf,
                            EntryNumber numberOf) {
    const FleetNodeVerdict& node = verdicts.nodes[static_cast<size_t>(n)];
    const QString& name = verdicts.nodeNames[n];
    const int32_t e = verdicts.nodeEntry[static_cast<size_t>(n)];
    // A known node is given by name, with file and entry null; an unknown one has a null name and
    // is identified by its first entry's file and number instead.
    return QJsonObject{
        {"node", name.isEmpty() ? QJsonValue() : QJsonValue(name)},
        {"file", name.isEmpty() ? QJsonValue(fileOf(e)) : QJsonValue()},
        {"entry", name.isEmpty() ? QJsonValue(numberOf(e)) : QJsonValue()},
        {"runs", node.runs},
        {"slowerRuns", node.slowerRuns},
        {"oneSizeRuns", node.oneSizeRuns},
        {"outlier", node.outlier != 0},
        {"worst", OutlierJson(report, node.worstSlower >= 0 ? node.worstSlower : node.worstOneSize, fileOf, numberOf)}};
}

// ---- the groups against a baseline ----------------------------------------------

int CountSlowerGroups(const std::vector<FleetBaselineFinding>& findings) {
    int count = 0;
    for (const FleetBaselineFinding& finding : findings) count += finding.slowerGroup != 0;
    return count;
}

// The checks run from the most basic reason for no comparison to the verdict itself, and the order
// matters: baselineGroup must be known not to be negative before it indexes baseline.groups.
QString BaselineLine(const FleetGroup& group, const FleetBaselineFinding& finding, const FleetReport& baseline) {
    if (group.entryCount < fleetGroupMinimum)
        return QString("  against the baseline: too small to compare (fewer than %1 entries)").arg(fleetGroupMinimum);
    if (finding.baselineGroup < 0)
        return QString("  against the baseline: no group of this processor, edition and clock with %1 entries")
            .arg(fleetGroupMinimum);
    QString line =
        QString("  against the baseline's %1 entries: ").arg(baseline.groups[finding.baselineGroup].entryCount);
    int compared = 0;
    // A ratio above zero marks a size that was compared. SP and DP count apart, so one size
    // compared in both adds 2.
    for (int32_t precision = 0; precision < 2; precision++)
        for (int32_t i = 0; i < sizeCountMax; i++) compared += finding.ratio[precision][i] > 0.0;
    if (compared == 0) return line + "no size that both judge";
    if (finding.slowerSizes == 0) return line + QString("not slower at the %1 sizes compared").arg(compared);
    // The worst precision and size are read only here, once slowerSizes is known not to be zero.
    const QString worst = Where(finding.worstPrecision, finding.worstSizeIndex,
                                finding.ratio[finding.worstPrecision][finding.worstSizeIndex]);
    if (!finding.slowerGroup) return line + QString("slower at one size (%1), not judged").arg(worst);
    return line + QString("slower at %1 sizes (worst %2)").arg(finding.slowerSizes).arg(worst);
}

QJsonValue BaselineJson(const FleetGroup& group, const FleetBaselineFinding& finding, const FleetReport& baseline) {
    // Without a baseline group this stays null: "entries" is then null, and the loop below ends at
    // once, so both precisions get empty arrays.
    const FleetGroup* earlier = finding.baselineGroup >= 0 ? &baseline.groups[finding.baselineGroup] : nullptr;
    QJsonObject object{{"entries", earlier ? QJsonValue(earlier->entryCount) : QJsonValue()},
                       {"slowerSizes", finding.slowerSizes},
                       {"slower", finding.slowerGroup != 0}};
    for (int32_t precision = 0; precision < 2; precision++) {
        QJsonArray sizes;
        for (int32_t i = 0; earlier && i < sizeCountMax; i++) {
            // Written as a negated comparison, so that a NaN ratio is skipped along with zero.
            if (!(finding.ratio[precision][i] > 0.0)) continue;
            sizes.append(QJsonObject{{"sizeK", SizeKOf(i)},
                                     {"medianMs", group.medianMs[precision][i]},
                                     {"baselineMedianMs", earlier->medianMs[precision][i]},
                                     {"ratio", RoundedJson(finding.ratio[precision][i], 3)},
                                     {"slower", finding.slower[precision][i] != 0}});
        }
        object[precisionKeys[precision]] = sizes;
    }
    return object;
}
