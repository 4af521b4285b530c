// app/batch/cache_report.cpp: the cache figures as the block after the table and in the JSON document.
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

#include "app/batch/batch.h"
#include "platform/platform.h"

namespace {

const char* const precisionNames[2] = {"SP", "DP"};

QString CacheList(const QList<CacheLevel>& caches) {
    QStringList names;
    for (const CacheLevel& cache : caches)
        names << QString("L%1 %2 %3 KB").arg(cache.level).arg(cache.type).arg(cache.bytes / 1024);
    return names.isEmpty() ? QString("none shown") : names.join(", ");
}

QString ShownLevel(int level) {
    QString name = LevelName(level);
    return name.isEmpty() ? QString("-") : name;
}

QJsonValue JsonLevel(int level) {
    QString name = LevelName(level);
    return name.isEmpty() ? QJsonValue() : QJsonValue(name);
}

}  // namespace

CacheReport MachineCacheReport() {
    int processor = ReportedProcessor();
    return BuildCacheReport(ReadCaches(sysfsCpuRoot, processor), processor);
}

void PrintCacheBlock(const CacheReport& report) {
    QString whose = report.fromLog
                        ? QString("this machine, processor %1 (a log does not record the caches of its machine)")
                              .arg(report.processor)
                        : QString("processor %1").arg(report.processor);
    printf("\nCaches of %s: %s\n", qPrintable(whose), qPrintable(CacheList(report.caches)));
    printf("   K  SP working set  level   DP working set  level\n");
    for (qsizetype i = 0; i < report.sizes[0].size(); i++) {
        const SizeFigure& sp = report.sizes[0][i];
        const SizeFigure& dp = report.sizes[1][i];
        printf("%4d  %11lld KB  %-6s  %11lld KB  %s\n", sp.sizeK, static_cast<long long>(sp.workingSetBytes / 1024),
               qPrintable(ShownLevel(sp.level)), static_cast<long long>(dp.workingSetBytes / 1024),
               qPrintable(ShownLevel(dp.level)));
    }
    printf("Steps of 15%% or more in ms per K over the size before:%s\n", report.steps.isEmpty() ? " none" : "");
    for (const CacheStep& step : report.steps) {
        QString outgrown = step.outgrown == levelUnknown ? QString() : "  outgrew " + LevelName(step.outgrown);
        char line[64];
        PlatformFormatC(line, sizeof line, "  %s %5dK  x%.2f", precisionNames[step.precision], step.sizeK, step.ratio);
        printf("%s%s\n", line, qPrintable(outgrown));
    }
    fflush(stdout);
}

void AddCacheFigures(QJsonObject* document, const CacheReport& report) {
    QJsonArray caches;
    for (const CacheLevel& cache : report.caches)
        caches.append(QJsonObject{{"level", cache.level}, {"type", cache.type}, {"sizeBytes", cache.bytes}});
    document->insert("caches", caches);
    document->insert("cacheProcessor", report.processor);
    // Each size row of "sp" and "dp" gains its working set and the level that holds it.
    for (int precision = 0; precision < 2; precision++) {
        const char* key = precision == 0 ? "sp" : "dp";
        QJsonArray rows = document->value(key).toArray();
        for (qsizetype r = 0; r < rows.size(); r++) {
            QJsonObject row = rows[r].toObject();
            for (const SizeFigure& size : report.sizes[precision]) {
                if (size.sizeK != row.value("sizeK").toInt()) continue;
                row.insert("workingSetBytes", size.workingSetBytes);
                row.insert("level", JsonLevel(size.level));
            }
            rows[r] = row;
        }
        document->insert(key, rows);
    }
    QJsonArray steps;
    for (const CacheStep& step : report.steps)
        steps.append(QJsonObject{
            {"precision", step.precision == 0 ? "sp" : "dp"},
            {"sizeK", step.sizeK},
            {"ratio", std::round(step.ratio * 1000) / 1000},  // what the log's 3 significant digits carry
            {"outgrown", JsonLevel(step.outgrown)},
        });
    document->insert("steps", steps);
}
