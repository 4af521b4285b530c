// app/batch/json_stream.cpp: a JSON document whose long arrays are written one element at a time.
//
// The text is Qt's own: the document is written by QJsonDocument with its
// long arrays empty, and each element by QJsonDocument alone, moved to the
// depth it has in the whole. An indented document puts each value of an
// array on lines of its own, 4 blanks deeper per level, and no string holds
// a line end (JSON escapes it), so the pieces joined are byte for byte the
// text of the whole document.
#include <QJsonDocument>
#include <algorithm>

#include "app/batch/batch.h"

namespace {

// An object of a top-level array, as it stands in the document: 8 blanks
// deeper on every line, without the line end after it.
QByteArray ElementText(const QJsonObject& element) {
    const QByteArray text = JsonBytes(element);
    const qsizetype length = text.size() - 1;
    const char* const indent = "        ";
    QByteArray shown;
    // Qt's JSON lines are some 30 bytes long: room for their indents at once, most times.
    shown.reserve(length + length / 3 + 8);
    shown.append(indent, 8);
    // A line at a time, each line end followed by the indent.
    for (qsizetype at = 0; at < length;) {
        const qsizetype end = text.indexOf('\n', at);
        if (end < 0 || end >= length) {
            shown.append(text.constData() + at, length - at);
            break;
        }
        shown.append(text.constData() + at, end + 1 - at);
        shown.append(indent, 8);
        at = end + 1;
    }
    return shown;
}

}  // namespace

bool WriteJsonInPieces(OutputStream* stream, const QJsonObject& document, const QList<JsonArrayPiece>& pieces) {
    const QByteArray whole = JsonBytes(document);
    // Where each array's elements go: after "[" and its line end; an empty
    // array is "[", a line end and its closing line.
    struct Place {
        qsizetype at;
        const JsonArrayPiece* piece;
    };
    QList<Place> places;
    for (const JsonArrayPiece& piece : pieces) {
        const QByteArray opening = "\n    \"" + QByteArray(piece.key) + "\": [\n";
        const qsizetype found = whole.indexOf(opening);
        if (found >= 0) places.append(Place{found + opening.size(), &piece});
    }
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.at < b.at; });
    qsizetype written = 0;
    for (const Place& place : places) {
        PutOutput(stream, whole.mid(written, place.at - written));
        written = place.at;
        for (qsizetype k = 0; k < place.piece->count && stream->written; k++) {
            if (k > 0) PutOutput(stream, ",\n");
            PutOutput(stream, ElementText(place.piece->element(k)));
        }
        if (place.piece->count > 0) PutOutput(stream, "\n");
    }
    PutOutput(stream, whole.mid(written));
    return stream->written;
}
