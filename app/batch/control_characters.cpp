// app/batch/control_characters.cpp: text from a log shown, never obeyed, by a terminal; JSON's escapes.
//
// The rule is core's VisibleText, which the plots follow as well.
#include <QJsonDocument>
#include <QJsonObject>

#include "app/batch/batch.h"

QByteArray VisibleText(const QByteArray& bytes) {
    const size_t length = static_cast<size_t>(bytes.size());
    if (length == 0) return QByteArray();
    // Written with its terminating NUL, which a QByteArray holds past its size.
    QByteArray shown(static_cast<qsizetype>(VisibleText(nullptr, 0, bytes.constData(), length)), '\0');
    VisibleText(shown.data(), static_cast<size_t>(shown.size()) + 1, bytes.constData(), length);
    return shown;
}

QString VisibleText(const QString& text) { return QString::fromUtf8(VisibleText(text.toUtf8())); }

QByteArray JsonBytes(const QJsonObject& document) {
    // Qt escapes 0x00-0x1F as JSON asks; DEL, which JSON lets stand, gets
    // the same form. A raw DEL byte can only stand inside a string here:
    // none is part of the syntax or of a UTF-8 sequence.
    // Looked for first: a search for one byte is quick, a replacement is not.
    QByteArray text = QJsonDocument(document).toJson();
    if (text.contains('\x7f')) text.replace('\x7f', "\\u007f");
    return text;
}
