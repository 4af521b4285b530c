// app/batch/reports.cpp: a result set as a table on stdout and as a JSON document.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "graph/graph.h"
#include "results/results.h"

namespace {

// Columns of the stdout tables: the size, then right-aligned figures.
constexpr int columnWidth = 11;

// A cell text with its leading blanks dropped; "-" for no value.
QByteArray CellFigure(double ms) {
    char cell[8];
    FormatCellText(cell, ms);
    QByteArray text = QByteArray(cell).trimmed();
    return text.isEmpty() ? QByteArray("-") : text;
}

QByteArray MflopsFigure(int32_t sizeIndex, double ms) {
    double mflops = Mflops(sizeIndex, ms);
    return mflops > 0.0 ? QByteArray::number(mflops, 'f', 1) : QByteArray("-");
}

// Strips the line feed that ends a ctime text.
QString TimeText(const char* text) { return QString::fromLatin1(text).trimmed(); }

QJsonValue Milliseconds(double ms) { return ms > 0.0 ? QJsonValue(AtTimerResolution(ms)) : QJsonValue(); }

QJsonArray Precision(const double table[sizeCountMax][tableColumns]) {
    QJsonArray rows;
    for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex; i++) {
        QJsonArray passes;
        for (int32_t j = 0; j < runSettings.passes; j++)
            passes.append(Milliseconds(table[i][j] * runSettings.sizeK[i]));
        double minimum = SizeMinimum(table, i) * runSettings.sizeK[i];
        double mflops = Mflops(i, minimum);
        rows.append(QJsonObject{
            {"sizeK", runSettings.sizeK[i]},
            {"passesMs", passes},
            {"minimumMs", Milliseconds(minimum)},
            {"mflops", mflops > 0.0 ? QJsonValue(mflops) : QJsonValue()},
        });
    }
    return rows;
}

// The check lines as the log has them: only for a completed run up to 1024K.
// The log reader keeps none, so a logged entry has none either.
QJsonObject Checks(const JsonSource& source) {
    bool inLog = !source.logged && source.completed && runSettings.maxSizeIndex == sizeCountMax - 1;
    auto line = [inLog](const char* text) {
        return inLog ? QJsonValue(QString::fromLatin1(text).trimmed()) : QJsonValue();
    };
    return QJsonObject{{"sp", line(resultsTable.spCheckText)}, {"dp", line(resultsTable.dpCheckText)}};
}

// What the program knows of its own run and a log does not record: null for a logged entry.
QJsonValue RunOnly(const JsonSource& source, const QJsonValue& value) { return source.logged ? QJsonValue() : value; }

}  // namespace

// Through the platform's one rule for files replaced whole: written beside
// the target and renamed over it only when every byte arrived, a device or a
// pipe written directly.
bool WriteWhole(const QString& path, const QByteArray& bytes) {
    if (path == standardOutputName) return WriteStandardOutput(bytes);
    return PlatformReplaceFile(QFile::encodeName(path).constData(), bytes.constData(),
                               static_cast<size_t>(bytes.size())) == fileDone;
}

void PrintMinimumTable(bool mflops) {
    PrepareGraph();  // fills MinTimes from the tables, as every paint does
    printf("%4s%*s%*s", "K", columnWidth, "SP min ms", columnWidth, "DP min ms");
    if (mflops) printf("%*s%*s", columnWidth, "SP MFLOPS", columnWidth, "DP MFLOPS");
    printf("\n");
    for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex; i++) {
        printf("%4d%*s%*s", runSettings.sizeK[i], columnWidth, CellFigure(MinTimes[0][i]).constData(), columnWidth,
               CellFigure(MinTimes[1][i]).constData());
        if (mflops)
            printf("%*s%*s", columnWidth, MflopsFigure(i, MinTimes[0][i]).constData(), columnWidth,
                   MflopsFigure(i, MinTimes[1][i]).constData());
        printf("\n");
    }
    FlushStandardOutput();
}

void PrintRatioTable() {
    printf("%4s%*s%*s\n", "K", columnWidth, "SP B/A", columnWidth, "DP B/A");
    for (int32_t i = 0; i < runSettings.sizeCount; i++) {
        bool measured = compareSet.spMinA[i] > 0.0 || compareSet.dpMinA[i] > 0.0 || compareSet.spMinB[i] > 0.0 ||
                        compareSet.dpMinB[i] > 0.0;
        if (!measured) continue;
        char sp[16], dp[16];
        FormatRatioLabel(sp, MinimumRatio(compareSet.spMinB[i], compareSet.spMinA[i]));
        FormatRatioLabel(dp, MinimumRatio(compareSet.dpMinB[i], compareSet.dpMinA[i]));
        printf("%4d%*s%*s\n", runSettings.sizeK[i], columnWidth, QByteArray(sp).trimmed().constData(), columnWidth,
               QByteArray(dp).trimmed().constData());
    }
    FlushStandardOutput();
}

bool WriteJsonReport(const QString& path, const JsonSource& source) {
    // A logged entry's start time is in dateTimeText, as the reader leaves it.
    const char* start = source.logged ? resultsTable.dateTimeText : resultsTable.runStartText;
    const char* version = source.logged ? resultsTable.versionText : ProgramVersionLabel();
    QJsonObject document{
        {"formatVersion", 2},
        {"program", "zyntrel-batch"},
        {"completed", source.completed},
        {"version", QString::fromLatin1(version).trimmed()},
        {"start", TimeText(start)},
        {"end", RunOnly(source, TimeText(resultsTable.dateTimeText))},
        {"settings",
         QJsonObject{
             {"passes", runSettings.passes},
             {"minK", runSettings.sizeK[runSettings.minSizeIndex]},
             {"maxK", runSettings.sizeK[runSettings.maxSizeIndex]},
             {"maxSeconds", runSettings.maxSeconds},
             {"logFile", source.logFile},
             {"cpu", source.cpu >= 0 ? QJsonValue(source.cpu) : QJsonValue()},
         }},
        {"machine",
         QJsonObject{
             {"system", QString::fromLatin1(systemSummary.windowsText).trimmed()},
             {"processor", QString::fromLatin1(systemSummary.cpuText).trimmed()},
             {"memory", QString::fromLatin1(systemSummary.memoryText).trimmed()},
             {"mhz", RunOnly(source, static_cast<qint64>(systemSummary.mhz))},
             {"governor", source.governor.isEmpty() ? QJsonValue() : QJsonValue(source.governor)},
             {"governorWarning", !source.governor.isEmpty() && source.governor != "performance"},
         }},
        {"kernels",
         QJsonObject{
             {"sse", RunOnly(source, simdChoice.useSse != 0)},
             {"sse2", RunOnly(source, simdChoice.useSse2 != 0)},
             {"3dnow", RunOnly(source, simdChoice.use3dNow != 0)},
         }},
        {"checks", Checks(source)},
        {"sp", Precision(resultsTable.sp)},
        {"dp", Precision(resultsTable.dp)},
    };
    AddCacheFigures(&document, *source.report, source.noise);
    return WriteWhole(path, JsonBytes(document));
}
