// app/desktop/desktop_main.cpp: the start that zyntrel3 and zyntrel2 share, up to the shell's own main.
#include <QApplication>

#include <clocale>

#include "app/desktop/desktop.h"
#include "platform/platform.h"
#include "shell/shell.h"

int DesktopMain(int argc, char** argv, const DesktopProgram& program) {
    PlatformIgnoreWriteSignals();  // a full disk, a file-size limit or a closed pipe is a failed write
    if (AnswerCommandLine(argc, argv, program.name, program.version)) return 0;
    if (!PlatformPrepareDisplay(argc, argv, program.name)) return 1;
    // Wayland's application id and X11's window class: the desktop ties the
    // window to its entry (name, icon) by it.
    QGuiApplication::setDesktopFileName(program.desktopEntry);
    QApplication app(argc, argv);
    // The application took the locale from the environment; numbers stay
    // in the C format, as Qt documents (messages may follow the locale).
    std::setlocale(LC_NUMERIC, "C");
    if (program.installKernels) program.installKernels();
    return ShellProgramMain(program.edition);
}
