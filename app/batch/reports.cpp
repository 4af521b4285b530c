// app/batch/reports.cpp: the run as a table on stdout and as a JSON document.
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
        for (int32_t j = 0; j < runSettings.passes; j++) passes.append(Milliseconds(table[i][j] * runSettings.sizeK[i]));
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
QJsonObject Checks(bool completed) {
    bool logged = completed && runSettings.maxSizeIndex == sizeCountMax - 1;
    auto line = [logged](const char* text) {
        return logged ? QJsonValue(QString::fromLatin1(text).trimmed()) : QJsonValue();
    };
    return QJsonObject{{"sp", line(resultsTable.spCheckText)}, {"dp", line(resultsTable.dpCheckText)}};
}

}  // namespace

// Through the platform's one rule for files replaced whole: written beside
// the target and renamed over it only when every byte arrived, a device or a
// pipe written directly.
bool WriteWhole(const QString& path, const QByteArray& bytes) {
    if (path == standardOutputName) return WriteStandardOutput(bytes);
    return PlatformReplaceFile(QFile::encodeName(path).constData(), bytes.constData(),
                               static_cast<size_t>(bytes.size())) == fileDone;
}

double Mflops(int32_t sizeIndex, double minimumMs) {
    // From the time as the JSON document gives it, so that both agree.
    double microseconds = AtTimerResolution(minimumMs) * 1000.0;
    if (!(microseconds > 0.0)) return 0.0;
    double n = 1024.0 * runSettings.sizeK[sizeIndex];
    return std::round(5.0 * n * std::log2(n) / microseconds * 10.0) / 10.0;
}

double AtTimerResolution(double ms) {
    // The decimals of a millisecond that one tick of the counter spans.
    double scale = 1.0;
    for (double ticksPerMs = PlatformCounterFrequency() / 1000.0; scale < ticksPerMs && scale < 1e12;) scale *= 10.0;
    return std::round(ms * scale) / scale;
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

bool WriteJsonReport(const BatchOptions& options, const QString& governor, bool completed) {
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
             {"cpu", options.cpu >= 0 ? QJsonValue(options.cpu) : QJsonValue()},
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
        {"checks", Checks(completed)},
        {"sp", Precision(resultsTable.sp)},
        {"dp", Precision(resultsTable.dp)},
    };
    AddCacheFigures(&document, MachineCacheReport());
    return WriteWhole(options.jsonFile, JsonBytes(document));
}
