// app/batch/probe_command.cpp: zyntrel-batch probe, one processor's capacity probe as a table, a block and JSON.
//
// The probe's curve and what the analysis finds in it make one record
// (ProbeReport), measured once; the table, the block, the JSON document and
// the plot format it. The command touches no log.
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

#include "app/batch/batch.h"
#include "plots/plots.h"

namespace {

// Measures one processor's latency and bandwidth over growing working sets and presents the result
// as text, JSON or a plot. MeasureProbe fills a ProbeReport, first the curve and then the levels
// found by holding it against the reported caches; ProbeCommand measures once and feeds the same
// report to each output. ProbeForRecord runs the same measurement for a caller that wants the
// curve or the reason for its absence. Both check for failure and for an interrupt before using
// the curve.
QString Bytes(int64_t bytes) {
    char text[24];
    FormatBytes(text, bytes);
    return text;
}

// A probe size to three figures, so that neighbours on the curve differ: "4.38 KB", "861 KB", "1.09 MB".
QString SizeText(int64_t bytes) {
    const bool mega = bytes >= 1024 * 1024;
    const double value = static_cast<double>(bytes) / (mega ? 1024.0 * 1024.0 : 1024.0);
    // The limits sit where rounding would add a figure: 9.994 prints as 9.99, but 9.996 with two
    // decimals would become 10.00, so it gets one and prints as 10.0.
    const int decimals = value < 9.995 ? 2 : value < 99.95 ? 1 : 0;
    return QString("%1 %2").arg(value, 0, 'f', decimals).arg(mega ? "MB" : "KB");
}

QString Figures(double ns, double gbs) {
    return QString("%1 ns, %2 GB/s").arg(ns, 0, 'f', ns < 10.0 ? 2 : 1).arg(gbs, 0, 'f', 1);
}

// "L2 Unified 1 MB: edge at 939 KB-1 MB, 4.13 ns, 101.2 GB/s"
QString LevelLine(const ProbeLevel& level) {
    // Giving arg the last two texts together fills both places in one pass, so a percent sign in
    // the type cannot be taken for a place marker.
    QString line = QString("L%1 %2 %3").arg(level.level).arg(level.type, Bytes(level.nominalBytes));
    const bool shared = level.sharedBy > 1;
    if (shared) line += QString(", shared by %1 processors").arg(level.sharedBy);
    // A negative step marks a level the curve did not show; its edge, latency and bandwidth are
    // then not used.
    if (level.step < 0) return line + ": not found (no step of the curve belongs to it)";
    line += ": edge at " + ProbeEdgeText(level.edgeBytes);
    if (shared) line += ", this processor's share at the moment";
    if (level.nominalOff) line += QString(", more than a factor of two from its nominal size");
    return line + ", " + Figures(level.latencyNs, level.readGBs);
}

// The scale sets the decimals kept: 4.1267 with 1000 becomes 4.127.
QJsonValue Rounded(double value, double scale) { return std::round(value * scale) / scale; }

int StopAsked() { return Interrupted(); }

}  // namespace

// Clears the report first, so nothing of an earlier probe survives. False means the probe failed,
// with the reason in curve.failure and no findings. True does not mean it ran to its end: callers
// must also look at curve.stopped.
bool MeasureProbe(int cpu, ProbeReport* report) {
    *report = ProbeReport{};
    DefaultProbeSettings(cpu, &report->settings);
    // Set after the defaults, so that filling those in cannot overwrite it.
    report->settings.stopAsked = StopAsked;
    if (!RunProbe(&report->settings, &report->curve)) return false;
    PlatformCache caches[platformCacheMax];
    const int32_t count = PlatformReadCaches(nullptr, cpu, caches, platformCacheMax);
    FindProbeLevels(&report->curve, caches, count, &report->findings);
    return true;
}

// Returns either the curve or the reason there is none, with the other pointer null. Both point
// into the caller's `report` and `absent`, which must outlive the result and stay unchanged while
// it is used.
RecordProbe ProbeForRecord(int cpu, ProbeReport* report, QByteArray* absent) {
    if (Interrupted()) {
        *absent = "interrupted";
        return RecordProbe{nullptr, absent->constData()};
    }
    ShowProbeProgress(cpu, nullptr);
    const bool measured = MeasureProbe(cpu, report);
    // Called whether or not the measurement succeeded, so the progress begun with a null curve is
    // followed up in either case.
    ShowProbeProgress(cpu, &report->curve);
    // Told apart from success or failure, because a lost affinity affects what the program does
    // after the probe.
    if (report->curve.affinityLost[0] != '\0')
        fprintf(stderr, "zyntrel-batch: after the probe %s: the program stays on processor %d\n",
                report->curve.affinityLost, cpu);
    if (!measured) {
        fprintf(stderr, "zyntrel-batch: probe: %s\n", report->curve.failure);
        *absent = report->curve.failure;
    } else if (report->curve.stopped) {
        *absent = "interrupted";
    } else {
        return RecordProbe{&report->curve, nullptr};
    }
    return RecordProbe{nullptr, absent->constData()};
}

void PrintProbeTable(const ProbeReport& report) {
    printf("%12s%14s%10s\n", "working set", "ns per load", "GB/s");
    for (int32_t k = 0; k < report.curve.pointCount; k++) {
        const ProbePoint& point = report.curve.points[k];
        printf("%12s%14.2f%10.1f\n", qPrintable(SizeText(point.bytes)), point.latencyNs, point.readGBs);
    }
    FlushStandardOutput();
}

void PrintProbeBlock(const ProbeReport& report) {
    const ProbeCurve& curve = report.curve;
    const ProbeFindings& findings = report.findings;
    printf(
        "\nProbe of processor %d (%s): dependent loads over a random cycle of the set's %lld-byte lines, and a "
        "sequential read; each point the fastest of its repeats once two agree within %.0f%% (at most %.0f ms a "
        "point for each, %.0f s in all); %.1f s\n",
        curve.cpu, qPrintable(ProbePagesText(curve)), static_cast<long long>(probeLineBytes), probeAgreement * 100.0,
        report.settings.pointCapMs, report.settings.budgetMs / 1000.0, curve.seconds);
    int32_t latencies = 0, reads = 0;
    for (int32_t k = 0; k < curve.pointCount; k++) {
        // Each flag that is set adds one, which gives the number of points whose repeats agreed.
        latencies += curve.points[k].latencyAgreed;
        reads += curve.points[k].readAgreed;
    }
    if (latencies < curve.pointCount || reads < curve.pointCount)
        printf("  Repeats that agreed: %d of %d latencies, %d of %d bandwidths; the others reached the cap\n",
               latencies, curve.pointCount, reads, curve.pointCount);
    // The test for points comes before the last one is indexed; a budget spent before the first
    // point would leave none.
    if (curve.budgetSpent && curve.pointCount > 0)
        printf("  The budget ended the curve at %s\n", qPrintable(Bytes(curve.points[curve.pointCount - 1].bytes)));
    for (int32_t k = 0; k < findings.levelCount; k++) printf("  %s\n", qPrintable(LevelLine(findings.levels[k])));
    if (findings.stepCount > 0) {
        // The last plateau is the one that follows the last step, so it is read only when there is
        // a step.
        const LatencyPlateau& beyond = findings.plateaus[findings.plateauCount - 1];
        printf("  Beyond the last step: %s\n", qPrintable(Figures(beyond.latencyNs, beyond.readGBs)));
    }
    for (int32_t s = 0; s < findings.stepCount; s++)
        if (findings.steps[s].level == levelUnknown)
            printf("  A step at %s that no reported cache explains\n",
                   qPrintable(ProbeEdgeText(findings.steps[s].edgeBytes)));
    FlushStandardOutput();
}

// The unit is whatever follows the first blank, and it is dropped from the low end when both ends
// share it: 32 KB and 40 KB give "32-40 KB", while 939 KB and 1 MB keep both units.
QString ProbeEdgeText(const int64_t edge[2]) {
    QString low = Bytes(edge[0]), high = Bytes(edge[1]);
    const QString unit = high.section(' ', 1);
    if (low.section(' ', 1) == unit) low = low.section(' ', 0, 0);
    return low + "-" + high;
}

QString ProbePagesText(const ProbeCurve& curve) {
    QString text = Bytes(curve.pageBytes) + " pages";
    // Pages larger than the system's ordinary ones need no explanation. The cases below say why
    // ordinary pages were used, settings first, then how much of the buffer was in huge pages.
    if (curve.pageBytes > PlatformPageBytes()) return text;
    // Wrapped in a QString to compare the text; a plain == would compare two pointers.
    if (QString(curve.hugePageMode) == "never") return text + ": transparent huge pages are off";
    if (curve.hugePageMode[0] == '\0') return text + ": the system offers no huge pages";
    if (curve.hugeBytes > 0)
        return text + QString(": the system gave %1 of %2 in huge pages")
                          .arg(Bytes(curve.hugeBytes), Bytes(curve.bufferBytes));
    return text + ": the system gave no huge pages";
}

QJsonArray ProbeInterval(const int64_t edge[2]) {
    return QJsonArray{static_cast<qint64>(edge[0]), static_cast<qint64>(edge[1])};
}

QJsonObject ProbeJson(const ProbeCurve& curve, const ProbeFindings& findings) {
    QJsonArray points, levels;
    for (int32_t k = 0; k < curve.pointCount; k++) {
        const ProbePoint& point = curve.points[k];
        points.append(QJsonObject{{"bytes", static_cast<qint64>(point.bytes)},
                                  {"latencyNs", Rounded(point.latencyNs, 1000.0)},
                                  {"readGBs", Rounded(point.readGBs, 100.0)}});
    }
    for (int32_t k = 0; k < findings.levelCount; k++) {
        const ProbeLevel& level = findings.levels[k];
        // A level that was not found stays in the list, with null for its measured fields, since a
        // default QJsonValue is null.
        const bool found = level.step >= 0;
        levels.append(QJsonObject{{"level", level.level},
                                  {"type", level.type},
                                  {"nominalBytes", static_cast<qint64>(level.nominalBytes)},
                                  {"edgeBytes", found ? QJsonValue(ProbeInterval(level.edgeBytes)) : QJsonValue()},
                                  {"latencyNs", found ? Rounded(level.latencyNs, 1000.0) : QJsonValue()},
                                  {"readGBs", found ? Rounded(level.readGBs, 100.0) : QJsonValue()}});
    }
    return QJsonObject{{"cpu", curve.cpu},
                       {"pageBytes", static_cast<qint64>(curve.pageBytes)},
                       {"points", points},
                       {"levels", levels}};
}

int ProbeCommand(const BatchOptions& options) {
    // Static storage keeps the record off the stack; MeasureProbe clears it before use.
    static ProbeReport report;
    // A negative number means no processor was asked for.
    const int cpu = options.cpu >= 0 ? options.cpu : ReportedProcessor();
    if (!MeasureProbe(cpu, &report)) {
        fprintf(stderr, "zyntrel-batch: probe: %s\n", report.curve.failure);
        return exitNotLogged;
    }
    if (report.curve.stopped) {
        fprintf(stderr, "zyntrel-batch: probe cancelled\n");
        return exitCancelled;
    }
    // The table and block are left out when an export goes to standard output, so that they do not
    // mix with it.
    if (!OutputsToStandardOutput(options)) {
        PrintProbeTable(report);
        PrintProbeBlock(report);
    }
    bool exported = true;
    if (!options.plotFile.isEmpty()) {
        // Kept in a named variable because the plot input holds only a pointer to its text.
        const QByteArray note = QString(
                                    "Processor %1, %2; dependent loads over a random cycle of %3-byte lines, "
                                    "the fastest of repeats that agree within %4%.")
                                    .arg(report.curve.cpu)
                                    .arg(ProbePagesText(report.curve))
                                    .arg(probeLineBytes)
                                    .arg(probeAgreement * 100.0)
                                    .toUtf8();
        const ProbePlotInput input{&report.curve, &report.findings,
                                   "Latency of dependent loads against the working set", note.constData()};
        // A failed plot is remembered but does not keep the JSON file from being written.
        if (!WritePlot(options.plotFile, ProbePlot(&input, PlotFormatOf(options.plotFile)))) exported = false;
    }
    if (!options.jsonFile.isEmpty()) {
        QJsonObject document{{"program", "zyntrel-batch"}, {"report", "probe"}, {"formatVersion", 1}};
        const QJsonObject probe = ProbeJson(report.curve, report.findings);
        // Copies the probe's fields to the document's top level, beside the program and report
        // names, instead of nesting them.
        for (auto field = probe.begin(); field != probe.end(); ++field) document.insert(field.key(), field.value());
        if (!WriteWhole(options.jsonFile, JsonBytes(document))) {
            SayFileFailure(options.jsonFile, "Cannot write JSON file");
            exported = false;
        }
    }
    return ExportStatus(exported);
}
