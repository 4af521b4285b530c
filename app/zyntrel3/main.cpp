// app/zyntrel3/main.cpp: zyntrel3, the desktop program, version 3 (SIMD kernels where the processor has them).
#include <QApplication>

#include <clocale>

#include "app/desktop/desktop.h"
#include "fft/fft.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    if (AnswerCommandLine(argc, argv, "zyntrel3", "3.00")) return 0;
    QApplication app(argc, argv);
    // The application took the locale from the environment; numbers stay
    // in the C format, as Qt documents (messages may follow the locale).
    std::setlocale(LC_NUMERIC, "C");
    InstallSimdKernels();
    return ShellProgramMain(3);
}
