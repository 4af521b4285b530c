// app/batch/cache_report.cpp: a record's analysis of the caches as the block after the table, in JSON and on stderr.
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

#include "app/batch/batch.h"
#include "platform/platform.h"

namespace {

const char* const precisionNames[2] = {"SP", "DP"};
const char* const precisionKeys[2] = {"sp", "dp"};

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

QJsonValue JsonLevel(int32_t level) {
    QString name = Level(level);
    return name.isEmpty() ? QJsonValue() : QJsonValue(name);
}

QJsonValue Tenths(double value) { return std::round(value * 10.0) / 10.0; }

QString CacheList(const CacheAnalysis& analysis) {
    QStringList names;
    for (int32_t k = 0; k < analysis.cacheCount; k++) {
        const PlatformCache& cache = analysis.caches[k];
        names << QString("L%1 %2 %3").arg(cache.level).arg(cache.type, Bytes(cache.bytes));
    }
    return names.isEmpty() ? QString("none shown") : names.join(", ");
}

const LevelFigures* FiguresOf(const CacheAnalysis& analysis, int32_t level) {
    for (int32_t k = 0; k < analysis.levelCount; k++)
        if (analysis.levels[k].level == level) return &analysis.levels[k];
    return nullptr;
}

// "L3 32 MB, shared by 15 processors: this run's plateau ended near 5.1 MB; SP's ended near 2.6 MB
// (plateau SP 7910.3, DP 6845.8 MFLOPS)"
QString LevelLine(const LevelFigures& level) {
    QString line = QString("L%1 %2").arg(level.level).arg(Bytes(level.bytes));
    if (level.sharedBy > 1) line += QString(", shared by %1 processors").arg(level.sharedBy);
    if (level.effectiveBytes == 0) return line + ": this run measured no size in it";
    line += level.effectiveAtDrop
                ? QString(": this run's plateau ended near %1").arg(Bytes(level.effectiveBytes))
                : QString(": this run's plateau held to %1, the largest size in it").arg(Bytes(level.effectiveBytes));
    // A precision whose plateau ended noticeably sooner says so.
    for (int precision = 0; precision < 2; precision++)
        if (level.reachAtDrop[precision] && Bytes(level.reachBytes[precision]) != Bytes(level.effectiveBytes) &&
            level.reachBytes[precision] < level.effectiveBytes)
            line += QString("; %1's ended near %2").arg(precisionNames[precision], Bytes(level.reachBytes[precision]));
    QStringList plateaus;
    for (int precision = 0; precision < 2; precision++)
        if (level.plateauMflops[precision] > 0.0)
            plateaus << QString("%1 %2").arg(precisionNames[precision]).arg(level.plateauMflops[precision], 0, 'f', 1);
    return line + " (plateau " + plateaus.join(", ") + " MFLOPS)";
}

// "SP 512K: 4671.1 -> 3962.4 MFLOPS, 15.2% lower, inside L3 (working set 10 MB)"
QString DropLine(const Drop& drop) {
    QString line = QString("%1 %2K: %3 -> %4 MFLOPS, %5% lower")
                       .arg(precisionNames[drop.precision])
                       .arg(drop.sizeK)
                       .arg(drop.mflopsBefore, 0, 'f', 1)
                       .arg(drop.mflopsAfter, 0, 'f', 1)
                       .arg(drop.fallPercent, 0, 'f', 1);
    if (drop.outgrown != levelUnknown) line += ", leaves " + Level(drop.outgrown);
    if (drop.inside != levelUnknown) line += ", inside " + Level(drop.inside);
    return line + QString(" (working set %1)").arg(Bytes(drop.workingSetBytes));
}

}  // namespace

int ReportedProcessor() { return reportedProcessor >= 0 ? reportedProcessor : PlatformStartProcessor(); }

void SetReportedProcessor(int cpu) { reportedProcessor = cpu; }

void PrintCacheBlock(const ResultRecord& record) {
    const CacheAnalysis& analysis = record.analysis;
    if (analysis.cachesKnown) {
        QString whose = record.logged
                            ? QString("this machine, processor %1 (a log does not record the caches of its machine)")
                                  .arg(record.cacheProcessor)
                            : QString("processor %1").arg(record.cacheProcessor);
        printf("\nCaches of %s: %s\n", qPrintable(whose), qPrintable(CacheList(analysis)));
        for (int32_t k = 0; k < analysis.levelCount; k++) printf("  %s\n", qPrintable(LevelLine(analysis.levels[k])));
    }
    printf(
        "%sDrops in MFLOPS (%d%% or more, beyond the noise and the log's rounding, not undone by the next "
        "size):%s\n",
        analysis.cachesKnown ? "" : "\n", PercentOf(dropFallMinimum), analysis.dropCount == 0 ? " none" : "");
    for (int32_t d = 0; d < analysis.dropCount; d++) printf("  %s\n", qPrintable(DropLine(analysis.drops[d])));
    fflush(stdout);
}

void AddCacheFigures(QJsonObject* document, const ResultRecord& record) {
    const CacheAnalysis& analysis = record.analysis;
    QJsonValue caches;
    if (analysis.cachesKnown) {
        QJsonArray list;
        for (int32_t k = 0; k < analysis.cacheCount; k++) {
            const PlatformCache& cache = analysis.caches[k];
            QJsonObject entry{{"level", cache.level},
                              {"type", cache.type},
                              {"sizeBytes", static_cast<qint64>(cache.bytes)},
                              {"sharedBy", cache.sharedBy > 0 ? QJsonValue(cache.sharedBy) : QJsonValue()}};
            const LevelFigures* level = FiguresOf(analysis, cache.level);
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
        QJsonArray rows = document->value(precisionKeys[precision]).toArray();
        for (qsizetype r = 0; r < rows.size(); r++) {
            QJsonObject row = rows[r].toObject();
            for (int32_t k = 0; k < analysis.sizeCount[precision]; k++) {
                const SizeFigure& size = analysis.sizes[precision][k];
                if (size.sizeK != row.value("sizeK").toInt()) continue;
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
        steps.append(QJsonObject{
            {"precision", precisionKeys[drop.precision]},
            {"sizeK", drop.sizeK},
            {"mflopsBefore", drop.mflopsBefore},
            {"mflopsAfter", drop.mflopsAfter},
            {"fallPercent", Tenths(drop.fallPercent)},
            {"outgrown", JsonLevel(drop.outgrown)},
            {"inside", JsonLevel(drop.inside)},
        });
    }
    document->insert("steps", steps);
    // Null where nothing was read: a logged entry, a run cancelled before its first step.
    const RunNoise& noise = record.noise;
    auto known = [&record](int64_t value) {
        return record.noiseRead && record.noise.steps > 0 && value >= 0 ? QJsonValue(qint64{value}) : QJsonValue();
    };
    document->insert("noise", QJsonObject{
                                  {"stealMs", known(record.noiseRead ? noise.stealMs : -1)},
                                  {"involuntarySwitches", known(record.noiseRead ? noise.involuntarySwitches : -1)},
                                  {"disturbed", record.verdict.disturbed != 0},
                              });
}

void SayIfDisturbed(const ResultRecord& record) {
    if (!record.verdict.disturbed) return;
    fprintf(stderr, "zyntrel-batch: this run was disturbed: %s; its figures may differ from a quiet run's\n",
            record.verdict.reason);
}
