// app/zyntrel2/main.cpp: zyntrel2, the desktop program, version 2 (plain floating-point kernels only).
#include <QApplication>

#include "app/desktop/desktop.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    if (AnswerCommandLine(argc, argv, "zyntrel2", "2.00")) return 0;
    if (!PrepareDisplay(argc, argv, "zyntrel2")) return 1;
    QApplication app(argc, argv);
    return ShellProgramMain(2);
}
