// app/batch/caches.cpp: the processor's caches as the kernel describes them under sysfs.
#include <sched.h>

#include <QDir>
#include <QFile>

#include <algorithm>

#include "app/batch/batch.h"

namespace {

// The processor the program started on, taken before anything could move it.
const int startProcessor = std::max(sched_getcpu(), 0);
int reportedProcessor = -1;

// An attribute that cannot be opened reads as empty, which ReadCaches then rejects. Trimming takes
// off the line end.
QString ReadAttribute(const QDir& index, const char* name) {
    QFile file(index.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(file.read(64)).trimmed();
}

// "32K", "2M", "1G" or a plain number of bytes; 0 when it is none of these.
qint64 ParseCacheSize(QString text) {
    // A suffix is cut off before the number is read: "32K" becomes 32 times 1024, or 32768. An
    // empty text fails the conversion and gives 0.
    qint64 unit = 1;
    if (text.endsWith('K', Qt::CaseInsensitive)) unit = qint64{1} << 10;
    if (text.endsWith('M', Qt::CaseInsensitive)) unit = qint64{1} << 20;
    if (text.endsWith('G', Qt::CaseInsensitive)) unit = qint64{1} << 30;
    if (unit > 1) text.chop(1);
    bool ok = false;
    qint64 value = text.toLongLong(&ok);
    return ok && value > 0 ? value * unit : 0;
}

}  // namespace

int ReportedProcessor() { return reportedProcessor >= 0 ? reportedProcessor : startProcessor; }

void SetReportedProcessor(int cpu) { reportedProcessor = cpu; }

// Caches come back sorted by level, then type; a missing directory gives an empty list.
QList<CacheLevel> ReadCaches(const QString& root, int cpu) {
    QList<CacheLevel> caches;
    QDir cacheDir(QString("%1/cpu%2/cache").arg(root).arg(cpu));
    for (const QString& name : cacheDir.entryList({"index[0-9]*"}, QDir::Dirs)) {
        QDir index(cacheDir.filePath(name));
        bool levelOk = false;
        CacheLevel cache;
        cache.level = ReadAttribute(index, "level").toInt(&levelOk);
        cache.type = ReadAttribute(index, "type");
        cache.bytes = ParseCacheSize(ReadAttribute(index, "size"));
        // An entry lacking a usable level, type or size is dropped whole.
        if (levelOk && cache.level > 0 && !cache.type.isEmpty() && cache.bytes > 0) caches << cache;
    }
    std::sort(caches.begin(), caches.end(), [](const CacheLevel& a, const CacheLevel& b) {
        return a.level != b.level ? a.level < b.level : a.type < b.type;
    });
    return caches;
}

// The lowest level whose cache is at least as large as the bytes: with 32K in L1 and 1M in L2,
// 100K is held by L2, and exactly 32K by L1. Instruction caches do not count.
int HoldingLevel(const QList<CacheLevel>& caches, qint64 bytes) {
    int holding = levelMemory;
    bool any = false;
    for (const CacheLevel& cache : caches) {
        if (cache.type == "Instruction") continue;
        any = true;
        if (cache.bytes >= bytes && (holding == levelMemory || cache.level < holding)) holding = cache.level;
    }
    // With no data cache listed the answer is unknown, not memory; memory means that caches are
    // known and all are too small.
    return any ? holding : levelUnknown;
}

QString LevelName(int level) {
    if (level == levelUnknown) return QString();
    return level == levelMemory ? QString("memory") : QString("L%1").arg(level);
}
