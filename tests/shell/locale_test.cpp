// tests/shell/locale_test.cpp: the desktop program on a German desktop (run with LANG=de_DE.UTF-8).
//
// The test's QApplication takes the locale from the environment, as the
// program's does, and nothing here sets LC_NUMERIC back: the log, the
// reader and the report must keep the C format on their own.
#include <clocale>
#include <regex>
#include <sstream>

#include "tests/shell/shell_fixture.h"

namespace {

class GermanDesktop : public ShellTest {
protected:
    void Do(int32_t command) {
        Click(command);
        ASSERT_TRUE(RunUntilIdle());
    }
    // The 7-character texts of the measured cells, as the log holds them.
    static std::vector<std::string> CellTexts() {
        std::vector<std::string> texts;
        for (const auto* table : {resultsTable.sp, resultsTable.dp})
            for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex; i++)
                for (int32_t j = 0; j < runSettings.passes; j++) {
                    char cell[8];
                    FormatCellText(cell, table[i][j] * runSettings.sizeK[i]);
                    texts.push_back(cell);
                }
        return texts;
    }
};

TEST_F(GermanDesktop, ARunLogsTheCFormatAndItsEntryLoadsAndComparesBack) {
    ASSERT_STREQ(localeconv()->decimal_point, ",") << "run with LANG=de_DE.UTF-8 and LOCPATH, as ctest does";
    SetRange(6, 8, 2);  // 64K to 256K: cells below and above 1 ms
    Do(commandRunButton);
    ASSERT_EQ(session.logEntries, 1);
    std::vector<std::string> measured = CellTexts();

    const std::regex row(" {1,4}[0-9]+( +[0-9]+\\.[0-9]+){2}");
    std::istringstream log(LogText());
    int rows = 0;
    for (std::string line; std::getline(log, line);) rows += std::regex_match(line, row);
    EXPECT_EQ(rows, 6) << LogText();

    std::string logPath = (startDirectory / "Zyntrel.txt").string();
    DesktopScriptChoices({logPath});
    Do(commandLoad);
    EXPECT_EQ(CellTexts(), measured) << "every cell reads back as logged";

    DesktopScriptChoices({logPath, logPath});
    Do(commandCompare);
    Do(commandSaveComparison);
    std::string report = ReadText(startDirectory / "Compare2.txt");
    EXPECT_NE(report.find(" Minimum Ratio =  1.0000. Maximum Ratio = 1.0000\n"), std::string::npos) << report;
    EXPECT_EQ(CountOf(report, " 1.00  "), 6);
    EXPECT_TRUE(DesktopMessageBoxes().empty());
}

}  // namespace
