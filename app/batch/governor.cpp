// app/batch/governor.cpp: the processors' frequency governor, which skews timings unless "performance".
#include <QDir>
#include <QFile>
#include <QStringList>

#include "app/batch/batch.h"

// Returns each different governor once, joined by commas, as in "performance,powersave" when
// processors differ. The result is empty if no governor file could be read.
QString FrequencyGovernor() {
    QDir cpus("/sys/devices/system/cpu");
    QStringList seen;
    for (const QString& cpu : cpus.entryList({"cpu[0-9]*"}, QDir::Dirs)) {
        QFile file(cpus.filePath(cpu + "/cpufreq/scaling_governor"));
        // A processor without a readable governor file is passed over.
        if (!file.open(QIODevice::ReadOnly)) continue;
        QString governor = QString::fromLatin1(file.readAll()).trimmed();
        if (!governor.isEmpty() && !seen.contains(governor)) seen << governor;
    }
    return seen.join(',');
}
