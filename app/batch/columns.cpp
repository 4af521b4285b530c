// app/batch/columns.cpp: rows of texts printed as columns on stdout.
#include <algorithm>
#include <cstdio>

#include "app/batch/batch.h"

void PrintColumns(const QList<QStringList>& lines, const QList<qsizetype>& textColumns) {
    if (lines.isEmpty()) return;
    QList<qsizetype> widths(lines.first().size(), 0);
    for (const QStringList& line : lines)
        for (qsizetype c = 0; c < line.size() && c < widths.size(); c++)
            widths[c] = std::max(widths[c], line[c].size());
    for (const QStringList& line : lines) {
        QString text;
        for (qsizetype c = 0; c < line.size() && c < widths.size(); c++) {
            if (c > 0) text += "  ";
            text += textColumns.contains(c) ? line[c].leftJustified(widths[c]) : line[c].rightJustified(widths[c]);
        }
        while (text.endsWith(' ')) text.chop(1);
        printf("%s\n", qPrintable(text));
    }
    FlushStandardOutput();
}
