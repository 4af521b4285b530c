// tests/platform/desktop/main_window_test.cpp: the main window, its menu, buttons, paints, capture and close.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "platform/qt/qt_canvas.h"
#include "tests/platform/desktop/desktop_fixture.h"

using MainWindow = DesktopTest;

TEST_F(MainWindow, FrameAtOriginWithTheClientAreaOfA640By480FrameBelowTheMenuBar) {
    QMainWindow* frame = DesktopMainWindow();
    int32_t width = 0, height = 0;
    PlatformClientSize(&width, &height);
    EXPECT_EQ(width, 632);
    EXPECT_EQ(height, 434);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(DesktopClientArea()->mapTo(frame, QPoint(0, 0)), QPoint(0, frame->menuBar()->height()));
    // With a menu bar of no height the position check above would hold even if the bar were not
    // shown.
    EXPECT_GT(frame->menuBar()->height(), 0);
    EXPECT_FALSE(frame->windowIcon().isNull());
}

TEST_F(MainWindow, TitlesKeepTheirBlanks) {
    EXPECT_EQ(DesktopMainWindow()->windowTitle(), QString(" Test Window "));
    PlatformSetWindowTitle(" Zyntrel Benchmark  **** RUNNING ****");
    EXPECT_EQ(DesktopMainWindow()->windowTitle(), QString(" Zyntrel Benchmark  **** RUNNING ****"));
}

TEST_F(MainWindow, MenuBarHasThePopupsAndItemsOfTheTemplate) {
    QList<QAction*> popups = DesktopMainWindow()->menuBar()->actions();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(popups[0]->text(), QString("  &File"));
    EXPECT_EQ(popups[1]->text(), QString("  &Help"));
    QList<QAction*> items = popups[0]->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QString("&Open..."));
    EXPECT_EQ(items[1]->text(), QString("E&xit"));
    // Command 9 is the Exit item; the mnemonic test below expects the same number.
    EXPECT_EQ(DesktopMenuAction(9), items[1]);
}

TEST_F(MainWindow, MenuItemsAndButtonsSendTheirCommands) {
    DesktopMenuAction(17)->trigger();
    DesktopMenuAction(1)->trigger();
    QTest::mouseClick(DesktopButton(buttonB), Qt::LeftButton);
    // The button placed at those client pixels is the one found there.
    QWidget* at = DesktopClientArea()->childAt(420, 376);
    // An assertion that stops the test, because the click below goes to whatever widget was found.
    ASSERT_EQ(at, DesktopButton(buttonA));
    QTest::mouseClick(at, Qt::LeftButton);
    Serve();
    // Commands arrive in the order in which they were triggered, menu items and buttons in one
    // queue.
    EXPECT_EQ(Commands(), (std::vector<int32_t>{17, 1, buttonB, buttonA}));
    for (const ReceivedMessage& m : received) {
        if (m.message == windowCommand) {
            EXPECT_EQ(NotificationCode(m.param), 0);
        }
    }
    EXPECT_EQ(DesktopButton(buttonA)->geometry(), QRect(380, 365, 80, 22));
    EXPECT_EQ(DesktopButton(buttonB)->text(), QString("Beta"));
}

TEST_F(MainWindow, AltAndTheMnemonicOpensThePopup) {
    // Qt matches a shortcut only in the active window, so the window is activated before Alt+F is
    // sent.
    DesktopMainWindow()->activateWindow();
    QTest::keyClick(DesktopMainWindow(), Qt::Key_F, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup, DesktopMainWindow()->menuBar()->actions()[0]->menu());
    QTest::keyClick(popup, Qt::Key_X);  // E&xit
    Serve();
    EXPECT_EQ(Commands(), std::vector<int32_t>{9});
}

TEST_F(MainWindow, PeekLooksWithoutTakingAndPaintsWaitForTheOtherMessages) {
    DesktopPostMessage(windowCommand, CommandParam(5, 0));
    // The paint is requested between the two commands on purpose: it must still be delivered after
    // both.
    DesktopClientArea()->update();
    DesktopPostMessage(windowCommand, CommandParam(6, 0));
    EXPECT_EQ(PlatformPeekMessage(), messageOther);
    EXPECT_EQ(PlatformPeekMessage(), messageOther);
    // Two commands and one paint. Both peeks have left the queue as it was.
    EXPECT_EQ(DesktopQueuedMessages(), 3);
    Serve();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].message, windowCommand);
    EXPECT_EQ(received[1].message, windowCommand);
    EXPECT_EQ(received[2].message, windowPaint);
    EXPECT_EQ(PlatformPeekMessage(), messageNone);
    DesktopPostQuit();
    EXPECT_EQ(PlatformPeekMessage(), messageQuit);
}

// The backend's own showing of a paint answers no request: one paint each.
TEST_F(MainWindow, EveryPaintRequestPaintsOnceOnASurfaceOfTheClientSize) {
    DesktopClientArea()->update();
    DesktopClientArea()->update();
    Serve();
    // Two updates before the queue is served merge into one paint.
    EXPECT_EQ(Count(windowPaint), 1);
    DesktopMainWindow()->resize(700, 500);
    Serve();
    // The count runs on from above: one paint for the updates and one for the resize.
    EXPECT_EQ(Count(windowPaint), 2);
    GraphCanvas* surface = PlatformBeginWindowPaint();
    int32_t width = 0, height = 0, clientWidth = 0, clientHeight = 0;
    PlatformCanvasSize(surface, &width, &height);
    PlatformClientSize(&clientWidth, &clientHeight);
    PlatformEndWindowPaint(surface);
    EXPECT_EQ(width, 700);
    EXPECT_EQ(clientWidth, 700);
    // Compared with the client height and not with 500, since the menu bar takes its part of the
    // frame.
    EXPECT_EQ(height, clientHeight);
    // The begin and end above were called without a request, and showing their result must not
    // queue a paint either.
    EXPECT_EQ(PlatformPeekMessage(), messageNone);
}

TEST_F(MainWindow, AButtonRepaintingItselfIsNoPaintRequest) {
    DesktopButton(buttonA)->repaint();
    QTest::mouseMove(DesktopButton(buttonB));
    Serve();
    EXPECT_EQ(Count(windowPaint), 0);
    // The rectangle starts at x 370 and the button at 380, so ten columns of it belong to the
    // client area alone. That makes it a real paint request, unlike the button's own repaint.
    DesktopClientArea()->update(QRect(370, 360, 30, 30));  // a button's edge and the graph beside it
    Serve();
    EXPECT_EQ(Count(windowPaint), 1);
}

TEST_F(MainWindow, CaptureHoldsThePaintAndTheButtons) {
    GraphCanvas* surface = PlatformBeginWindowPaint();
    PaintRed(surface, 100, 100, 199, 149);
    PlatformEndWindowPaint(surface);
    GraphCanvas* shown = PlatformCaptureClient();
    ASSERT_NE(shown, nullptr);
    int32_t width = 0, height = 0;
    PlatformCanvasSize(shown, &width, &height);
    EXPECT_EQ(width, 632);
    EXPECT_EQ(height, 434);
    // This point lies inside the red rectangle of 100 to 199 by 100 to 149; the next one lies
    // outside it and keeps the white ground.
    EXPECT_EQ(PlatformCanvasPixel(shown, 150, 120), CanvasRgb(255, 0, 0));
    EXPECT_EQ(PlatformCanvasPixel(shown, 300, 300), CanvasRgb(255, 255, 255));
    // The button's face is drawn there, not the white of the surface.
    EXPECT_NE(PlatformCanvasPixel(shown, 385, 375), CanvasRgb(255, 255, 255));
    PlatformDestroyCanvas(shown);
}

// A paint still pending when the client is captured is done first.
TEST_F(MainWindow, CaptureDoesAPendingPaintFirst) {
    DesktopClientArea()->update();
    // An update only schedules a paint in Qt. The peek lets Qt deliver it, which puts the paint
    // message in the queue without running the procedure.
    PlatformPeekMessage();
    ASSERT_EQ(DesktopQueuedMessages(), 1);
    GraphCanvas* shown = PlatformCaptureClient();
    EXPECT_EQ(Count(windowPaint), 1);
    // The test draws nothing itself, so the red comes from the window procedure's paint, run by
    // the capture.
    EXPECT_EQ(PlatformCanvasPixel(shown, 5, 5), CanvasRgb(255, 0, 0));
    // The capture has used up the pending paint; left in the queue, it would be painted a second
    // time.
    EXPECT_EQ(DesktopQueuedMessages(), 0);
    PlatformDestroyCanvas(shown);
}

TEST_F(MainWindow, ClosingTheWindowSendsDestroy) {
    DesktopMainWindow()->close();
    Serve();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, windowDestroy);
}

// Idle: the hook is called, then the wait lasts until a message is queued.
TEST_F(MainWindow, WaitBlocksUntilAMessageArrives) {
    int32_t idleCalls = 0;
    DesktopSetIdleHook([&] {
        idleCalls++;
        // The click is timed from the idle hook so that it falls within the wait. Made before the
        // call, it would not show that the wait blocks.
        QTimer::singleShot(50, [] { QTest::mouseClick(DesktopButton(buttonA), Qt::LeftButton); });
    });
    PlatformWaitMessage();
    EXPECT_EQ(idleCalls, 1);
    // The wait ends on the message but does not take it; Serve delivers it afterwards.
    EXPECT_EQ(PlatformPeekMessage(), messageOther);
    Serve();
    EXPECT_EQ(Commands(), std::vector<int32_t>{buttonA});
}

TEST_F(MainWindow, ASecondWindowCannotBeMadeWhileOneExists) {
    // The fixture's window already exists, so the call must give 0 and no second handle.
    EXPECT_EQ(PlatformCreateMainWindow("again", 0, 0, 640, 480), 0);
}
