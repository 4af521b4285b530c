// app/zyntrel3/main.cpp: zyntrel3, the desktop program, version 3 (SIMD kernels where the processor has them).
#include <QApplication>

#include <clocale>

#include "app/desktop/desktop.h"
#include "fft/fft.h"
#include "platform/platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    PlatformIgnoreWriteSignals();  // a full disk, a file-size limit or a closed pipe is a failed write
    if (AnswerCommandLine(argc, argv, "zyntrel3", "3.00")) return 0;
    if (!PrepareDisplay(argc, argv, "zyntrel3")) return 1;
    QApplication app(argc, argv);
    // The application took the locale from the environment; numbers stay
    // in the C format, as Qt documents (messages may follow the locale).
    std::setlocale(LC_NUMERIC, "C");
    InstallSimdKernels();
    return ShellProgramMain(3);
}
