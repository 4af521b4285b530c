// app/batch/log_input.cpp: a log of the command line chosen as the open file chooser would, and a partial entry said.
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/batch/batch.h"
#include "core/core.h"
#include "platform/platform.h"
#include "results/results.h"

namespace {

QByteArray chooseFailure;  // why the last ChooseLogFile failed; empty when it did not

}  // namespace

bool ChooseLogFile(const QString& file) {
    chooseFailure.clear();
    // Split as the system resolves the path, name by name: no lexical
    // cleaning, which would turn "gone/../a.txt" into an existing "a.txt".
    QByteArray path = QFile::encodeName(file);
    qsizetype slash = path.lastIndexOf('/');
    QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    QByteArray name = path.mid(slash + 1);
    // A name cut to fit could be another file's.
    if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof fileChoice.chosenName) {
        chooseFailure = strerror(name.isEmpty() ? EISDIR : ENAMETOOLONG);
        return false;
    }
    snprintf(fileChoice.chosenPath, sizeof fileChoice.chosenPath, "%s",
             QFile::encodeName(QFileInfo(file).absoluteFilePath()).constData());  // shown only; may be cut
    snprintf(fileChoice.chosenName, sizeof fileChoice.chosenName, "%s", name.constData());
    if (PlatformSetCurrentDirectory(folder.constData()) == 1) return true;
    chooseFailure = PlatformFileError();
    return false;
}

void SayCannotOpenLog(const QString& file) {
    SayFileFailure(file, "Cannot open graph log file", chooseFailure.isEmpty() ? nullptr : chooseFailure.constData());
}

void WarnIfPartial(const LogEntryChoice& choice) {
    if (lastLoadedEntry == 0 || lastLoadedCutFrom < 0) return;
    int32_t from = runSettings.sizeK[lastLoadedCutFrom];
    int32_t to = runSettings.sizeK[runSettings.maxSizeIndex];
    if (from == to)
        fprintf(stderr, "%s: Entry %d is partial: DP size %dK missing\n", qPrintable(choice.file), lastLoadedEntry,
                from);
    else
        fprintf(stderr, "%s: Entry %d is partial: DP sizes %dK to %dK missing\n", qPrintable(choice.file),
                lastLoadedEntry, from, to);
}
