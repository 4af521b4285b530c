// tests/platform/desktop/esc_key_test.cpp: the Esc state a measurement step reads twice.
#include <QPushButton>

#include "tests/platform/desktop/desktop_fixture.h"

using EscKey = DesktopTest;

TEST_F(EscKey, OffscreenTheMainWindowsKeyEventsAreTheSource) { EXPECT_EQ(DesktopEscSourceInUse(), escFromKeyEvents); }

TEST_F(EscKey, APressDuringAStepCancelsAtItsEnd) {
    // A step without a press comes first, so that the true of the next line can only be due to its
    // press.
    EXPECT_FALSE(StepSeesEsc());
    // The press is made inside the step, after it has begun, so it has to show in what the step
    // reads at its end.
    EXPECT_TRUE(StepSeesEsc([] { DesktopPressEsc(); }));
    // Consumed: the next step goes on.
    EXPECT_FALSE(StepSeesEsc());
}

TEST_F(EscKey, APressBetweenTwoStepsCancelsTheNextStep) {
    EXPECT_FALSE(StepSeesEsc());
    DesktopPressEsc();
    // No key is pressed in this step: the press made before it must have been kept until now.
    EXPECT_TRUE(StepSeesEsc());
    EXPECT_FALSE(StepSeesEsc());
}

TEST_F(EscKey, TwoPressesInOneStepCancelItOnce) {
    EXPECT_TRUE(StepSeesEsc([] {
        DesktopPressEsc();
        DesktopPressEsc();
    }));
    // Presses are not counted up: a count of two would leave one over and cancel this step as
    // well.
    EXPECT_FALSE(StepSeesEsc());
}

TEST_F(EscKey, APressWhileIdleDoesNotCancelTheNextRun) {
    DesktopPressEsc();
    // The idle spell between press and step is what differs from
    // APressBetweenTwoStepsCancelsTheNextStep, where the same press cancels.
    BeIdle();
    EXPECT_FALSE(StepSeesEsc());
}

TEST_F(EscKey, APressWhileTheLoopWaitsIsDropped) {
    DesktopSetIdleHook([] {
        // The delay of 20 ms puts the press inside the wait instead of before it. The command
        // posted after it gives the wait a message to end on.
        QTimer::singleShot(20, [] {
            DesktopPressEsc();
            DesktopPostMessage(windowCommand, CommandParam(1, 0));
        });
    });
    PlatformWaitMessage();
    EXPECT_FALSE(StepSeesEsc());
}

// The key event goes from the focused button up to the window: one press.
TEST_F(EscKey, AnEscKeyEventOfTheMainWindowBetweenStepsCountsOnce) {
    DesktopButton(buttonA)->setFocus();
    EXPECT_FALSE(StepSeesEsc());
    QTest::keyClick(DesktopButton(buttonA), Qt::Key_Escape);
    EXPECT_TRUE(StepSeesEsc());
    EXPECT_FALSE(StepSeesEsc());
}

TEST_F(EscKey, OtherKeysDoNotCount) {
    QTest::keyClick(DesktopMainWindow(), Qt::Key_Space);
    QTest::keyClick(DesktopMainWindow(), Qt::Key_Q);
    EXPECT_FALSE(StepSeesEsc());
}

// Esc in a dialog answers the dialog, and is no Esc of the main window.
TEST_F(EscKey, EscInADialogDoesNotCount) {
    static const DialogControl controls[] = {{1, controlDefaultButton, "OK", 10, 10, 40, 14}};
    static const DialogTemplate box = {"Box", "Box", 0, 0, 100, 50, "System", 0, controls, 1};
    DesktopSetModalHook([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    PlatformDialogBox(&box, [](PlatformDialog* dialog, int32_t message, int64_t param) -> int32_t {
        // The template has no cancel button, so this command comes from the Esc key alone. The
        // dialog ends only here, and an Esc that did not reach it would leave PlatformDialogBox
        // waiting.
        if (message == dialogCommand && CommandNumber(param) == idCancel) PlatformEndDialog(dialog, idCancel);
        return 1;
    });
    EXPECT_FALSE(StepSeesEsc());
}
