// tests/platform/desktop/x11_esc_test.cpp: Esc presses through a real X server, during a step and while idle.
//
// Its own main starts a private Xvfb and runs the tests on the X11 platform;
// the presses are real ones, made by xdotool through the server's test
// extension while the test thread dispatches nothing, as during a step.
#include <QApplication>
#include <QDialog>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/platform/desktop/desktop_fixture.h"

namespace {

bool haveDisplay = false;

// Presses and releases Esc, and returns once both have reached the server.
void PressEscThroughTheServer() { ASSERT_EQ(system("xdotool key Escape"), 0); }

class X11EscKey : public DesktopTest {
protected:
    void SetUp() override {
        if (!haveDisplay) GTEST_SKIP() << "Xvfb cannot start";
        DesktopTest::SetUp();
        DesktopMainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(DesktopMainWindow()));
    }
};

}  // namespace

TEST_F(X11EscKey, TheMainWindowsX11KeyPressesAreTheSource) { EXPECT_EQ(DesktopEscSourceInUse(), escFromX11); }

// Down and up again before the step ends, with no event dispatched between.
TEST_F(X11EscKey, APressReleasedDuringAStepCancelsAtItsEnd) {
    EXPECT_TRUE(StepSeesEsc(PressEscThroughTheServer));
    EXPECT_FALSE(StepSeesEsc());
}

TEST_F(X11EscKey, APressBetweenTwoStepsCancelsTheNextStep) {
    EXPECT_FALSE(StepSeesEsc());
    PressEscThroughTheServer();
    Serve();  // Qt's own key event of the press is dispatched: it is not counted twice
    EXPECT_TRUE(StepSeesEsc());
    EXPECT_FALSE(StepSeesEsc());
}

TEST_F(X11EscKey, APressWhileIdleIsDropped) {
    PressEscThroughTheServer();
    BeIdle();
    EXPECT_FALSE(StepSeesEsc());
}

// A dialog open during a run: its Esc is the dialog's, and so is a press the
// server delivers to the main window meanwhile (the dialog blocks it).
TEST_F(X11EscKey, PressesWhileADialogIsOpenDoNotCount) {
    static const DialogControl controls[] = {{1, controlDefaultButton, "OK", 10, 10, 40, 14}};
    static const DialogTemplate box = {"Box", "Box", 0, 0, 100, 50, "System", 0, controls, 1};
    static int32_t cancels;
    cancels = 0;
    PlatformEscKeyState();
    DesktopSetModalHook([](QWidget* dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        std::string focus = "xdotool windowfocus --sync " + std::to_string(dialog->winId()) + " key Escape";
        EXPECT_EQ(system(focus.c_str()), 0);
        QTest::qWait(100);  // Qt's event of the press reaches the dialog
        focus = "xdotool windowfocus --sync " + std::to_string(DesktopMainWindow()->winId()) + " key Escape";
        EXPECT_EQ(system(focus.c_str()), 0);
        QTest::qWait(100);
        PlatformEndDialog(DesktopOpenDialog(), 0);
    });
    PlatformDialogBox(&box, [](PlatformDialog*, int32_t message, int64_t param) -> int32_t {
        if (message == dialogCommand && CommandNumber(param) == idCancel) cancels++;
        return 1;
    });
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(StepSeesEsc());
}

// One made before the dialog opened still counts once it has closed.
TEST_F(X11EscKey, APressBeforeADialogOpensStillCounts) {
    static const DialogControl controls[] = {{1, controlDefaultButton, "OK", 10, 10, 40, 14}};
    static const DialogTemplate box = {"Box", "Box", 0, 0, 100, 50, "System", 0, controls, 1};
    EXPECT_FALSE(StepSeesEsc());
    PressEscThroughTheServer();
    DesktopSetModalHook([](QWidget*) { PlatformEndDialog(DesktopOpenDialog(), 0); });
    PlatformDialogBox(&box, [](PlatformDialog*, int32_t, int64_t) -> int32_t { return 1; });
    EXPECT_TRUE(StepSeesEsc());
}

namespace {

// A private X server for this program. Xvfb picks a display number that no
// other server on the machine has (-displayfd) and writes it on the pipe once
// it accepts clients. -noreset: a server that resets when its last client
// leaves drops a client that connects meanwhile, and xdotool's connections
// come and go. Returns 0 when Xvfb cannot start.
pid_t StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    pid_t pid = fork();
    if (pid == 0) {
        // The server ends with this program, and keeps none of its output
        // streams open (ctest waits for those to close).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The number and a newline, or the end of the pipe when the server failed.
    std::string number;
    char c = 0;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid < 0) return 0;
    if (number.empty() || c != '\n') {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}

}  // namespace

// Listing the tests needs no X server.
int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; i++) listing |= strcmp(argv[i], "--gtest_list_tests") == 0;
    pid_t xvfb = listing ? 0 : StartXvfb();
    haveDisplay = xvfb > 0;
    setenv("QT_QPA_PLATFORM", haveDisplay ? "xcb" : "offscreen", 1);
    int status;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return status;
}
