// app/batch/output_paths.cpp: no output may name an input or another output, nor a baseline a log of its round.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cstring>

#include "app/batch/batch.h"
#include "platform/platform.h"
#include "results/results.h"

namespace {

// A file named on the command line, and how the command line names it.
struct NamedFile {
    QString role;  // "--png", "the log", ...
    QString path;
};

// Two names are one file when both exist as the same device and inode, or
// when neither exists and a file written to either would be made under the
// same name in the same folder ("./a.txt", "a.txt", or a link to a file not
// made yet). Names whose folder cannot be reached are compared as paths.
struct FileIdentity {
    bool exists = false;
    PlatformFileIdentity file{};
    PlatformFilePlace place{};  // where a new file would be made; folderInode 0 when unknown
    QString resolved;           // the cleaned absolute path, where no folder was reached
};

FileIdentity Identify(const QString& path) {
    FileIdentity identity;
    QByteArray name = QFile::encodeName(path);
    if (PlatformFileIdentityOf(name.constData(), &identity.file)) {
        identity.exists = true;
    } else if (!PlatformFilePlaceOf(name.constData(), &identity.place)) {
        identity.resolved = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists != b.exists) return false;
    if (a.exists) return a.file.device == b.file.device && a.file.inode == b.file.inode;
    if ((a.place.folderInode == 0) != (b.place.folderInode == 0)) return false;
    if (a.place.folderInode == 0) return a.resolved == b.resolved;
    return a.place.folderDevice == b.place.folderDevice && a.place.folderInode == b.place.folderInode &&
           strcmp(a.place.name, b.place.name) == 0;
}

QString Named(const NamedFile& file) { return file.role + " " + file.path; }

}  // namespace

bool OutputsNameNoInput(const BatchOptions& options, QString* reason) {
    QList<NamedFile> inputs, outputs;
    if (options.command == "run") {
        outputs.append({"the log", options.logFile});
    } else if (options.command == "show") {
        inputs.append({"the log", options.logA.file});
    } else if (options.command == "compare") {
        inputs.append({"log A", options.logA.file});
        inputs.append({"log B", options.logB.file});
        if (options.report) outputs.append(NamedFile{"the --report file", QString(compareFileName)});
    } else if (options.command == "table" || options.command == "fleet") {
        for (const QString& log : options.inputLogs)
            if (!IsNotText(log)) inputs.append({"the log", log});  // never read: no file of its name is an input
        for (const QString& list : options.nodeFiles) inputs.append({"--nodes", list});
        if (!options.csvFile.isEmpty()) outputs.append({"--csv", options.csvFile});
    }
    // A log of the round that is also its baseline would be judged against itself.
    for (const QString& baseline : options.baselineLogs) {
        FileIdentity earlier = Identify(baseline);
        for (const QString& log : options.inputLogs)
            if (earlier.exists && SameFile(earlier, Identify(log))) {
                *reason = QString("--baseline %1 is the log %2 of this round").arg(baseline, log);
                return false;
            }
        inputs.append({"--baseline", baseline});
    }
    if (!options.jsonFile.isEmpty()) outputs.append({"--json", options.jsonFile});
    if (!options.bmpFile.isEmpty()) outputs.append({"--bmp", options.bmpFile});
    if (!options.pngFile.isEmpty()) outputs.append({"--png", options.pngFile});
    if (!options.plotFile.isEmpty()) outputs.append({"--plot", options.plotFile});

    // Standard output is no file; two outputs there are refused with the options.
    outputs.removeIf([](const NamedFile& file) { return file.path == standardOutputName; });
    for (qsizetype k = 0; k < outputs.size(); k++) {
        FileIdentity output = Identify(outputs[k].path);
        for (const NamedFile& input : inputs)
            if (SameFile(output, Identify(input.path))) {
                *reason = QString("%1 would overwrite %2").arg(Named(outputs[k]), Named(input));
                return false;
            }
        for (qsizetype m = 0; m < k; m++)
            if (SameFile(output, Identify(outputs[m].path))) {
                *reason = QString("%1 and %2 name the same file").arg(Named(outputs[m]), Named(outputs[k]));
                return false;
            }
    }
    return true;
}
