// tests/platform/desktop/desktop_fixture.h: a main window of a small test class, shown on the offscreen platform.
#pragma once

#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/desktop.h"

struct ReceivedMessage {
    int32_t message;
    int64_t param;
};

// Two pop-ups, two buttons; the procedure records every message, makes the
// buttons at creation and paints the client area red at a paint.
class DesktopTest : public ::testing::Test {
protected:
    static constexpr int32_t buttonA = 2001, buttonB = 2002;
    static inline std::vector<ReceivedMessage> received;

    static void Procedure(int32_t message, int64_t param) {
        received.push_back({message, param});
        if (message == windowCreate) {
            PlatformCreateButton("Alpha", buttonA, 380, 365, 80, 22);
            PlatformCreateButton("Beta", buttonB, 460, 365, 80, 22);
        }
        if (message == windowPaint) {
            GraphCanvas* surface = PlatformBeginWindowPaint();
            PaintRed(surface, 0, 0, 9, 9);
            PlatformEndWindowPaint(surface);
        }
    }

    static void PaintRed(GraphCanvas* surface, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        CanvasObject* red = PlatformCanvasMakeBrush(surface, CanvasRgb(255, 0, 0));
        CanvasObject* redPen = PlatformCanvasMakePen(surface, CanvasRgb(255, 0, 0));
        CanvasObject* oldBrush = PlatformCanvasSelect(surface, red);
        CanvasObject* oldPen = PlatformCanvasSelect(surface, redPen);
        PlatformCanvasRectangle(surface, left, top, right, bottom);
        PlatformCanvasSelect(surface, oldBrush);
        PlatformCanvasSelect(surface, oldPen);
        PlatformCanvasRelease(surface, red);
        PlatformCanvasRelease(surface, redPen);
    }

    void SetUp() override {
        DesktopResetTestHooks();
        ASSERT_EQ(PlatformRegisterWindowClass(&windowClass), 1);
        ASSERT_EQ(PlatformCreateMainWindow(" Test Window ", 0, 0, 640, 480), 1);
        PlatformShowMainWindow(1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(DesktopMainWindow()));
        Serve();
        received.clear();
    }

    void TearDown() override {
        DesktopDestroyMainWindow();
        DesktopResetTestHooks();
    }

    // What the run loop does between two steps: every waiting message.
    static void Serve() {
        while (PlatformPeekMessage() == messageOther) PlatformDispatchMessage();
    }

    // A measurement step reads the Esc state at its start and again at its
    // end; a difference cancels the run. `during` happens between the two.
    static bool StepSeesEsc(const std::function<void()>& during = [] {}) {
        int16_t start = PlatformEscKeyState();
        during();
        return PlatformEscKeyState() != start;
    }

    // The run loop's idle wait, returning at once through the idle hook.
    static void BeIdle() {
        DesktopSetIdleHook([] { DesktopPostMessage(windowCommand, CommandParam(1, 0)); });
        PlatformWaitMessage();
        DesktopSetIdleHook(nullptr);
        Serve();
    }

    static std::vector<int32_t> Commands() {
        std::vector<int32_t> commands;
        for (const ReceivedMessage& m : received)
            if (m.message == windowCommand) commands.push_back(CommandNumber(m.param));
        return commands;
    }

    static int32_t Count(int32_t message) {
        int32_t n = 0;
        for (const ReceivedMessage& m : received) n += m.message == message;
        return n;
    }

    static inline const MenuItem fileItems[] = {{"&Open...", 17}, {"E&xit", 9}};
    static inline const MenuItem helpItems[] = {{"&About...", 1}};
    static inline const MenuPopup popups[] = {{"  &File", fileItems, 2}, {"  &Help", helpItems, 1}};
    static inline const MenuTemplate menu = {"TestMenu", popups, 2};
    static inline const char iconSvg[] =
        "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>"
        "<rect x='4' y='4' width='10' height='24' fill='red'/><rect x='18' y='10' width='10' height='18' "
        "fill='blue'/></svg>";
    static inline const IconResource icon = {"TestIcon", iconSvg, sizeof iconSvg - 1};
    static inline const WindowClass windowClass = {"Test", Procedure, &icon, &menu};
};
