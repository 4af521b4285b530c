// app/batch/argument_names.cpp: file names of the command line reach their files exactly, or are refused.
#include <QString>
#include <QStringDecoder>

#include <cstring>

#include "app/batch/batch.h"

bool ArgumentsAreUtf8(int argc, char** argv, QString* reason) {
    // The options are parsed as text: bytes that are not UTF-8 would turn
    // into other characters, and a name into the name of another file.
    for (int k = 1; k < argc; k++) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString decoded = utf8.decode(QByteArrayView(argv[k], static_cast<qsizetype>(strlen(argv[k]))));
        if (utf8.hasError()) {
            *reason = QString("argument %1 (%2) is not UTF-8 text; name files in UTF-8").arg(k).arg(decoded);
            return false;
        }
    }
    return true;
}
