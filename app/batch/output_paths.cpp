// app/batch/output_paths.cpp: no output of a command may name one of its input logs, or another output.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include "app/batch/batch.h"
#include "results/results.h"

namespace {

// A file named on the command line, and how the command line names it.
struct NamedFile {
    QString role;  // "--png", "the log", ...
    QString path;
};

// Two names are one file when both exist as the same device and inode, or
// when neither exists and they resolve to the same path ("./a.txt", "a.txt").
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    QString resolved;
};

FileIdentity Identify(const QString& path) {
    FileIdentity identity;
    struct stat status;
    if (stat(QFile::encodeName(path).constData(), &status) == 0) {
        identity.exists = true;
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
        return identity;
    }
    QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) folder = QDir::cleanPath(info.absolutePath());
    identity.resolved = folder + "/" + info.fileName();
    return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists != b.exists) return false;
    return a.exists ? a.device == b.device && a.inode == b.inode : a.resolved == b.resolved;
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
    } else if (options.command == "table") {
        for (const QString& log : options.tableFiles) inputs.append({"the log", log});
        if (!options.csvFile.isEmpty()) outputs.append({"--csv", options.csvFile});
    }
    if (!options.jsonFile.isEmpty()) outputs.append({"--json", options.jsonFile});
    if (!options.bmpFile.isEmpty()) outputs.append({"--bmp", options.bmpFile});
    if (!options.pngFile.isEmpty()) outputs.append({"--png", options.pngFile});
    if (!options.plotFile.isEmpty()) outputs.append({"--plot", options.plotFile});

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
