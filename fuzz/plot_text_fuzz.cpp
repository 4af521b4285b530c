// fuzz/plot_text_fuzz.cpp: the plot of whatever a log's bytes load, read back by an XML parser.
//
// Each input is a log. The entry it leaves in the records is analysed and
// drawn as the SVG plot; the document must be well-formed XML 1.0 and show
// the entry's header and machine lines whole, their control characters
// written visibly (\x1b), so that no text of a log can break or hide in it.
#include <QGuiApplication>
#include <QString>
#include <QXmlStreamReader>

#include "app/batch/batch.h"
#include "fuzz/fuzz_check.h"
#include "tests/results/fresh_records.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QGuiApplication app(*argc, *argv);  // the fonts the picture's texts are laid out in
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshRecords("Zyntrel.txt");
    snprintf(fileChoice.chosenName, sizeof fileChoice.chosenName, "%s", "fuzz.txt");
    LoadGraphFromLogBytes(reinterpret_cast<const char*>(data), size);
    CacheReport report;
    report.fromLog = true;
    AnalyseResults(nullptr, 0, &report.analysis);

    QXmlStreamReader reader(PlotSvg(report));
    QString texts;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
            texts += reader.readElementText(QXmlStreamReader::IncludeChildElements);
    FUZZ_CHECK(!reader.hasError());
    for (const QChar c : texts) FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7f);
    for (const char* line :
         {systemSummary.windowsText, systemSummary.cpuText, systemSummary.memoryText, resultsTable.versionText})
        FUZZ_CHECK(texts.contains(PlotText(QByteArray(line).trimmed().constData())));
    return 0;
}
