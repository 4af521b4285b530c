// tests/shell/shell_fixture.h: the real main window on the desktop backend (offscreen), fresh records, a scratch start directory.
//
// Each test starts the program as ProgramMain does (class, window, start-up)
// in a start directory of its own, so that the results log and every saved
// file land there, and drives it through the real run loop.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/core.h"
#include "graph/graph.h"
#include "platform/qt/desktop.h"
#include "results/results.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

inline constexpr char kIdleTitle[] = " Zyntrel Benchmark  ";
inline constexpr char kCreationTitle[] = " Zyntrel Benchmark ";
inline constexpr char kRunningTitle[] = " Zyntrel Benchmark  **** RUNNING ****";

inline std::string Title() { return DesktopMainWindow()->windowTitle().toStdString(); }

// What the run hooks saw.
struct Session {
    int steps = 0;
    int logEntries = 0;
    std::vector<std::string> stepTitles;  // the title after each step
    std::string titleAtLogEntry;
    std::function<void()> afterStep;  // after each step and its check, before the loop looks at the queue
    std::function<void()> inPaint;    // inside each paint of a step, between its two Esc readings
};
inline Session session;

inline void SessionPaint() {
    PaintWindowNow();
    if (session.inPaint) session.inPaint();
}
inline int SessionLogEntry() {
    session.logEntries++;
    session.titleAtLogEntry = Title();
    return WriteLogEntry();
}
inline void SessionStep() {
    session.steps++;
    session.stepTitles.push_back(Title());
    if (session.afterStep) session.afterStep();
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) count++;
    return count;
}

inline int CountCells(const double table[sizeCountMax][tableColumns]) {
    int cells = 0;
    for (int i = 0; i < sizeCountMax; i++)
        for (int j = 0; j < tableColumns; j++) cells += table[i][j] > 0.0;
    return cells;
}

// Names a parametrised case after its `name` field.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

class ShellTest : public ::testing::Test {
protected:
    // The memory the machine reports at start-up, in MB; 0 for the machine's own.
    virtual uint64_t MemoryMB() { return 0; }
    // False for a test that starts the program itself (ShellProgramMain).
    virtual bool StartsProgram() { return true; }

    void SetUp() override {
        static const RunSettings initialSettings = runSettings;  // taken before any test changes them
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        originalDirectory = fs::current_path();
        startDirectory = fs::temp_directory_path() / ("zyntrel_shell_" + name + "_" + std::to_string(getpid()));
        fs::remove_all(startDirectory);
        fs::create_directories(startDirectory);
        fs::current_path(startDirectory);

        runSettings = initialSettings;
        runState = RunState{};
        resultsTable = ResultsTable{};
        compareSet = CompareSet{};
        fileChoice = FileChoice{};
        programEdition = 3;
        session = Session{};
        DesktopResetTestHooks();
        runHooks = RunHooks{&mainWindowClass, SessionPaint, RedrawGraph, SessionLogEntry, SessionStep, nullptr};
        if (MemoryMB()) {
            PlatformOverrideMemory(MemoryMB() * 1048576, MemoryMB() * 524288);
            DesktopScriptAnswers({idOk});  // "Not enough RAM"
        }
        if (!StartsProgram()) return;
        ASSERT_TRUE(PlatformRegisterWindowClass(&mainWindowClass));
        ASSERT_TRUE(PlatformCreateMainWindow(kCreationTitle, 0, 0, 640, 480));
        ASSERT_TRUE(StartUp(1));
        DesktopResetMessageBoxes();
    }

    void TearDown() override {
        ShutDown();
        DesktopDestroyMainWindow();
        DesktopResetTestHooks();
        PlatformOverrideMemory(0, 0);
        fs::current_path(originalDirectory);
        fs::remove_all(startDirectory);
    }

    // Runs the real loop until it would block with nothing to do. False when
    // the program stopped by itself (Exit, the window closed) instead.
    bool RunUntilIdle() {
        bool idle = false;
        DesktopSetIdleHook([&idle] {
            idle = true;
            runState.stopRequested = 1;
            DesktopPostMessage(windowCommand, 0);  // wakes the loop; command 0 does nothing
        });
        RunLoop();
        DesktopSetIdleHook({});
        if (idle) runState.stopRequested = 0;
        return idle;
    }

    // Presses a child button with the mouse, finding it at its client pixels.
    void ClickButtonAt(int32_t x, int32_t y) {
        QWidget* child = DesktopClientArea()->childAt(x, y);
        auto* button = qobject_cast<QPushButton*>(child);
        ASSERT_NE(button, nullptr) << "no button at " << x << ", " << y;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Click(int32_t command) {
        for (const ShellButton& b : mainButtons)
            if (b.command == command) return ClickButtonAt(b.left + b.width / 2, b.top + b.height / 2);
        QAction* action = DesktopMenuAction(command);
        ASSERT_NE(action, nullptr) << "no menu item " << command;
        action->trigger();
    }

    // Runs `drive` on the next dialog from a template once it shows; a dialog
    // that `drive` leaves open is ended, and the test fails.
    void OnDialog(std::function<void(PlatformDialog*)> drive) {
        DesktopSetModalHook([drive](QWidget*) {
            PlatformDialog* dialog = DesktopOpenDialog();
            if (!dialog) return;  // a message box or a chooser: not this hook's
            QPointer<QDialog> widget = DesktopDialogWidget(dialog);
            drive(dialog);
            if (widget && widget->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                PlatformEndDialog(dialog, 0);
            }
        });
    }

    void SetRange(int32_t minIndex, int32_t maxIndex, int32_t passes) {
        runSettings.minSizeIndex = minIndex;
        runSettings.maxSizeIndex = maxIndex;
        runSettings.passes = passes;
    }

    std::string LogText() { return ReadText(startDirectory / "Zyntrel.txt"); }

    fs::path originalDirectory;
    fs::path startDirectory;
};
