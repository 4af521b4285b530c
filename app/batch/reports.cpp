// app/batch/reports.cpp: the run as a table on stdout and as a JSON document.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "graph/graph.h"

void PrintMinimumTable() {
    PrepareGraph();  // fills MinTimes from the tables, as every paint does
    for (int32_t i = 0; i < runSettings.sizeCount; i++) {
        char sp[8], dp[8];
        FormatCellText(sp, MinTimes[0][i]);
        FormatCellText(dp, MinTimes[1][i]);
        printf("%4d%s%s\n", runSettings.sizeK[i], sp, dp);
    }
    fflush(stdout);
}

namespace {

// Strips the line feed that ends a ctime text.
QString TimeText(const char* text) { return QString::fromLatin1(text).trimmed(); }

QJsonArray Precision(const double table[sizeCountMax][tableColumns]) {
    QJsonArray rows;
    for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex; i++) {
        QJsonArray passes;
        for (int32_t j = 0; j < runSettings.passes; j++) {
            double cell = table[i][j];
            passes.append(cell > 0.0 ? QJsonValue(cell * runSettings.sizeK[i]) : QJsonValue());
        }
        double minimum = SizeMinimum(table, i);
        rows.append(QJsonObject{
            {"sizeK", runSettings.sizeK[i]},
            {"passesMs", passes},
            {"minimumMs", minimum > 0.0 ? QJsonValue(minimum * runSettings.sizeK[i]) : QJsonValue()},
        });
    }
    return rows;
}

}  // namespace

bool WriteJsonReport(const QString& path, const QString& governor, bool completed) {
    QJsonObject document{
        {"program", "zyntrel-batch"},
        {"completed", completed},
        {"version", QString::fromLatin1(ProgramVersionLabel()).trimmed()},
        {"start", TimeText(resultsTable.runStartText)},
        {"end", TimeText(resultsTable.dateTimeText)},
        {"settings",
         QJsonObject{
             {"passes", runSettings.passes},
             {"minK", runSettings.sizeK[runSettings.minSizeIndex]},
             {"maxK", runSettings.sizeK[runSettings.maxSizeIndex]},
             {"maxSeconds", runSettings.maxSeconds},
             {"logFile", QString::fromLocal8Bit(runSettings.logFileName)},
         }},
        {"machine",
         QJsonObject{
             {"system", QString::fromLatin1(systemSummary.windowsText).trimmed()},
             {"processor", QString::fromLatin1(systemSummary.cpuText).trimmed()},
             {"memory", QString::fromLatin1(systemSummary.memoryText).trimmed()},
             {"mhz", static_cast<qint64>(systemSummary.mhz)},
             {"governor", governor.isEmpty() ? QJsonValue() : QJsonValue(governor)},
             {"governorWarning", !governor.isEmpty() && governor != "performance"},
         }},
        {"kernels",
         QJsonObject{
             {"sse", simdChoice.useSse != 0},
             {"sse2", simdChoice.useSse2 != 0},
             {"3dnow", simdChoice.use3dNow != 0},
         }},
        {"checks",
         QJsonObject{
             {"sp", QString::fromLatin1(resultsTable.spCheckText).trimmed()},
             {"dp", QString::fromLatin1(resultsTable.dpCheckText).trimmed()},
         }},
        {"sp", Precision(resultsTable.sp)},
        {"dp", Precision(resultsTable.dp)},
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray bytes = QJsonDocument(document).toJson();
    return file.write(bytes) == bytes.size() && file.flush();
}
