// fuzz/plot_text_fuzz.cpp: the plot of whatever a log's bytes load, read back by an XML parser.
//
// Each input is a log. Its last entry is made a record, analysed and drawn
// as the SVG plot; the document must be well-formed XML 1.0 and show
// the entry's header and machine lines whole, their control characters
// written visibly (\x1b), so that no text of a log can break or hide in it.
#include <QGuiApplication>
#include <QString>
#include <QXmlStreamReader>

#include "fuzz/fuzz_check.h"
#include "plots/plots.h"
#include "results/results.h"
#include "tests/results/fresh_records.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QGuiApplication app(*argc, *argv);  // the fonts the picture's texts are laid out in
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshRecords("Zyntrel.txt");
    const LogSettings start = LogSettingsOfRecords();
    LogCursor cursor;
    OpenLogCursor(&cursor, reinterpret_cast<const char*>(data), size, &start);
    // The last entry, as paging to the end leaves it; none: an empty one.
    static LogEntry entry, next;
    entry = LogEntry{};
    entry.cutFrom = -1;
    entry.settings = start;
    while (NextLogEntry(&cursor, &next)) entry = next;
    static ResultRecord record;
    RecordOfLogEntry(&record, &entry, -1);
    const MflopsPlotInput input{&record.analysis, "title",
                                "note",           record.versionText,
                                record.startText, {record.windowsText, record.cpuText, record.memoryText},
                                nullptr,          nullptr};
    PictureBytes bytes;
    FUZZ_CHECK(PlatformEndPicture(MflopsPlot(&input, pictureSvg), &bytes) == 1);
    QXmlStreamReader reader(QByteArray(bytes.bytes, static_cast<qsizetype>(bytes.length)));
    PlatformFreePictureBytes(&bytes);
    QString texts;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
            texts += reader.readElementText(QXmlStreamReader::IncludeChildElements);
    FUZZ_CHECK(!reader.hasError());
    for (const QChar c : texts) FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7f);
    for (const char* line : {record.windowsText, record.cpuText, record.memoryText, record.versionText}) {
        const QByteArray trimmed = QByteArray(line).trimmed();
        char shown[4 * sizeof record.cpuText];
        PlotText(shown, sizeof shown, trimmed.constData(), static_cast<size_t>(trimmed.size()));
        FUZZ_CHECK(texts.contains(QString::fromUtf8(shown)));
    }
    return 0;
}
