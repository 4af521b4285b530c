// app/desktop/display_check.cpp: one line and exit status 1 when the desktop programs have no display.
//
// Without a display Qt aborts (status 134) with advice to reinstall the
// program. Here a missing display is found before the application is made,
// and a platform that fails to start while it is made (a DISPLAY naming no
// server) is caught from Qt's fatal message.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "app/desktop/desktop.h"

namespace {

// Qt's messages while the platform starts: held, so that a failed start
// shows one line only, and passed on once it has started.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

struct PlatformWatch {
    const char* program;
    QtMessageHandler previous;
    QList<HeldMessage> held;
};
PlatformWatch watch;

// Why the platform failed, in Qt's words: what its plugins said, without
// the note that a plugin was found but could not be loaded.
QString FailureReason(const QString& fatal) {
    QStringList reasons;
    for (const HeldMessage& message : watch.held) {
        if (!message.category.startsWith("qt.qpa") || message.text.contains("even though it was found")) continue;
        reasons << message.text.trimmed();
    }
    return reasons.isEmpty() ? fatal.section('\n', 0, 0) : reasons.join("; ");
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        watch.held.append({type, context.category, text});
        return;
    }
    // Qt aborts once this returns: end here, without Qt's advice.
    fprintf(stderr, "%s: cannot open the display (%s); zyntrel-batch runs without one\n", watch.program,
            qPrintable(FailureReason(text)));
    fflush(stderr);
    _exit(1);
}

// Called by QCoreApplication's constructor once the platform is up.
void EndPlatformWatch() {
    qInstallMessageHandler(watch.previous);
    for (const HeldMessage& message : watch.held) {
        QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    watch.held.clear();
}

bool IsSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

// -platform and -display are Qt's own options; Qt takes "--" for "-" too.
bool NamesQtOption(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; i++) {
        const char* arg = strncmp(argv[i], "--", 2) == 0 ? argv[i] + 1 : argv[i];
        if (strcmp(arg, option) == 0) return true;
    }
    return false;
}

}  // namespace

bool PrepareDisplay(int argc, char** argv, const char* program) {
    // A chosen platform (offscreen, vnc, ...) or display is left to Qt.
    bool chosen =
        IsSet("QT_QPA_PLATFORM") || NamesQtOption(argc, argv, "-platform") || NamesQtOption(argc, argv, "-display");
    // WAYLAND_SOCKET: a compositor that starts the program hands it a connection.
    if (!chosen && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("WAYLAND_SOCKET")) {
        fprintf(stderr,
                "%s: no display to open (DISPLAY and WAYLAND_DISPLAY are not set); "
                "zyntrel-batch runs without one\n",
                program);
        return false;
    }
    watch.program = program;
    watch.previous = qInstallMessageHandler(HoldMessage);
    qAddPreRoutine(EndPlatformWatch);
    return true;
}
