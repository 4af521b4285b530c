// platform/qt/gui_application.cpp: the QGuiApplication that fonts need, made on first use.
#include <QGuiApplication>

#include <clocale>

#include "platform/qt/qt_canvas.h"

void QtEnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    // QGuiApplication keeps references to argc and argv: both live as long as
    // the process, and so does the application (never deleted, still reachable).
    static int argc = 3;
    static char name[] = "zyntrel";
    static char option[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, option, offscreen, nullptr};
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) argc = 1;
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
    std::setlocale(LC_NUMERIC, "C");  // the application took the locale from the environment; numbers stay C
}
