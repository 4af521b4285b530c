// tests/results/reader_fixture.h: fresh records, a recording paint hook and a scratch folder for the Load dialogue and comparison tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "platform/headless/headless.h"
#include "results/results.h"
#include "shell/shell.h"
#include "tests/file_contents.h"
#include "tests/results/fresh_records.h"

namespace fs = std::filesystem;

// The shared records as one paint saw them.
struct Painted {
    std::string versionText, dateTimeText, windowsText, cpuText;
    int32_t passes, minSizeIndex, maxSizeIndex, maxSeconds, memoryKB, compareMode;
    double sp[sizeCountMax][tableColumns];
    double dp[sizeCountMax][tableColumns];
};

inline std::vector<Painted> paints;

// Stands for the window's paint: fills MinTimes from the tables as every
// paint does (SizeMinimum x sizeK over the run's range, 0.0 elsewhere) and
// records what it was shown.
inline void RecordPaint() {
    for (int32_t i = 0; i < sizeCountMax; i++) {
        MinTimes[0][i] = MinTimes[1][i] = 0.0;
        if (i < runSettings.minSizeIndex || i > runSettings.maxSizeIndex) continue;
        MinTimes[0][i] = runSettings.sizeK[i] * SizeMinimum(resultsTable.sp, i);
        MinTimes[1][i] = runSettings.sizeK[i] * SizeMinimum(resultsTable.dp, i);
    }
    Painted p{resultsTable.versionText,
              resultsTable.dateTimeText,
              systemSummary.windowsText,
              systemSummary.cpuText,
              runSettings.passes,
              runSettings.minSizeIndex,
              runSettings.maxSizeIndex,
              runSettings.maxSeconds,
              systemSummary.memoryKB,
              runState.compareMode,
              {},
              {}};
    memcpy(p.sp, resultsTable.sp, sizeof p.sp);
    memcpy(p.dp, resultsTable.dp, sizeof p.dp);
    paints.push_back(p);
}

struct Box {
    std::string text, caption;
};

// The message boxes shown, in order: the reader's question is owned by the
// main window and offers Yes and No; every warning has OK and no owner.
inline void ExpectBoxes(const std::vector<Box>& expected) {
    const auto& shown = HeadlessMessageBoxes();
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t k = 0; k < expected.size(); k++) {
        EXPECT_EQ(shown[k].text, expected[k].text) << k;
        EXPECT_EQ(shown[k].caption, expected[k].caption) << k;
        bool question = expected[k].text == "Search for another graph?";
        EXPECT_EQ(shown[k].style, question ? (mbYesNo | mbIconQuestion) : (mbIconWarning | mbOk)) << k;
        EXPECT_EQ(shown[k].owned, question ? 1 : 0) << k;
    }
}

inline void WriteWhole(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDirectory = fs::current_path();
        char pattern[] = "/tmp/zyntrel_reader_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;

        FreshRecords("MyRuns.txt");
        snprintf(runSettings.startDirectory, sizeof runSettings.startDirectory, "%s", scratch.c_str());
        runHooks.paintGraphNow = RecordPaint;
        paints.clear();
        fs::current_path(ZYNTREL_TEST_DATA);
    }

    void TearDown() override {
        runHooks = {};
        programEdition = 3;
        fs::current_path(previousDirectory);
        fs::remove_all(scratch);
    }

    // Loads from a file of the current directory with scripted answers, as
    // the desktop's Load does after the open chooser.
    int Load(const std::string& name, std::vector<int32_t> answers = {}) {
        snprintf(fileChoice.chosenName, sizeof fileChoice.chosenName, "%s", name.c_str());
        HeadlessScriptAnswers(std::move(answers));
        return LoadGraphFromLog();
    }

    fs::path previousDirectory;
    fs::path scratch;
};

// A row's cells against the logged milliseconds (0.0 for a blank field),
// held per K as the reader stores them; the columns after them are 0.0.
inline void ExpectRow(const double row[tableColumns], int32_t sizeK, std::vector<double> milliseconds) {
    for (size_t j = 0; j < milliseconds.size(); j++)
        EXPECT_DOUBLE_EQ(row[j], milliseconds[j] / sizeK) << "column " << j;
    for (size_t j = milliseconds.size(); j < static_cast<size_t>(tableColumns); j++)
        EXPECT_EQ(row[j], 0.0) << "column " << j;
}

inline void ExpectRowsEmptyOutside(const double table[sizeCountMax][tableColumns], int32_t first, int32_t last) {
    for (int32_t i = 0; i < sizeCountMax; i++) {
        if (i >= first && i <= last) continue;
        for (int32_t j = 0; j < tableColumns; j++) EXPECT_EQ(table[i][j], 0.0) << "row " << i << " column " << j;
    }
}
