// tests/shell/locale_test.cpp: the desktop program on a German desktop (run with LANG=de_DE.UTF-8).
//
// The test's QApplication takes the locale from the environment, as the
// program's does, and nothing here sets LC_NUMERIC back: the log, the
// reader and the report must keep the C format on their own.
#include <charconv>
#include <clocale>
#include <sstream>

#include "tests/shell/shell_fixture.h"
#include "tests/whole_match.h"

namespace {

class GermanDesktop : public ShellTest {
protected:
    void Do(int32_t command) {
        Click(command);
        ASSERT_TRUE(RunUntilIdle());
    }
    // The milliseconds of every pass in the records, single precision first.
    static std::vector<double> Cells() {
        std::vector<double> cells;
        for (const auto* table : {resultsTable.sp, resultsTable.dp})
            for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex; i++)
                for (int32_t j = 0; j < runSettings.passes; j++) cells.push_back(table[i][j] * runSettings.sizeK[i]);
        return cells;
    }
};

// The pass fields of a log's table rows, read as C numbers (strtod would
// read them as German ones here).
std::vector<double> LoggedFields(const std::string& log, int* rows) {
    // 100 ms and more have no decimals; a decimal comma matches nothing.
    const char row[] = " {1,4}[0-9]+( +[0-9]+(\\.[0-9]+)?){2}";
    std::vector<double> fields;
    std::istringstream lines(log);
    *rows = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!MatchesWhole(line, row)) continue;
        ++*rows;
        for (size_t at = 5; at + 7 <= line.size(); at += 7) {
            const char* field = line.data() + at;
            while (*field == ' ') field++;
            double value = 0.0;
            std::from_chars(field, line.data() + at + 7, value);
            fields.push_back(value);
        }
    }
    return fields;
}

TEST_F(GermanDesktop, ARunLogsTheCFormatAndItsEntryLoadsAndComparesBack) {
    ASSERT_STREQ(localeconv()->decimal_point, ",") << "run with LANG=de_DE.UTF-8 and LOCPATH, as ctest does";
    SetRange(6, 8, 2);  // 64K to 256K: cells below and above 1 ms
    Do(commandRunButton);
    ASSERT_EQ(session.logEntries, 1);
    int rows = 0;
    std::vector<double> logged = LoggedFields(LogText(), &rows);
    EXPECT_EQ(rows, 6) << LogText();

    DesktopScriptChoices({(startDirectory / "Zyntrel.txt").string()});
    Do(commandLoad);
    std::vector<double> loaded = Cells();
    ASSERT_EQ(loaded.size(), logged.size());
    for (size_t k = 0; k < loaded.size(); k++)
        EXPECT_NEAR(loaded[k], logged[k], logged[k] * 1e-12) << "cell " << k << " reads back as logged";

    std::string logPath = (startDirectory / "Zyntrel.txt").string();
    DesktopScriptChoices({logPath, logPath});
    Do(commandCompare);
    Do(commandSaveComparison);
    std::string report = ReadText(startDirectory / "Compare2.txt");
    EXPECT_NE(report.find(" Minimum Ratio =  1.0000. Maximum Ratio = 1.0000\n"), std::string::npos) << report;
    EXPECT_EQ(CountOf(report, " 1.00  "), 6);
    EXPECT_TRUE(DesktopMessageBoxes().empty());
}

}  // namespace
