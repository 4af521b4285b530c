// platform/qt/display_check.cpp: one line and exit status 1 when a desktop program cannot open its display.
//
// Without a display Qt aborts (status 134) with advice to reinstall the
// program. Here a missing display is found before the application is made,
// and a platform that fails to start while it is made (a DISPLAY naming no
// server, a WAYLAND_DISPLAY naming no compositor) is caught from Qt's fatal
// message. libwayland says why it failed on stderr itself ("error:
// XDG_RUNTIME_DIR is invalid or not set in the environment."), through a
// log handler that is held here like Qt's messages.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/display.h"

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
    QByteArrayList waylandLog;  // libwayland's lines, each as it wrote it
    bool waylandHeld;           // libwayland's log handler is HoldWaylandLog
};
PlatformWatch watch;

// ---- libwayland's log ---------------------------------------------------------

// wl_log_set_handler_client of libwayland-client, loaded here before Qt's
// Wayland plugin loads the same library, so that the handler is in place
// when the plugin connects. Without the library there is no Wayland plugin
// to start either.
using WaylandLogHandler = void (*)(const char* format, va_list arguments);
using WaylandSetLogHandler = void (*)(WaylandLogHandler handler);

WaylandSetLogHandler WaylandLogHook() {
    static void* library = dlopen("libwayland-client.so.0", RTLD_LAZY);
    return library ? reinterpret_cast<WaylandSetLogHandler>(dlsym(library, "wl_log_set_handler_client")) : nullptr;
}

void HoldWaylandLog(const char* format, va_list arguments) {
    char line[1024];
    vsnprintf(line, sizeof line, format, arguments);
    watch.waylandLog.append(line);
}

// What libwayland's own handler does.
void PassWaylandLog(const char* format, va_list arguments) { vfprintf(stderr, format, arguments); }

// ---- what was tried, and why it failed -----------------------------------------

bool IsSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

// Why the Wayland display that WAYLAND_DISPLAY names cannot be reached, as
// libwayland looks for it: the name itself when absolute, else the name in
// XDG_RUNTIME_DIR. Empty when it is not named (or a compositor handed over
// a connection in WAYLAND_SOCKET), or a compositor answers there.
QString WaylandReason() {
    if (!IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET")) return {};
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    QByteArray path = name;
    QString display = "Wayland display " + QString::fromLocal8Bit(name) + ": ";
    if (!name.startsWith('/')) {
        if (!IsSet("XDG_RUNTIME_DIR")) return display + "XDG_RUNTIME_DIR is not set";
        path = qgetenv("XDG_RUNTIME_DIR") + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return display + "the path " + QString::fromLocal8Bit(path) + " is too long for a socket";
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0) return {};
    int failed = connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ? errno : 0;
    close(connection);
    if (!failed) return {};
    return display + "cannot connect to " + QString::fromLocal8Bit(path) + ": " +
           QString::fromLocal8Bit(strerror(failed));
}

// Why the platform failed: the Wayland display named and not reached, then
// what Qt's plugins and libwayland said, without the note that a plugin was
// found but could not be loaded. Once the Wayland display is named as not
// reached, the Wayland plugin's own words are left out, and so is the X11
// plugin's "could not connect to display" where no DISPLAY was set (Qt tried
// X11 after Wayland failed).
QString FailureReason(const QString& fatal) {
    QStringList reasons;
    QString wayland = WaylandReason();
    if (!wayland.isEmpty()) reasons << wayland;
    for (const HeldMessage& message : watch.held) {
        if (!message.category.startsWith("qt.qpa") || message.text.contains("even though it was found")) continue;
        QString text = message.text.trimmed();
        if (!wayland.isEmpty() &&
            (message.category.startsWith("qt.qpa.wayland") || text.contains("wayland", Qt::CaseInsensitive) ||
             (!IsSet("DISPLAY") && text == "could not connect to display")))
            continue;
        reasons << text;
    }
    if (wayland.isEmpty())
        for (const QByteArray& line : watch.waylandLog) reasons << QString::fromLocal8Bit(line).trimmed();
    return reasons.isEmpty() ? fatal.section('\n', 0, 0) : reasons.join("; ");
}

// ---- the watch -----------------------------------------------------------------------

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
    if (watch.waylandHeld) WaylandLogHook()(PassWaylandLog);
    for (const QByteArray& line : watch.waylandLog) fputs(line.constData(), stderr);
    for (const HeldMessage& message : watch.held) {
        QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    watch.held.clear();
    watch.waylandLog.clear();
}

// -platform and -display are Qt's own options; Qt takes "--" for "-" too.
bool NamesQtOption(int32_t argc, char** argv, const char* option) {
    for (int32_t i = 1; i < argc; i++) {
        const char* arg = strncmp(argv[i], "--", 2) == 0 ? argv[i] + 1 : argv[i];
        if (strcmp(arg, option) == 0) return true;
    }
    return false;
}

}  // namespace

int32_t PlatformPrepareDisplay(int32_t argc, char** argv, const char* program) {
    // A chosen platform (offscreen, vnc, ...) or display is left to Qt.
    bool chosen =
        IsSet("QT_QPA_PLATFORM") || NamesQtOption(argc, argv, "-platform") || NamesQtOption(argc, argv, "-display");
    // WAYLAND_SOCKET: a compositor that starts the program hands it a connection.
    if (!chosen && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("WAYLAND_SOCKET")) {
        fprintf(stderr,
                "%s: no display to open (DISPLAY and WAYLAND_DISPLAY are not set); "
                "zyntrel-batch runs without one\n",
                program);
        return 0;
    }
    watch.program = program;
    watch.previous = qInstallMessageHandler(HoldMessage);
    WaylandSetLogHandler hook = IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET") ? WaylandLogHook() : nullptr;
    if (hook) hook(HoldWaylandLog);
    watch.waylandHeld = hook != nullptr;
    qAddPreRoutine(EndPlatformWatch);
    return 1;
}
