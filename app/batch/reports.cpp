// app/batch/reports.cpp: a result set's record as a table on stdout and as a JSON document; a comparison's ratios.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/batch/batch.h"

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

QByteArray MflopsFigure(double mflops) { return mflops > 0.0 ? QByteArray::number(mflops, 'f', 1) : QByteArray("-"); }

// Strips the line feed that ends a ctime text.
QString TimeText(const char* text) { return QString::fromLatin1(text).trimmed(); }

QJsonValue Milliseconds(double ms) { return ms > 0.0 ? QJsonValue(AtTimerResolution(ms)) : QJsonValue(); }

QJsonArray Precision(const ResultRecord& record, int32_t precision) {
    QJsonArray rows;
    for (int32_t i = record.minSizeIndex; i <= record.maxSizeIndex; i++) {
        QJsonArray passes;
        for (int32_t j = 0; j < record.passes; j++) passes.append(Milliseconds(record.passMs[precision][i][j]));
        const double mflops = record.mflops[precision][i];
        rows.append(QJsonObject{
            {"sizeK", SizeKOf(i)},
            {"passesMs", passes},
            {"minimumMs", Milliseconds(record.minimumMs[precision][i])},
            {"mflops", mflops > 0.0 ? QJsonValue(mflops) : QJsonValue()},
        });
    }
    return rows;
}

// The check lines as the log has them; a logged entry has none: the reader keeps none.
QJsonObject Checks(const ResultRecord& record) {
    auto line = [&record](const char* text) {
        return record.checksLogged ? QJsonValue(QString::fromLatin1(text).trimmed()) : QJsonValue();
    };
    return QJsonObject{{"sp", line(record.spCheckText)}, {"dp", line(record.dpCheckText)}};
}

// What the program knows of its own run and a log does not record: null for a logged entry.
QJsonValue RunOnly(const ResultRecord& record, const QJsonValue& value) { return record.logged ? QJsonValue() : value; }

}  // namespace

// Through the platform's one rule for files replaced whole: written beside
// the target and renamed over it only when every byte arrived, a device or a
// pipe written directly.
bool WriteWhole(const QString& path, const QByteArray& bytes) {
    if (path == standardOutputName) return WriteStandardOutput(bytes);
    return PlatformReplaceFile(QFile::encodeName(path).constData(), bytes.constData(),
                               static_cast<size_t>(bytes.size())) == fileDone;
}

void PrintMinimumTable(const ResultRecord& record, bool mflops) {
    printf("%4s%*s%*s", "K", columnWidth, "SP min ms", columnWidth, "DP min ms");
    if (mflops) printf("%*s%*s", columnWidth, "SP MFLOPS", columnWidth, "DP MFLOPS");
    printf("\n");
    for (int32_t i = record.minSizeIndex; i <= record.maxSizeIndex; i++) {
        printf("%4d%*s%*s", SizeKOf(i), columnWidth, CellFigure(record.minimumMs[0][i]).constData(), columnWidth,
               CellFigure(record.minimumMs[1][i]).constData());
        if (mflops)
            printf("%*s%*s", columnWidth, MflopsFigure(record.mflops[0][i]).constData(), columnWidth,
                   MflopsFigure(record.mflops[1][i]).constData());
        printf("\n");
    }
    FlushStandardOutput();
}

void PrintRatioTable(const CompareSet& set) {
    printf("%4s%*s%*s\n", "K", columnWidth, "SP B/A", columnWidth, "DP B/A");
    for (int32_t i = 0; i < sizeCountMax; i++) {
        bool measured = set.spMinA[i] > 0.0 || set.dpMinA[i] > 0.0 || set.spMinB[i] > 0.0 || set.dpMinB[i] > 0.0;
        if (!measured) continue;
        char sp[16], dp[16];
        FormatRatioLabel(sp, MinimumRatio(set.spMinB[i], set.spMinA[i]));
        FormatRatioLabel(dp, MinimumRatio(set.dpMinB[i], set.dpMinA[i]));
        printf("%4d%*s%*s\n", SizeKOf(i), columnWidth, QByteArray(sp).trimmed().constData(), columnWidth,
               QByteArray(dp).trimmed().constData());
    }
    FlushStandardOutput();
}

bool WriteJsonReport(const QString& path, const ResultRecord& record) {
    QJsonObject document{
        {"formatVersion", 3},
        {"program", "zyntrel-batch"},
        {"completed", record.completed != 0},
        {"version", QString::fromLatin1(record.versionText).trimmed()},
        {"start", TimeText(record.startText)},
        {"end", RunOnly(record, TimeText(record.endText))},
        {"settings",
         QJsonObject{
             {"passes", record.passes},
             {"minK", SizeKOf(record.minSizeIndex)},
             {"maxK", SizeKOf(record.maxSizeIndex)},
             {"maxSeconds", record.maxSeconds},
             {"logFile", QString::fromUtf8(record.logFile)},
             {"cpu", record.cpu >= 0 ? QJsonValue(record.cpu) : QJsonValue()},
         }},
        {"machine",
         QJsonObject{
             {"system", QString::fromLatin1(record.windowsText).trimmed()},
             {"processor", QString::fromLatin1(record.cpuText).trimmed()},
             {"memory", QString::fromLatin1(record.memoryText).trimmed()},
             {"mhz", RunOnly(record, static_cast<qint64>(record.mhz))},
             {"governor", record.governor[0] ? QJsonValue(QString::fromUtf8(record.governor)) : QJsonValue()},
             {"governorWarning", record.governor[0] && strcmp(record.governor, "performance") != 0},
         }},
        {"kernels",
         QJsonObject{
             {"sse", RunOnly(record, record.sse != 0)},
             {"sse2", RunOnly(record, record.sse2 != 0)},
             {"3dnow", RunOnly(record, record.amd3dNow != 0)},
         }},
        {"checks", Checks(record)},
        {"sp", Precision(record, 0)},
        {"dp", Precision(record, 1)},
    };
    AddCacheFigures(&document, record);
    return WriteWhole(path, JsonBytes(document));
}
