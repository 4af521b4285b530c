// app/batch/cache_report.cpp: a record's analysis of the caches as the block after the table, in JSON and on stderr.
//
// The block names the caches, then the probe the levels were read against
// (or that they hold by their nominal sizes), each level with its edge and
// this run's reach, then the drops, each with its cause.
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

#include "app/batch/batch.h"
#include "platform/platform.h"

namespace {

// Indexed by precision, 0 for SP and 1 for DP, so 1 - precision names the other of the two;
// CauseText relies on that.
const char* const precisionNames[2] = {"SP", "DP"};
// The same index gives the member names in the JSON document. AddCacheFigures finds the size rows
// under these names, so they must match what filled the document before it.
const char* const precisionKeys[2] = {"sp", "dp"};

// -1 stands for "not set".
int reportedProcessor = -1;

QString Bytes(int64_t bytes) {
    char text[24];
    FormatBytes(text, bytes);
    return text;
}

QString Level(int32_t level) {
    char name[16];
    LevelName(name, level);
    return name;
}

// A level whose name is empty becomes null, so a reader of the JSON never meets an empty string as
// a level.
QJsonValue JsonLevel(int32_t level) {
    QString name = Level(level);
    return name.isEmpty() ? QJsonValue() : QJsonValue(name);
}

// Rounds to one decimal: 15.17 becomes 151.7, then 152, then 15.2.
QJsonValue Tenths(double value) { return std::round(value * 10.0) / 10.0; }

// The type and the size go in through one two-argument arg call, a single pass, so a marker inside
// the type's text would not be filled with the size.
QString CacheList(const CacheAnalysis& analysis) {
    QStringList names;
    for (int32_t k = 0; k < analysis.cacheCount; k++) {
        const PlatformCache& cache = analysis.caches[k];
        names << QString("L%1 %2 %3").arg(cache.level).arg(cache.type, Bytes(cache.bytes));
    }
    return names.isEmpty() ? QString("none shown") : names.join(", ");
}

// The pointer leads into the analysis and lives no longer than it does. It is null for a level
// without figures, which the caller must test for.
const LevelFigures* FiguresOf(const CacheAnalysis& analysis, int32_t level) {
    for (int32_t k = 0; k < analysis.levelCount; k++)
        if (analysis.levels[k].level == level) return &analysis.levels[k];
    return nullptr;
}

// ", edge at 861 KB-1 MB" of a probed level; ", edge not found" where the
// probe found none, which then holds by its nominal size; empty unprobed.
QString EdgeOf(const ResultRecord& record, const LevelFigures& level) {
    if (!record.probed) return QString();
    // The upper end of the interval decides: at 0 or below there is no edge to show.
    if (level.edgeBytes[1] <= 0) return ", edge not found (its nominal size counts)";
    QString text = ", edge at " + ProbeEdgeText(level.edgeBytes);
    if (level.sharedBy > 1) text += " (this processor's share at the moment)";
    return text;
}

// "L3 32 MB, shared by 15 processors, edge at 6.7-8 MB (...): this run's plateau ended near 5.1 MB;
// SP's ended near 2.6 MB (plateau SP 7910.3, DP 6845.8 MFLOPS)"
QString LevelLine(const ResultRecord& record, const LevelFigures& level) {
    QString line = QString("L%1 %2").arg(level.level).arg(Bytes(level.bytes));
    if (level.sharedBy > 1) line += QString(", shared by %1 processors").arg(level.sharedBy);
    line += EdgeOf(record, level);
    // A level that no measured size fell into ends its line here, since the rest of the line needs
    // a reach to speak of.
    if (level.effectiveBytes == 0) return line + ": this run measured no size in it";
    // Three endings of the plateau, tested in this order: at a drop, at the end of the measured
    // range, or neither. Only the first gives a size near which the plateau "ended"; the other two
    // say how far it held, because no drop marked its end.
    if (level.effectiveAtDrop)
        line += QString(": this run's plateau ended near %1").arg(Bytes(level.effectiveBytes));
    else if (level.effectiveAtRangeEnd)
        line += QString(
                    ": this run's plateau held to %1, the largest size it measured: the reach ended with "
                    "the run's range, not with the cache")
                    .arg(Bytes(level.effectiveBytes));
    else
        line += QString(": this run's plateau held to %1, the largest size in it").arg(Bytes(level.effectiveBytes));
    // A precision whose plateau ended noticeably sooner says so.
    for (int precision = 0; precision < 2; precision++)
        if (level.reachAtDrop[precision] && Bytes(level.reachBytes[precision]) != Bytes(level.effectiveBytes) &&
            level.reachBytes[precision] < level.effectiveBytes)
            line += QString("; %1's ended near %2").arg(precisionNames[precision], Bytes(level.reachBytes[precision]));
    // A precision without a plateau is left out, so a run with figures for SP alone shows SP
    // alone.
    QStringList plateaus;
    for (int precision = 0; precision < 2; precision++)
        if (level.plateauMflops[precision] > 0.0)
            plateaus << QString("%1 %2").arg(precisionNames[precision]).arg(level.plateauMflops[precision], 0, 'f', 1);
    return line + " (plateau " + plateaus.join(", ") + " MFLOPS)";
}

// Why a drop happened, after its cause's name: "cache, leaves L1",
// "driver, where the blocked driver begins; inside L2".
QString CauseText(const Drop& drop) {
    // The text is built in three parts: the cause's name, what belongs to that cause, then the
    // level the working set is inside, if it is known.
    QString text = DropCauseName(drop.cause);
    switch (drop.cause) {
        // Returns at once, so a cache drop names the level it leaves and never gets the "inside"
        // part below.
        case dropCauseCache: return text + ", leaves " + Level(drop.outgrown);
        case dropCauseDriver: text += ", where the blocked driver begins"; break;
        case dropCausePrecision:
            text += QString(", %1 holds over the same working sets").arg(precisionNames[1 - drop.precision]);
            break;
        default: break;
    }
    // An unexplained drop has only its name so far and continues with a comma; the driver and
    // precision texts already hold a comma, so a semicolon sets the level apart.
    if (drop.inside != levelUnknown)
        text += (drop.cause == dropCauseUnexplained ? ", inside " : "; inside ") + Level(drop.inside);
    return text;
}

// "SP 512K: 4671.1 -> 3962.4 MFLOPS, 15.2% lower (working set 10 MB): unexplained, inside L3"
QString DropLine(const Drop& drop) {
    // fallPercent is already in percent: from 4671.1 to 3962.4 the fall is 708.7, or 15.2. The
    // marker %5 is followed by a percent sign that is printed as it stands. The last arg call
    // fills %6 and %7 together.
    return QString("%1 %2K: %3 -> %4 MFLOPS, %5% lower (working set %6): %7")
        .arg(precisionNames[drop.precision])
        .arg(drop.sizeK)
        .arg(drop.mflopsBefore, 0, 'f', 1)
        .arg(drop.mflopsAfter, 0, 'f', 1)
        .arg(drop.fallPercent, 0, 'f', 1)
        .arg(Bytes(drop.workingSetBytes), CauseText(drop));
}

// The probe the levels were read against, or why they were read by their nominal sizes.
QString ProbeLine(const ResultRecord& record) {
    if (!record.probed) {
        // The reason may be empty; the brackets are then left out with it.
        const QString why = record.probeAbsent;
        return QString("Not probed%1: the levels hold by their nominal sizes")
            .arg(why.isEmpty() ? "" : " (" + why + ")");
    }
    const ProbeCurve& curve = record.probeCurve;
    QString line = QString(
                       "Probe of processor %1 (%2, %3 s): each level's edge, where the latency of dependent "
                       "loads steps up; the levels hold by it")
                       .arg(curve.cpu)
                       .arg(ProbePagesText(curve))
                       .arg(curve.seconds, 0, 'f', 1);
    return line;
}

}  // namespace

// Any number from 0 up counts as set, processor 0 included; otherwise the platform's start
// processor is the answer.
int ReportedProcessor() { return reportedProcessor >= 0 ? reportedProcessor : PlatformStartProcessor(); }

// A negative number undoes an earlier setting and brings the start processor back.
void SetReportedProcessor(int cpu) { reportedProcessor = cpu; }

// The caches, the probe and the levels are printed only where the caches are known, but the drops
// in either case. Whichever part comes first prints the blank line that parts the block from the
// text above it, hence the tests of cachesKnown in the later formats.
void PrintCacheBlock(const ResultRecord& record) {
    const CacheAnalysis& analysis = record.analysis;
    if (analysis.cachesKnown) {
        // For a logged record the caches are those of the machine reading the log, and the heading
        // has to say so.
        QString whose = record.logged
                            ? QString("this machine, processor %1 (a log does not record the caches of its machine)")
                                  .arg(record.cacheProcessor)
                            : QString("processor %1").arg(record.cacheProcessor);
        printf("\nCaches of %s: %s\n", qPrintable(whose), qPrintable(CacheList(analysis)));
        // The processor texts pass through VisibleText before they reach the terminal. The
        // temporaries behind constData live until printf returns, so the pointers hold for the
        // call.
        if (record.logged && record.otherProcessor)
            printf(
                "The entry's processor (%s) is not this machine's (%s): the probe and the caches are this "
                "machine's, not the entry's\n",
                VisibleText(QString::fromLatin1(record.cpuText).trimmed()).toUtf8().constData(),
                VisibleText(QString::fromLatin1(record.thisCpuText).trimmed()).toUtf8().constData());
        printf("%s\n", qPrintable(ProbeLine(record)));
        for (int32_t k = 0; k < analysis.levelCount; k++)
            printf("  %s\n", qPrintable(LevelLine(record, analysis.levels[k])));
        // Steps the probe found but could not match to a level are listed after the levels, so
        // that they are not lost from the report.
        if (record.probed)
            for (int32_t s = 0; s < record.probeFindings.stepCount; s++)
                if (record.probeFindings.steps[s].level == levelUnknown)
                    printf("  A step at %s that no reported cache explains\n",
                           qPrintable(ProbeEdgeText(record.probeFindings.steps[s].edgeBytes)));
    }
    // Names the limit on how finely the times were read, which depends on whether they came from a
    // log.
    const char* rounding = analysis.loggedTimes ? "the log's rounding" : "the timer's resolution";
    // A text in dropsUnjudged is the reason why no drop was judged, and takes the place of the
    // heading with its threshold.
    if (analysis.dropsUnjudged[0] != '\0')
        printf("%sDrops in MFLOPS: none judged (%s)\n", analysis.cachesKnown ? "" : "\n", analysis.dropsUnjudged);
    else
        printf(
            "%sDrops in MFLOPS (%d%% or more, beyond the noise and %s, not undone by the next size), each with "
            "its cause:%s\n",
            analysis.cachesKnown ? "" : "\n", PercentOf(dropFallMinimum), rounding,
            analysis.dropCount == 0 ? " none" : "");
    // With no drops this prints nothing; the heading has already said "none".
    for (int32_t d = 0; d < analysis.dropCount; d++) printf("  %s\n", qPrintable(DropLine(analysis.drops[d])));
    // A last size of 0 means no coarse times. Equal ends print as one size, such as "64K", others
    // as a range, such as "64K-256K".
    if (analysis.coarseLastK > 0)
        printf(
            "The log's times: %s carry one or two significant digits there, so this block can differ from the "
            "one its run printed, which read the times it measured\n",
            qPrintable(analysis.coarseFirstK == analysis.coarseLastK
                           ? QString("%1K").arg(analysis.coarseFirstK)
                           : QString("%1K-%2K").arg(analysis.coarseFirstK).arg(analysis.coarseLastK)));
    // Standard output may be buffered, so the block is pushed out before anything printed later on
    // stderr.
    fflush(stdout);
}

// Changes the document in place. The "sp" and "dp" arrays must be in it beforehand, as their rows
// are extended here, not made; a missing array would become an empty one.
void AddCacheFigures(QJsonObject* document, const ResultRecord& record) {
    const CacheAnalysis& analysis = record.analysis;
    // Starts as null and stays so where the caches are unknown, which differs from an empty array:
    // caches known, but none listed.
    QJsonValue caches;
    if (analysis.cachesKnown) {
        QJsonArray list;
        for (int32_t k = 0; k < analysis.cacheCount; k++) {
            const PlatformCache& cache = analysis.caches[k];
            // A sharedBy of 0 or less is written as null, not as a count.
            QJsonObject entry{{"level", cache.level},
                              {"type", cache.type},
                              {"sizeBytes", static_cast<qint64>(cache.bytes)},
                              {"sharedBy", cache.sharedBy > 0 ? QJsonValue(cache.sharedBy) : QJsonValue()}};
            const LevelFigures* level = FiguresOf(analysis, cache.level);
            // Figures belong to a level, not to one cache, so an L1 instruction cache would find
            // those of L1 too. The second test keeps them off it, and such an entry lacks these
            // three members altogether.
            if (level && CacheHoldsData(&cache)) {
                QJsonObject plateau;
                for (int precision = 0; precision < 2; precision++)
                    plateau.insert(precisionKeys[precision], level->plateauMflops[precision] > 0.0
                                                                 ? Tenths(level->plateauMflops[precision])
                                                                 : QJsonValue());
                entry.insert("plateauMflops", plateau);
                entry.insert("effectiveBytes", level->effectiveBytes > 0
                                                   ? QJsonValue(static_cast<qint64>(level->effectiveBytes))
                                                   : QJsonValue());
                entry.insert("edgeBytes",
                             level->edgeBytes[1] > 0 ? QJsonValue(ProbeInterval(level->edgeBytes)) : QJsonValue());
            }
            list.append(entry);
        }
        caches = list;
    }
    document->insert("caches", caches);
    document->insert("cachesOf", !analysis.cachesKnown ? QJsonValue()
                                 : record.logged       ? QJsonValue("this machine")
                                                       : QJsonValue("the run's machine"));
    document->insert("cacheProcessor", analysis.cachesKnown ? QJsonValue(record.cacheProcessor) : QJsonValue());
    // Each size row of "sp" and "dp" gains its spread, working set and the level that holds it.
    for (int precision = 0; precision < 2; precision++) {
        // Qt's JSON containers hand out values, not references. A changed row must therefore be
        // put back into the array, and the array back into the document, or the additions are
        // lost.
        QJsonArray rows = document->value(precisionKeys[precision]).toArray();
        for (qsizetype r = 0; r < rows.size(); r++) {
            QJsonObject row = rows[r].toObject();
            for (int32_t k = 0; k < analysis.sizeCount[precision]; k++) {
                const SizeFigure& size = analysis.sizes[precision][k];
                // Rows are matched by their size, not by position, so the two lists may differ in
                // length; a row without a match stays as it was.
                if (size.sizeK != row.value("sizeK").toInt()) continue;
                // A spread needs at least two timed passes; with fewer it is null. It is rounded
                // to four decimals: 0.01234 becomes 0.0123.
                row.insert("spread",
                           size.passesTimed >= 2 ? QJsonValue(std::round(size.spread * 1e4) / 1e4) : QJsonValue());
                row.insert("workingSetBytes", static_cast<qint64>(size.workingSetBytes));
                row.insert("level", JsonLevel(size.level));
            }
            rows[r] = row;
        }
        document->insert(precisionKeys[precision], rows);
    }
    QJsonArray steps;
    for (int32_t d = 0; d < analysis.dropCount; d++) {
        const Drop& drop = analysis.drops[d];
        // The speeds are written unrounded; only the percentage is cut to one decimal, as in the
        // printed line.
        steps.append(QJsonObject{
            {"precision", precisionKeys[drop.precision]},
            {"sizeK", drop.sizeK},
            {"mflopsBefore", drop.mflopsBefore},
            {"mflopsAfter", drop.mflopsAfter},
            {"fallPercent", Tenths(drop.fallPercent)},
            {"cause", DropCauseName(drop.cause)},
            {"outgrown", JsonLevel(drop.outgrown)},
            {"inside", JsonLevel(drop.inside)},
        });
    }
    document->insert("steps", steps);
    document->insert("stepsUnjudged",
                     analysis.dropsUnjudged[0] ? QJsonValue(QString(analysis.dropsUnjudged)) : QJsonValue());
    document->insert("probe",
                     record.probed ? QJsonValue(ProbeJson(record.probeCurve, record.probeFindings)) : QJsonValue());
    // Null where nothing was read: a logged entry, a run cancelled before its first step.
    const RunNoise& noise = record.noise;
    // Gives a count only if the noise was read, the run took at least one step and the count is
    // not negative. The -1 passed below for unread noise thus ends as null, while a true 0 stays
    // 0.
    auto known = [&record](int64_t value) {
        return record.noiseRead && record.noise.steps > 0 && value >= 0 ? QJsonValue(qint64{value}) : QJsonValue();
    };
    const NoiseVerdict& verdict = record.verdict;
    QJsonValue most;
    // A negative maximum means there is none, and the member stays null; 0 is a real figure and is
    // written.
    if (verdict.neighbourBusyMaximum >= 0.0)
        most = QJsonObject{{"share", std::round(verdict.neighbourBusyMaximum * 1e4) / 1e4},
                           {"precision", precisionKeys[verdict.maximumPrecision]},
                           {"sizeK", SizeKOf(verdict.maximumSizeIndex)}};
    QJsonArray reasons;
    for (int32_t k = 0; k < verdict.reasonCount; k++) reasons.append(QString(verdict.reasons[k]));
    document->insert("noise",
                     QJsonObject{
                         {"stealMs", known(record.noiseRead ? noise.stealMs : -1)},
                         {"involuntarySwitches", known(record.noiseRead ? noise.involuntarySwitches : -1)},
                         {"neighbourBusyShare", verdict.neighbourBusyShare >= 0.0
                                                    ? QJsonValue(std::round(verdict.neighbourBusyShare * 1e4) / 1e4)
                                                    : QJsonValue()},
                         {"neighbourBusyMaximum", most},
                         {"disturbed", verdict.disturbed != 0},
                         {"reasons", reasons},
                     });
}

// Writes to stderr, so a report or JSON on standard output is not mixed with the warning. An
// undisturbed run prints nothing.
void SayIfDisturbed(const ResultRecord& record) {
    const NoiseVerdict& verdict = record.verdict;
    if (!verdict.disturbed) return;
    QStringList reasons;
    for (int32_t k = 0; k < verdict.reasonCount; k++) reasons << verdict.reasons[k];
    fprintf(stderr, "zyntrel-batch: this run was disturbed: %s; its figures may differ from a quiet run's\n",
            qPrintable(reasons.join("; and ")));
}
