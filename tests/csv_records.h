// tests/csv_records.h: RFC 4180 read independently of the program's writer, for the tests of its CSV.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// RFC 4180 read independently of the writer: fields split at commas, a quoted
// field may hold commas, line ends and doubled quotes, every record ends in
// CR LF. Returns false on anything else.
inline bool ParseCsv(const QByteArray& text, QList<QStringList>* records) {
    QStringList record;
    QByteArray field;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            for (i++;; i++) {
                if (i >= text.size()) return false;
                if (text[i] != '"') {
                    field += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    i++;
                } else {
                    i++;
                    break;
                }
            }
        }
        while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
            if (text[i] == '"') return false;
            field += text[i++];
        }
        if (i >= text.size()) return false;  // the last record ends in CR LF too
        record << QString::fromUtf8(field);
        field.clear();
        if (text[i] == ',') {
            i++;
            continue;
        }
        if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') return false;
        i += 2;
        *records << record;
        record.clear();
    }
    return true;
}
