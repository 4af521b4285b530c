// tests/shell/main_window_test.cpp: the menu and the buttons, every command, and runs driven through the window.
#include <QMenuBar>

#include "tests/shell/shell_fixture.h"

namespace {

using MainWindow = ShellTest;

// The loops follow the menu table, so the window is checked against the same data that describes
// it. Popups are compared by position, but items are looked up by command number, so an item in
// the wrong place within its popup is not noticed here. The size check comes first because
// popups[p] is read for every p up to popupCount.
TEST_F(MainWindow, MenuAndButtonsAreTheResources) {
    QList<QAction*> popups = DesktopMainWindow()->menuBar()->actions();
    ASSERT_EQ(popups.size(), GenericMenu.popupCount);
    int items = 0;
    for (int p = 0; p < GenericMenu.popupCount; p++) {
        const MenuPopup& popup = GenericMenu.popups[p];
        EXPECT_EQ(popups[p]->text().toStdString(), popup.text);
        for (int i = 0; i < popup.itemCount; i++, items++) {
            QAction* action = DesktopMenuAction(popup.items[i].command);
            ASSERT_NE(action, nullptr) << popup.items[i].text;
            EXPECT_EQ(action->text().toStdString(), popup.items[i].text);
        }
    }
    // The loops above would also pass with an entry missing from the table itself, so the total
    // over all popups is fixed here as a number.
    EXPECT_EQ(items, 11);
    // Created in the order Variables, Exit, Run, side by side from x 380.
    QList<QPushButton*> buttons = DesktopClientArea()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 3);
    // Plain numbers instead of the command constants: a button that answers to another number
    // fails here. The order is that of the texts below, and b indexes both arrays and the found
    // buttons.
    const int32_t commands[] = {2002, 2000, 2001};
    const char* texts[] = {"Variables", "Exit", "Run"};
    for (int b = 0; b < 3; b++) {
        EXPECT_EQ(buttons[b], DesktopButton(commands[b])) << texts[b];
        EXPECT_EQ(buttons[b]->text().toStdString(), texts[b]);
        // The buttons start at x 380, 460 and 540. Each is 80 wide, so they touch without a gap
        // and end at x 620.
        EXPECT_EQ(buttons[b]->geometry(), QRect(380 + 80 * b, 365, 80, 22)) << texts[b];
    }
}

// What one command visibly does, from an idle window with the creation title.
struct CommandCase {
    // Printed by PrintTo, so a failure names the case in words.
    const char* name;
    int32_t command;
    // Null if no dialog opens, which the test compares as an empty caption.
    const char* dialogCaption;      // the dialog from a template it opens, closed with Cancel or OK
    std::vector<int32_t> choosers;  // the choosers it asks for (each cancelled)
    // Null if no box may appear; the test then also demands that the list of boxes is empty.
    const char* boxText;            // the message box it shows
    // kCreationTitle here means that the command left the title alone; the run, graph and
    // parameter commands end with kIdleTitle.
    const char* titleAfter;
    bool stops;      // the program ends
    int logEntries;  // a run to its end
};
// GoogleTest finds PrintTo by the type of its argument, so it must stay in the namespace of
// CommandCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class EveryCommand : public ShellTest, public ::testing::WithParamInterface<CommandCase> {};

// One body serves every command: all possible answers are scripted beforehand, the command is
// sent, and then each visible effect is compared with the case, including the effects that must be
// absent.
TEST_P(EveryCommand, DoesWhatItsMenuItemOrButtonSays) {
    const CommandCase& c = GetParam();
    // One size and one pass, the shortest range, so that the two run cases finish quickly.
    SetRange(0, 0, 1);
    // Two empty choices, each a cancelled chooser. Compare needs both, since it asks for a second
    // file even after the first was cancelled.
    DesktopScriptChoices({std::nullopt, std::nullopt});
    DesktopScriptAnswers({idOk});
    std::string caption;
    // Reads the caption before closing the dialog. If no dialog opens, the handler does not run
    // and caption stays empty, which is what a case with a null dialogCaption expects.
    OnDialog([&caption](PlatformDialog* dialog) {
        caption = DesktopDialogWidget(dialog)->windowTitle().toStdString();
        QWidget* close = DesktopDialogControl(dialog, idCancel);
        // A dialog without a Cancel control is closed with OK instead.
        if (!close) close = DesktopDialogControl(dialog, idOk);
        QTest::mouseClick(qobject_cast<QPushButton*>(close), Qt::LeftButton);
    });
    // A real mouse or menu action is used wherever the window has one. Only a number without a
    // button or an item, such as the 3 of UnknownNumber, goes straight into the message queue.
    if (DesktopButton(c.command) || DesktopMenuAction(c.command)) {
        Click(c.command);
    } else {
        DesktopPostMessage(windowCommand, CommandParam(c.command, 0));  // a number no item sends
    }
    // RunUntilIdle gives false when the program has ended, so the result is the opposite of stops.
    EXPECT_EQ(RunUntilIdle(), !c.stops);

    EXPECT_EQ(caption, c.dialogCaption ? c.dialogCaption : "");
    std::vector<int32_t> choosers;
    for (const DesktopChooserRequest& r : DesktopChooserRequests()) choosers.push_back(r.mode);
    // Compares mode and order together, so a chooser too many, too few or of the wrong kind fails.
    EXPECT_EQ(choosers, c.choosers);
    // Must be an ASSERT, because the first box is read right after it.
    ASSERT_EQ(DesktopMessageBoxes().size(), c.boxText ? 1u : 0u);
    if (c.boxText) {
        EXPECT_EQ(DesktopMessageBoxes()[0].text, c.boxText);
    }
    EXPECT_EQ(Title(), c.titleAfter);
    EXPECT_EQ(runState.stopRequested, c.stops ? 1 : 0);
    EXPECT_EQ(session.logEntries, c.logEntries);
}

const char kParameters[] = " Zyntrel Parameters";
const char kNotCompared[] = "Select results to compare via menu";

// Three commands lead to the same Parameters dialog, and the run and exit commands each exist as
// item and button; both ways must have the same effect. UnknownNumber expects no effect at all.
INSTANTIATE_TEST_SUITE_P(
    MenuAndButtons, EveryCommand,
    ::testing::Values(
        CommandCase{"About", commandAbout, " About Zyntrel", {}, nullptr, kCreationTitle, false, 0},
        CommandCase{"Help", commandHelp, " Help", {}, nullptr, kCreationTitle, false, 0},
        CommandCase{"ExitItem", commandExit, nullptr, {}, nullptr, kCreationTitle, true, 0},
        CommandCase{"ExitButton", commandExitButton, nullptr, {}, nullptr, kCreationTitle, true, 0},
        CommandCase{"RunItem", commandRun, nullptr, {}, nullptr, kIdleTitle, false, 1},
        CommandCase{"RunButton", commandRunButton, nullptr, {}, nullptr, kIdleTitle, false, 1},
        CommandCase{"ViewGraph", commandViewGraph, nullptr, {}, nullptr, kIdleTitle, false, 0},
        CommandCase{"Parameters", commandParameters, kParameters, {}, nullptr, kIdleTitle, false, 0},
        CommandCase{"Scale", commandScale, kParameters, {}, nullptr, kIdleTitle, false, 0},
        CommandCase{"VariablesButton", commandVariablesButton, kParameters, {}, nullptr, kIdleTitle, false, 0},
        CommandCase{"Load", commandLoad, nullptr, {chooseOpen}, nullptr, kCreationTitle, false, 0},
        CommandCase{"SaveImage", commandSaveImage, nullptr, {chooseSave}, nullptr, kCreationTitle, false, 0},
        CommandCase{"Compare", commandCompare, nullptr, {chooseOpen, chooseOpen}, nullptr, kCreationTitle, false, 0},
        CommandCase{"SaveComparison", commandSaveComparison, nullptr, {}, kNotCompared, kCreationTitle, false, 0},
        CommandCase{"UnknownNumber", 3, nullptr, {}, nullptr, kCreationTitle, false, 0}),
    CaseName());

// Size indexes 0 to 2 stand for 1K, 2K and 4K, each taken twice. The test follows one undisturbed
// run through its steps, titles, table cells and log entry.
TEST_F(MainWindow, RunOfOneToFourKWithTwoPassesReachesItsLogEntry) {
    SetRange(0, 2, 2);
    EXPECT_EQ(Title(), kCreationTitle);
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    // 3 sizes x 2 passes in single, then in double precision
    EXPECT_EQ(session.steps, 12);
    // the last step ends the run, which restores the idle title
    std::vector<std::string> titles(11, kRunningTitle);
    titles.push_back(kIdleTitle);
    EXPECT_EQ(session.stepTitles, titles);
    EXPECT_EQ(session.logEntries, 1);
    // The entry is written while the title still says that a run is on; the idle title comes after
    // it.
    EXPECT_EQ(session.titleAtLogEntry, kRunningTitle);
    EXPECT_EQ(Title(), kIdleTitle);
    // 3 sizes x 2 passes fill 6 cells in each table.
    EXPECT_EQ(CountCells(resultsTable.sp), 6);
    EXPECT_EQ(CountCells(resultsTable.dp), 6);
    std::string log = LogText();
    EXPECT_EQ(CountOf(log, "     Zyntrel Test  Version 3.00 "), 1);
    EXPECT_EQ(CountOf(log, "  2 Passes Min 1 K Max 4 K Max Seconds 15\n"), 1);
    EXPECT_EQ(runState.phase, 0);
}

// The hook notes the size index after each step. The first run gets as far as 0, 0, 1, then Run is
// clicked and a whole run of 0, 0, 1, 1 in each precision follows: 3 + 8 = 11 steps. Only the
// second run may reach the log.
TEST_F(MainWindow, RunDuringARunStartsItAgainFromTheFirstSize) {
    SetRange(0, 1, 2);  // 8 steps a run
    std::vector<int32_t> sizes;
    session.afterStep = [&sizes, this] {
        sizes.push_back(runState.currentSizeIndex);
        // session.steps goes on counting across the restart, so this is true once and the second
        // run is not restarted in turn.
        if (session.steps == 3) Click(commandRun);
    };
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(sizes, (std::vector<int32_t>{0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(session.logEntries, 1);
    // 2 sizes x 2 passes: the cells of the abandoned run add nothing to the count.
    EXPECT_EQ(CountCells(resultsTable.sp), 4);
    EXPECT_EQ(CountOf(LogText(), "     Zyntrel Test"), 1);
}

// From an idle window View Graph sets the idle title, as its case in EveryCommand shows. During a
// run the same command must leave the running title in place until the last step.
TEST_F(MainWindow, ViewGraphDuringARunKeepsTheRunningTitle) {
    SetRange(0, 1, 1);  // 4 steps
    session.afterStep = [this] {
        if (session.steps == 1) Click(commandViewGraph);
    };
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    // Also guards the index below, which needs at least two recorded titles.
    ASSERT_EQ(session.steps, 4);
    EXPECT_EQ(session.stepTitles[1], kRunningTitle);  // the step after the repaint
    EXPECT_EQ(Title(), kIdleTitle);
}

struct StopCase {
    const char* name;
    int32_t command;  // 0: the window's close box
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopDuringARun : public ShellTest, public ::testing::WithParamInterface<StopCase> {};

// The stop comes after step 2 of the 12 that the range would take, so a missing log entry shows
// that the run was cut short and not completed first.
TEST_P(StopDuringARun, EndsTheProgramWithoutALogEntry) {
    SetRange(0, 2, 2);
    session.afterStep = [this] {
        // Without this check the command would be sent again after a later step.
        if (session.steps != 2) return;
        if (GetParam().command)
            Click(GetParam().command);
        else
            DesktopMainWindow()->close();
    };
    Click(commandRunButton);
    EXPECT_FALSE(RunUntilIdle());
    EXPECT_EQ(runState.stopRequested, 1);
    EXPECT_LE(session.steps, 3);  // the current message ends the loop
    EXPECT_EQ(session.logEntries, 0);
    // The entry counter alone would not notice a log file that was created but left empty.
    EXPECT_FALSE(fs::exists(startDirectory / "Zyntrel.txt"));
}

INSTANTIATE_TEST_SUITE_P(ExitAndClose, StopDuringARun,
                         ::testing::Values(StopCase{"ExitButton", commandExitButton}, StopCase{"ExitItem", commandExit},
                                           StopCase{"CloseBox", 0}),
                         CaseName());

struct EscCase {
    const char* name;
    // Counted from 1 over both precisions.
    int escStep;  // the step during which Esc is pressed
    int steps;    // steps performed in all
    int spCells, dpCells;
};
void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class EscDuringARun : public ShellTest, public ::testing::WithParamInterface<EscCase> {};

// Esc is pressed inside the paint of a step, not between two steps. That step still finishes and
// keeps its cell, and then the run ends without a log entry.
TEST_P(EscDuringARun, CancelsAtTheEndOfThatStep) {
    const EscCase& c = GetParam();
    SetRange(0, 1, 2);  // steps 1-4 single precision, 5-8 double precision
    bool pressed = false;
    session.inPaint = [&pressed, &c] {
        // session.steps counts finished steps, so the step now being painted is one higher. The
        // pressed flag keeps it to a single Esc should the hook be called more than once in that
        // step.
        if (!pressed && session.steps + 1 == c.escStep) {
            DesktopPressEsc();
            pressed = true;
        }
    };
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(session.steps, c.steps);
    EXPECT_EQ(session.logEntries, 0);
    EXPECT_FALSE(fs::exists(startDirectory / "Zyntrel.txt"));
    EXPECT_EQ(Title(), kIdleTitle);
    // The request is cleared when the run has ended and does not outlast it.
    EXPECT_EQ(runState.cancelRequested, 0);
    EXPECT_EQ(CountCells(resultsTable.sp), c.spCells);  // the step's own cell is kept
    EXPECT_EQ(CountCells(resultsTable.dp), c.dpCells);
}

// Esc in step 2 leaves 2 single precision cells. Esc in step 6 comes after all 4 single precision
// steps and leaves 2 in double precision.
INSTANTIATE_TEST_SUITE_P(Esc, EscDuringARun,
                         ::testing::Values(EscCase{"SinglePrecision", 2, 2, 2, 0},
                                           EscCase{"DoublePrecision", 6, 6, 4, 2}),
                         CaseName());

// Cancel in this prompt differs from Esc: it drops only the larger sizes of the current precision.
// The run goes on with the next precision and still writes its entry.
TEST_F(MainWindow, TimeLimitPromptAnsweredWithCancelSkipsTheRestOfEachPhase) {
    SetRange(0, 2, 1);
    runSettings.maxSeconds = 0;  // every pass is "too long" (a logged entry may carry 0)
    // One answer for each precision, since the prompt comes up once in each.
    DesktopScriptAnswers({idCancel, idCancel});
    Click(commandRunButton);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(DesktopMessageBoxes().size(), 2u);
    for (const DesktopMessageBox& box : DesktopMessageBoxes()) {
        EXPECT_EQ(box.text, "Next tests likely to take >0 seconds\nContinue or Cancel next tests?");
        EXPECT_EQ(box.caption, "Test Time Too Long?");
        EXPECT_EQ(box.style, mbOkCancel | mbIconQuestion);
        EXPECT_EQ(box.owned, 1);
    }
    // 1K in single precision, then 1K in double precision, and the entry
    EXPECT_EQ(session.steps, 2);
    EXPECT_EQ(CountCells(resultsTable.sp), 1);
    EXPECT_EQ(CountCells(resultsTable.dp), 1);
    EXPECT_EQ(session.logEntries, 1);
    EXPECT_EQ(CountOf(LogText(), "     Zyntrel Test"), 1);
}

// The programs' own start: ShellProgramMain wires the hooks and runs the
// loop; a session is scripted through the idle hook.
struct EditionCase {
    int32_t edition;
    const char* versionText;
};
void PrintTo(const EditionCase& c, std::ostream* os) { *os << "edition " << c.edition; }

class ProgramSession : public ShellTest, public ::testing::WithParamInterface<EditionCase> {
protected:
    // Keeps the fixture from starting the program, because ShellProgramMain does the start itself
    // in this test.
    bool StartsProgram() override { return false; }
};

TEST_P(ProgramSession, RunsToTheLogEntryAndExits) {
    int idles = 0;
    std::string logAfterRun;
    // The hook plays the user. At the first idle it sets a small range and clicks Run; at the
    // second the run is over, so it keeps the log text and clicks Exit, which lets
    // ShellProgramMain return.
    DesktopSetIdleHook([&] {
        idles++;
        if (idles == 1) {
            SetRange(0, 1, 1);
            QTest::mouseClick(DesktopButton(commandRunButton), Qt::LeftButton);
        } else {
            logAfterRun = LogText();
            QTest::mouseClick(DesktopButton(commandExitButton), Qt::LeftButton);
        }
    });
    EXPECT_EQ(ShellProgramMain(GetParam().edition), 0);
    // A third idle would mean that Exit did not end the loop, and a single one that the run never
    // came to rest.
    EXPECT_EQ(idles, 2);
    EXPECT_EQ(programEdition, GetParam().edition);
    EXPECT_EQ(CountOf(logAfterRun, std::string("     Zyntrel Test ") + GetParam().versionText), 1);
    // Together with the line above: the one entry in the log is that of this edition.
    EXPECT_EQ(CountOf(logAfterRun, "     Zyntrel Test"), 1);
}

INSTANTIATE_TEST_SUITE_P(Editions, ProgramSession,
                         ::testing::Values(EditionCase{3, " Version 3.00"}, EditionCase{2, " Version 2.00"}),
                         [](const auto& info) { return "Edition" + std::to_string(info.param.edition); });

}  // namespace
