// tests/app/batch_text_test.cpp: CSV records and the texts of a JSON document.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "app/batch/batch.h"

namespace {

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
