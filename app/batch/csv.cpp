// app/batch/csv.cpp: records in the comma-separated form of RFC 4180.
#include <algorithm>

#include "app/batch/batch.h"

QByteArray CsvRecord(const QStringList& fields) {
    QByteArray record;
    for (qsizetype i = 0; i < fields.size(); i++) {
        QByteArray field = fields[i].toUtf8();
        if (i > 0) record += ',';
        if (field.contains(',') || field.contains('"') || std::any_of(field.begin(), field.end(), IsControlCharacter))
            record += '"' + field.replace("\"", "\"\"") + '"';
        else
            record += field;
    }
    return record + "\r\n";
}

QString CsvText(const QString& text) {
    // A spreadsheet runs a cell that begins with one of these as a formula;
    // logs come from other machines, so their texts are kept as text.
    static const QString formulaStarts = "=+-@\t\r";
    return !text.isEmpty() && formulaStarts.contains(text[0]) ? "'" + text : text;
}

bool WriteCsvFile(const QString& path, qsizetype count, const LineMaker& record) {
    OutputStream stream;
    OpenOutputStream(&stream, path);
    for (qsizetype k = 0; k < count && stream.written; k++) PutOutput(&stream, CsvRecord(record(k)));
    bool written = CloseOutputStream(&stream);
    if (!written) SayFileFailure(path, "Cannot write CSV file");
    return written;
}
