// app/zyntrel2/main.cpp: zyntrel2, the desktop program, version 2 (plain floating-point kernels only).
#include <QApplication>

#include <clocale>

#include "app/desktop/desktop.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    if (AnswerCommandLine(argc, argv, "zyntrel2", "2.00")) return 0;
    QApplication app(argc, argv);
    // The application took the locale from the environment; numbers stay
    // in the C format, as Qt documents (messages may follow the locale).
    std::setlocale(LC_NUMERIC, "C");
    return ShellProgramMain(2);
}
