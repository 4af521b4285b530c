// app/batch/columns.cpp: rows of texts printed as columns on stdout.
#include <algorithm>
#include <cstdio>

#include "app/batch/batch.h"

void PrintColumns(qsizetype count, const LineMaker& line, const QList<qsizetype>& textColumns) {
    if (count == 0) return;
    // The widths first, from every line; the lines are made again to print.
    QList<qsizetype> widths;
    for (qsizetype k = 0; k < count; k++) {
        const QStringList fields = line(k);
        if (k == 0) widths.fill(0, fields.size());
        for (qsizetype c = 0; c < fields.size() && c < widths.size(); c++)
            widths[c] = std::max(widths[c], fields[c].size());
    }
    for (qsizetype k = 0; k < count; k++) {
        const QStringList fields = line(k);
        QString text;
        for (qsizetype c = 0; c < fields.size() && c < widths.size(); c++) {
            if (c > 0) text += "  ";
            text += textColumns.contains(c) ? fields[c].leftJustified(widths[c]) : fields[c].rightJustified(widths[c]);
        }
        while (text.endsWith(' ')) text.chop(1);
        printf("%s\n", qPrintable(text));
    }
    FlushStandardOutput();
}
