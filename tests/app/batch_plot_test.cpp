// tests/app/batch_plot_test.cpp: the plots written as --plot names them: the format by the name's ending, failures.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/batch/batch.h"
#include "plots/plots.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Written(const QString& path) {
    static const CacheAnalysis analysis{};
    const MflopsPlotInput input{&analysis, "title", "note", "", "", {"", "", ""}, nullptr, nullptr};
    return WritePlot(path, MflopsPlot(&input, PlotFormatOf(path)));
}

TEST(BatchPlot, TheNamesEndingChoosesTheFormatAndAFileThatCannotBeWrittenFails) {
    QTemporaryDir dir;
    ASSERT_TRUE(Written(dir.filePath("plot.png")));
    EXPECT_TRUE(ReadAll(dir.filePath("plot.png")).startsWith("\x89PNG"));
    ASSERT_TRUE(Written(dir.filePath("plot.SVG")));
    EXPECT_TRUE(ReadAll(dir.filePath("plot.SVG")).startsWith("<?xml"));
    EXPECT_TRUE(PlotFormatKnown("-") && PlotFormatKnown("a.PNG") && !PlotFormatKnown("a.gif"));

    EXPECT_FALSE(Written(dir.filePath("missing/plot.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    // A plot that could not be drawn (no room for the fleet's) is a failure too, and writes nothing.
    EXPECT_FALSE(WritePlot(dir.filePath("none.svg"), nullptr));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.svg")));
}

}  // namespace
