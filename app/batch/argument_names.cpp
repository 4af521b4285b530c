// app/batch/argument_names.cpp: names of the command line reach their files exactly, or are refused or not read.
//
// The options are parsed as text: bytes that are not UTF-8 would turn into
// other characters, and a name into the name of another file. Such an
// argument keeps a mark that no argument can hold (a NUL) after its text,
// so that once parsed it is known for what it became: a log of fleet,
// which is named as unreadable while the fleet's other logs are judged, or
// anything else, a log of table included, which is a usage error.
#include <QStringDecoder>

#include <cstring>

#include "app/batch/batch.h"

namespace {

const QChar notTextMark = QChar(0);

}  // namespace

QStringList CommandLineArguments(int argc, char** argv) {
    QStringList arguments;
    for (int k = 0; k < argc; k++) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString decoded = utf8.decode(QByteArrayView(argv[k], static_cast<qsizetype>(strlen(argv[k]))));
        if (utf8.hasError()) decoded += notTextMark;
        arguments << decoded;
    }
    return arguments;
}

bool IsNotText(const QString& argument) { return argument.contains(notTextMark); }

QString ArgumentText(const QString& argument) {
    QString text = argument;
    return text.remove(notTextMark);
}

bool ArgumentsAreText(const QStringList& arguments, const BatchOptions& options, bool parsed, QString* reason) {
    const bool readsLogs = parsed && options.command == "fleet";
    const QStringList outputs = {options.logFile, options.jsonFile, options.bmpFile,
                                 options.pngFile, options.plotFile, options.csvFile};
    for (qsizetype k = 1; k < arguments.size(); k++) {
        const QString& argument = arguments[k];
        if (!IsNotText(argument)) continue;
        if (readsLogs && options.inputLogs.contains(argument) && !outputs.contains(argument)) continue;
        *reason = QString("argument %1 (%2) is not UTF-8 text; name files in UTF-8").arg(k).arg(ArgumentText(argument));
        return false;
    }
    return true;
}
