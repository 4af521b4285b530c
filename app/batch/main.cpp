// app/batch/main.cpp: zyntrel-batch, the benchmark of the desktop programs without a display.
#include <QGuiApplication>

#include <clocale>
#include <cstdio>

#include "app/batch/batch.h"
#include "fft/fft.h"
#include "platform/platform.h"

namespace {

// Qt's note that it made up a runtime directory says nothing to a batch user.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("QStandardPaths: ")) return;
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// A usage error: its reason, and where the whole usage is. The reason may
// hold a name of the command line: shown, not obeyed.
int UsageError(const QString& reason) {
    fprintf(stderr, "zyntrel-batch: %s\nTry 'zyntrel-batch --help'.\n", VisibleText(reason.toUtf8()).constData());
    return exitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    PlatformIgnoreWriteSignals();             // a full disk, a file-size limit or a closed pipe is a failed write
    InstallInterruptHandler();                // before anything else: Ctrl-C counts from the first moment
    qputenv("QT_QPA_PLATFORM", "offscreen");  // never a display: the canvas paints into an image
    qInstallMessageHandler(FilterQtMessages);
    QGuiApplication app(argc, argv);
    // The application took the locale from the environment; numbers stay
    // in the C format, as Qt documents (messages may follow the locale).
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName("zyntrel-batch");
    QCoreApplication::setApplicationVersion("3.00");

    BatchOptions options;
    QString reason;
    bool exitNow = false;
    const QStringList arguments = CommandLineArguments(argc, argv);  // Qt's own options taken out
    const bool parsed = ParseBatchOptions(arguments, &options, &reason, &exitNow);
    if (parsed && exitNow) return FinishStandardOutput(exitDone, false);
    if (!ArgumentsAreText(arguments, options, parsed, &reason) || !parsed) return UsageError(reason);
    if (!OutputsNameNoInput(options, &reason)) return UsageError(reason);
    InstallSimdKernels();  // a version 3 program; --edition 2 leaves the flags clear
    int status = options.command == "show"      ? ShowCommand(options)
                 : options.command == "compare" ? CompareCommand(options)
                 : options.command == "table"   ? TableCommand(options)
                 : options.command == "fleet"   ? FleetCommand(options)
                 : options.command == "probe"   ? ProbeCommand(options)
                                                : RunCommand(options);
    return FinishStandardOutput(status, options.command == "run");
}
