// tests/app/batch_text_test.cpp: CSV records and the texts of a JSON document, and both written in pieces.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>

#include "app/batch/batch.h"
#include "tests/file_contents.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using BatchPieces = ScratchFolderTest;

// An element of a fleet-like array: numbers, nulls, texts that JSON escapes,
// arrays of objects, one of them empty.
QJsonObject Element(qsizetype k) {
    QJsonArray sizes;
    for (int i = 0; i < static_cast<int>(k % 4); i++)
        sizes.append(QJsonObject{
            {"sizeK", 1 << i}, {"minimumMs", 0.001 * (k + i)}, {"ratio", i ? QJsonValue(1.25) : QJsonValue()}});
    return QJsonObject{{"file", QString::fromUtf8("log \"%1\"\n\x1b\x7f r\xc3\xa9").arg(k)},
                       {"entry", static_cast<int>(k)},
                       {"sp", sizes},
                       {"dp", QJsonArray()},
                       {"note", k % 2 ? QJsonValue("") : QJsonValue()}};
}

// The arrays written an element at a time make the text of the whole
// document, whatever their lengths (none, one, beyond a piece of a megabyte)
// and wherever the other keys sort.
TEST_F(BatchPieces, AJsonDocumentInPiecesIsTheWholeDocument) {
    const struct { qsizetype outliers, groups, entries; } cases[] = {{0, 0, 0}, {1, 0, 2}, {0, 3, 1}, {2, 5, 6000}};
    for (const auto& c : cases) {
        QJsonArray outliers, groups, entries;
        for (qsizetype k = 0; k < c.outliers; k++) outliers.append(Element(k));
        for (qsizetype k = 0; k < c.groups; k++) groups.append(Element(k + 7));
        for (qsizetype k = 0; k < c.entries; k++) entries.append(Element(k));
        const QByteArray whole = JsonBytes(QJsonObject{{"program", "zyntrel-batch"},
                                                       {"formatVersion", 1},
                                                       {"outliers", outliers},
                                                       {"groups", groups},
                                                       {"entries", entries},
                                                       {"report", "fleet"}});
        const QString path = QString::fromStdString((folder / "out.json").string());
        OutputStream stream;
        OpenOutputStream(&stream, path);
        const QList<JsonArrayPiece> pieces{{"outliers", c.outliers, Element},
                                           {"groups", c.groups, [](qsizetype k) { return Element(k + 7); }},
                                           {"entries", c.entries, Element}};
        EXPECT_TRUE(WriteJsonInPieces(&stream,
                                      QJsonObject{{"program", "zyntrel-batch"},
                                                  {"formatVersion", 1},
                                                  {"outliers", QJsonArray()},
                                                  {"groups", QJsonArray()},
                                                  {"entries", QJsonArray()},
                                                  {"report", "fleet"}},
                                      pieces));
        ASSERT_TRUE(CloseOutputStream(&stream));
        EXPECT_EQ(QByteArray::fromStdString(ReadWhole(path.toStdString())), whole) << c.entries << " entries";
        if (c.entries == 6000) {
            EXPECT_GT(whole.size(), 1 << 20) << "more than one piece";
        }
    }
}

// A CSV written record by record, beyond a piece, is the records in order;
// a folder that is not there fails it and leaves nothing.
TEST_F(BatchPieces, ACsvInPiecesIsEveryRecordInOrder) {
    const auto record = [](qsizetype k) { return QStringList{QString::number(k), "CPU x, 450 MHz", QString(40, 'x')}; };
    QByteArray expected;
    for (qsizetype k = 0; k < 30000; k++) expected += CsvRecord(record(k));
    ASSERT_GT(expected.size(), 1 << 20);
    const QString path = QString::fromStdString((folder / "rows.csv").string());
    ASSERT_TRUE(WriteCsvFile(path, 30000, record));
    EXPECT_EQ(QByteArray::fromStdString(ReadWhole(path.toStdString())), expected);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteCsvFile(QString::fromStdString((folder / "no" / "rows.csv").string()), 3, record));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("rows.csv: Cannot write CSV file (No such file or directory)"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(folder / "no"));
}

TEST(BatchCsv, RecordsQuoteWhatNeedsIt) {
    const struct {
        QStringList fields;
        const char* record;
    } cases[] = {
        {{"a", "", "1.5"}, "a,,1.5\r\n"},
        {{"CPU x, 450 MHz", "say \"hi\""}, "\"CPU x, 450 MHz\",\"say \"\"hi\"\"\"\r\n"},
        {{"two\nlines", " blank "}, "\"two\nlines\", blank \r\n"},
        {{QString::fromUtf8("r\xc3\xa9sultats.txt")}, "r\xc3\xa9sultats.txt\r\n"},
        // A log's control characters stay, inside quotes; a tab is text.
        {{"x\x1b]0;title\x07y", "del\x7f", "a\tb"}, "\"x\x1b]0;title\x07y\",\"del\x7f\",a\tb\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvRecord(c.fields), QByteArray(c.record));
}

// A spreadsheet runs a cell that starts with = + - @, a tab or a CR as a
// formula: such a text from a log is kept as text behind a quote.
TEST(BatchCsv, TextsThatASpreadsheetWouldRunAreKeptAsText) {
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+1+cmd|' /C calc'!A0", "'+1+cmd|' /C calc'!A0"},
        {"-1", "'-1"},
        {"@SUM(1+1)", "'@SUM(1+1)"},
        {"\t=1+1", "'\t=1+1"},
        {"\r=1+1", "'\r=1+1"},
        {"Windows NT Version 5.1", "Windows NT Version 5.1"},
        {"a=b+c-d@e\t\r", "a=b+c-d@e\t\r"},  // only the first character counts
        {" =1", " =1"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvText(c.text), QString(c.kept)) << c.text;
}

// The texts of a JSON document keep every character, each control one escaped.
TEST(BatchJson, EscapesEveryControlCharacter) {
    const QString text = QString::fromLatin1("\x1b[2J\x01\x7f\t\xe9");
    QByteArray bytes = JsonBytes(QJsonObject{{"system", text}});
    for (char c : bytes) EXPECT_FALSE(IsControlCharacter(c) && c != '\n') << static_cast<int>(c);
    EXPECT_TRUE(bytes.contains("\\u001b[2J\\u0001\\u007f\\t")) << bytes.constData();
    EXPECT_EQ(QJsonDocument::fromJson(bytes).object()["system"].toString(), text);
}

}  // namespace
