// app/zyntrel2/main.cpp: zyntrel2, the desktop program, version 2 (plain floating-point kernels only).
#include <QApplication>

#include <clocale>

#include "app/desktop/desktop.h"
#include "platform/platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    PlatformIgnoreWriteSignals();  // a full disk, a file-size limit or a closed pipe is a failed write
    if (AnswerCommandLine(argc, argv, "zyntrel2", "2.00")) return 0;
    if (!PrepareDisplay(argc, argv, "zyntrel2")) return 1;
    QApplication app(argc, argv);
    // The application took the locale from the environment; numbers stay
    // in the C format, as Qt documents (messages may follow the locale).
    std::setlocale(LC_NUMERIC, "C");
    return ShellProgramMain(2);
}
