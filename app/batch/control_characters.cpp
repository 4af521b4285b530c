// app/batch/control_characters.cpp: text from a log shown, never obeyed, by a terminal.
//
// A log's lines come from another machine. Printed as they stand, an escape
// sequence among them would retitle the window, clear the screen or recolour
// the shell; the files keep every byte, and only what reaches a terminal or
// a viewer of text is written so that a person can read what was there.
#include <QJsonDocument>
#include <QJsonObject>

#include "app/batch/batch.h"

bool IsControlCharacter(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

QByteArray VisibleText(const QByteArray& bytes) {
    static const char hex[] = "0123456789abcdef";
    QByteArray shown;
    shown.reserve(bytes.size());
    for (char c : bytes) {
        if (!IsControlCharacter(c)) {
            shown += c;
            continue;
        }
        unsigned char byte = static_cast<unsigned char>(c);
        shown += "\\x";
        shown += hex[byte >> 4];
        shown += hex[byte & 0xF];
    }
    return shown;
}

QString VisibleText(const QString& text) { return QString::fromUtf8(VisibleText(text.toUtf8())); }

QByteArray JsonBytes(const QJsonObject& document) {
    // Qt escapes 0x00-0x1F as JSON asks; DEL, which JSON lets stand, gets
    // the same form. A raw DEL byte can only stand inside a string here:
    // none is part of the syntax or of a UTF-8 sequence.
    return QJsonDocument(document).toJson().replace('\x7f', "\\u007f");
}
