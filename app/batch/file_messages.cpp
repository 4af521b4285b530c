// app/batch/file_messages.cpp: a file that could not be opened, read or written, named with the system's reason.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/batch/batch.h"
#include "platform/platform.h"

void SayFileFailure(const QString& path, const char* text, const char* why) {
    if (path == standardOutputName) {
        if (StandardOutputError() == EPIPE) return;
        why = StandardOutputError() != 0 ? strerror(StandardOutputError()) : "";
    } else if (!why) {
        why = PlatformFileError();
    }
    // A name may come from a folder listing (table *.txt): shown, not obeyed.
    QByteArray shown = VisibleText(path.toUtf8());
    if (why[0] != '\0')
        fprintf(stderr, "%s: %s (%s)\n", shown.constData(), text, why);
    else
        fprintf(stderr, "%s: %s\n", shown.constData(), text);
}

QByteArray FileReasonAfter(const char* text) {
    bool aboutAFile = false;
    for (const char* failure : {"Cannot open ", "Cannot read ", "Cannot write "})
        if (strncmp(text, failure, strlen(failure)) == 0) aboutAFile = true;
    const char* why = PlatformFileError();
    if (!aboutAFile || why[0] == '\0') return QByteArray();
    return QByteArray(" (") + why + ")";
}
