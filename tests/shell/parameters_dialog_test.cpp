// tests/shell/parameters_dialog_test.cpp: the Parameters dialog driven as a person does: its lists, its fields, OK and Cancel.
#include "tests/shell/dialog_driver.h"
#include "tests/shell/shell_fixture.h"

namespace {

// Shared steps for the dialog tests. Each test passes Open a function that works the controls
// while the dialog is up and ends by pressing OK or Cancel; the settings are then checked after
// Open has returned.
class ParametersDialog : public ShellTest {
protected:
    // A value in both tables, to see whether the dialog cleared them.
    void MarkResults() { resultsTable.sp[0][0] = resultsTable.dp[0][0] = 1.0; }
    // True only if both tables were cleared, so a dialog that clears just one of them counts as
    // not having cleared.
    bool ResultsCleared() { return resultsTable.sp[0][0] == 0.0 && resultsTable.dp[0][0] == 0.0; }
    // Opens the dialog with the Variables button and drives it.
    void Open(std::function<void(PlatformDialog*)> drive) {
        // The handler must be in place before the click, since the dialog opens while the messages
        // are being run.
        OnDialog(drive);
        Click(commandVariablesButton);
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(RunUntilIdle());
    }
};

// The values differ from the ones the other tests start with, so fields or lists that show fixed
// defaults would fail.
TEST_F(ParametersDialog, OpensOnTheSettings) {
    SetRange(1, 4, 7);
    runSettings.maxSeconds = 30;
    Open([](PlatformDialog* d) {
        EXPECT_EQ(DesktopDialogWidget(d)->windowTitle().toStdString(), " Zyntrel Parameters");
        EXPECT_EQ(FieldOf(d, controlPassesField)->text().toStdString(), "7");
        EXPECT_EQ(FieldOf(d, controlSecondsField)->text().toStdString(), "30");
        EXPECT_EQ(FieldOf(d, controlLogNameField)->text().toStdString(), "Zyntrel.txt");
        for (int32_t list : {controlSmallestList, controlLargestList}) {
            QComboBox* sizes = ListOf(d, list);
            ASSERT_EQ(sizes->count(), 11);
            // Sizes are padded to four characters, hence three blanks before the 1 and none before
            // 1024.
            EXPECT_EQ(sizes->itemText(0).toStdString(), "   1");
            EXPECT_EQ(sizes->itemText(10).toStdString(), "1024");
        }
        EXPECT_EQ(ListOf(d, controlSmallestList)->currentIndex(), 1);
        EXPECT_EQ(ListOf(d, controlLargestList)->currentIndex(), 4);
        QComboBox* scale = ListOf(d, controlScaleList);
        // N/A at index 0 and 37 scales after it, falling from 10.000 to 0.001.
        ASSERT_EQ(scale->count(), 38);
        EXPECT_EQ(scale->itemText(0).toStdString(), "N/A");
        EXPECT_EQ(scale->itemText(1).toStdString(), "10.000");
        EXPECT_EQ(scale->itemText(15).toStdString(), " 0.500");
        EXPECT_EQ(scale->itemText(37).toStdString(), " 0.001");
        EXPECT_EQ(scale->currentIndex(), 0);
        Press(d, idCancel);
    });
}

// The three fields, then OK.
struct FieldCase {
    const char* name;
    const char* passes;  // typed key by key
    const char* seconds;
    const char* logName;
    // The value after OK. When the typed one is refused, the cases expect the earlier setting: 5
    // passes, 15 seconds or Zyntrel.txt.
    int32_t passesAfter;
    int32_t secondsAfter;
    const char* logAfter;
    bool warned;   // " Parameters wrong. Try again"
    bool cleared;  // both result tables
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Takes over MarkResults and Open from the dialog fixture and adds the table of cases.
class ParametersFields : public ParametersDialog, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(ParametersFields, StoreWhatIsValid) {
    const FieldCase& c = GetParam();
    // Without marked cells, tables that were empty from the start would look as if the dialog had
    // cleared them.
    MarkResults();
    // Answers the warning in the cases that expect one; the others leave it unused.
    DesktopScriptAnswers({idOk});
    Open([&c](PlatformDialog* d) {
        Type(d, controlPassesField, c.passes);
        Type(d, controlSecondsField, c.seconds);
        Type(d, controlLogNameField, c.logName);
        Press(d, controlParametersOk);
    });
    // Each field is judged by itself. With 13 passes and 20 seconds, the passes stay at 5 but the
    // 20 is stored, although the warning appears.
    EXPECT_EQ(runSettings.passes, c.passesAfter);
    EXPECT_EQ(runSettings.maxSeconds, c.secondsAfter);
    EXPECT_STREQ(runSettings.logFileName, c.logAfter);
    EXPECT_EQ(ResultsCleared(), c.cleared);
    ASSERT_EQ(DesktopMessageBoxes().size(), c.warned ? 1u : 0u);
    if (c.warned) {
        const DesktopMessageBox& box = DesktopMessageBoxes()[0];
        EXPECT_EQ(box.text, " Parameters wrong. Try again");
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.style, mbOk | mbIconWarning);
        // This warning has no owner window, unlike the time limit prompt of a run.
        EXPECT_EQ(box.owned, 0);
    }
}

// The tables are cleared only when the passes change and nothing was refused: 5 to 3 clears, but 5
// to 3 with an empty log name stores the 3 and clears nothing. A change of seconds alone never
// clears. 2147483647 is the largest signed 32-bit value; 2147483648 is one too many, and
// 4294967296 would wrap to 0 if cut to 32 bits. The fields drop what is not a digit, so 1x2
// arrives as 12 and -2+0 as 20.
INSTANTIATE_TEST_SUITE_P(
    OkButton, ParametersFields,
    ::testing::Values(
        FieldCase{"TwelvePasses", "12", "15", "Zyntrel.txt", 12, 15, "Zyntrel.txt", false, true},
        FieldCase{"ThirteenPassesKeepsPassesStoresSeconds", "13", "20", "Zyntrel.txt", 5, 20, "Zyntrel.txt", true,
                  false},
        FieldCase{"ZeroPasses", "0", "15", "Zyntrel.txt", 5, 15, "Zyntrel.txt", true, false},
        FieldCase{"FiveToThreeClears", "3", "15", "run.txt", 3, 15, "run.txt", false, true},
        FieldCase{"FiveToThreeWithoutLogNameDoesNotClear", "3", "15", "", 3, 15, "Zyntrel.txt", true, false},
        FieldCase{"SamePassesDoNotClear", "5", "30", "Zyntrel.txt", 5, 30, "Zyntrel.txt", false, false},
        FieldCase{"SecondsTooLargeFor32Bits", "5", "4294967296", "Zyntrel.txt", 5, 15, "Zyntrel.txt", true, false},
        FieldCase{"SecondsAboveSigned32Bits", "5", "2147483648", "Zyntrel.txt", 5, 15, "Zyntrel.txt", true, false},
        FieldCase{"LargestSeconds", "5", "2147483647", "Zyntrel.txt", 5, 2147483647, "Zyntrel.txt", false, false},
        FieldCase{"DigitsOnly", "1x2", "-2+0", "Zyntrel.txt", 12, 20, "Zyntrel.txt", false, true}),
    CaseName());

// The lists act at once, unlike the fields, which wait for OK. Choosing index 5 as the smallest
// size while the largest is 2 pulls the largest up to 5, so the range is never upside down.
TEST_F(ParametersDialog, SmallestAboveLargestMovesTheLargestAndClearsAtOnce) {
    SetRange(0, 2, 5);
    MarkResults();
    Open([this](PlatformDialog* d) {
        Choose(d, controlSmallestList, 5);
        EXPECT_EQ(ListOf(d, controlSmallestList)->currentIndex(), 5);
        EXPECT_EQ(ListOf(d, controlLargestList)->currentIndex(), 5);
        EXPECT_TRUE(ResultsCleared());  // before OK or Cancel
        Press(d, idCancel);
    });
    EXPECT_EQ(runSettings.minSizeIndex, 5);  // Cancel does not undo a list
    EXPECT_EQ(runSettings.maxSizeIndex, 5);
}

// Choosing the entry that is already selected is no change, so results that still fit the range
// are kept.
TEST_F(ParametersDialog, ChoosingTheSelectedSizeClearsNothing) {
    SetRange(1, 3, 5);
    MarkResults();
    Open([](PlatformDialog* d) {
        Choose(d, controlSmallestList, 1);
        Choose(d, controlLargestList, 3);
        Press(d, idCancel);
    });
    EXPECT_FALSE(ResultsCleared());
    EXPECT_EQ(runSettings.minSizeIndex, 1);
    EXPECT_EQ(runSettings.maxSizeIndex, 3);
}

// The scale is also stored as soon as it is chosen. It is looked up by its text, so the index 15
// checked afterwards ties text, index and value together.
TEST_F(ParametersDialog, ScaleThenCancelScalesTheRepaint) {
    Open([](PlatformDialog* d) {
        Choose(d, controlScaleList, ListOf(d, controlScaleList)->findText(" 0.500"));
        Press(d, idCancel);
    });
    EXPECT_EQ(runSettings.scaleIndex, 15);
    EXPECT_EQ(runSettings.graphScale, 0.5);
    EXPECT_EQ(GraphScale, 0.5);  // the paint after the dialog used it
    EXPECT_EQ(Title(), kIdleTitle);
}

TEST_F(ParametersDialog, ScaleListShowsNotApplicableAfterARun) {
    SetRange(0, 0, 1);
    Open([](PlatformDialog* d) {
        Choose(d, controlScaleList, 15);
        Press(d, controlParametersOk);
    });
    // Makes sure that a scale was really in force before the run; otherwise the N/A at the end
    // would prove nothing.
    ASSERT_EQ(runSettings.graphScale, 0.5);
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    std::string shown;
    Open([&shown](PlatformDialog* d) {
        // Copied out while the dialog is open, so that the check can wait until it has closed.
        shown = ListOf(d, controlScaleList)->currentText().toStdString();
        Press(d, idCancel);
    });
    EXPECT_EQ(shown, "N/A");
    EXPECT_EQ(runSettings.scaleIndex, 0);
}

// The flag is read between Enter and Cancel, the only moment that tells them apart. It starts as
// false, so the test also fails if the dialog never opened.
TEST_F(ParametersDialog, EnterDoesNotCloseIt) {
    bool openAfterEnter = false;
    Open([&openAfterEnter](PlatformDialog* d) {
        QTest::keyClick(DesktopDialogWidget(d), Qt::Key_Return);
        openAfterEnter = DesktopDialogWidget(d)->isVisible();
        Press(d, idCancel);
    });
    EXPECT_TRUE(openAfterEnter);
}

}  // namespace
