// app/batch/options.cpp: the command line of zyntrel-batch.
#include <QCommandLineParser>

#include "app/batch/batch.h"

namespace {

const QStringList commands = {"run"};

QCommandLineParser& Parser() {
    static QCommandLineParser parser;
    static bool built = false;
    if (built) return parser;
    built = true;
    parser.setApplicationDescription(
        "Times complex FFTs of 1K to 1024K points in single and double precision without a display,\n"
        "appends the run to the results log and prints the minimum milliseconds per size.");
    parser.addPositionalArgument("command", "run: perform a benchmark run.", "run");
    parser.addOptions({
        {"passes", "Timed passes of each size, 1 to 12 (default 5).", "N"},
        {"min", "Smallest size in K: 1, 2, 4 ... 1024 (default 1).", "K"},
        {"max", "Largest size in K: 1, 2, 4 ... 1024 (default 1024).", "K"},
        {"seconds", "Time limit of one pass in whole seconds, above 0 (default 15).", "S"},
        {"log", "Results log to append to (default Zyntrel.txt).", "FILE"},
        {"yes", "Answer OK when the next sizes are likely to exceed the time limit."},
        {"skip-long", "Answer Cancel then: skip the remaining sizes of that precision."},
        {"json", "Also write the run as a JSON document.", "FILE"},
        {"bmp", "Save the final graph as a 4-bit BMP image (632 x 434).", "FILE"},
        {"png", "Save the same picture as a PNG image.", "FILE"},
    });
    parser.addHelpOption();
    parser.addVersionOption();
    return parser;
}

bool ParseInt(const QString& text, int* value) {
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

bool ParseSize(const QCommandLineParser& parser, const char* name, int* sizeK, QString* reason) {
    if (!parser.isSet(name)) return true;
    QString text = parser.value(name);
    int value = 0;
    bool onLadder = ParseInt(text, &value) && value >= 1 && value <= 1024 && (value & (value - 1)) == 0;
    if (!onLadder) {
        *reason = QString("--%1 %2: not a size of 1, 2, 4 ... 1024 K").arg(name, text);
        return false;
    }
    *sizeK = value;
    return true;
}

}  // namespace

QString BatchUsage() { return Parser().helpText(); }

bool ParseBatchOptions(const QStringList& arguments, BatchOptions* options, QString* reason, bool* exitNow) {
    QCommandLineParser& parser = Parser();
    *exitNow = false;
    if (!parser.parse(arguments)) {
        *reason = parser.errorText();
        return false;
    }
    if (parser.isSet("help")) {
        fputs(qPrintable(parser.helpText()), stdout);
        *exitNow = true;
        return true;
    }
    if (parser.isSet("version")) {
        parser.showVersion();  // prints and exits with status 0
    }
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        *reason = "no command given";
        return false;
    }
    if (positional.size() > 1 || !commands.contains(positional[0])) {
        *reason = QString("unknown command: %1").arg(positional.join(' '));
        return false;
    }
    options->command = positional[0];

    if (parser.isSet("passes")) {
        QString text = parser.value("passes");
        if (!ParseInt(text, &options->passes) || options->passes < 1 || options->passes > 12) {
            *reason = QString("--passes %1: not a whole number from 1 to 12").arg(text);
            return false;
        }
    }
    if (!ParseSize(parser, "min", &options->minK, reason) || !ParseSize(parser, "max", &options->maxK, reason))
        return false;
    if (options->minK > options->maxK) {
        *reason = QString("--min %1 lies above --max %2").arg(options->minK).arg(options->maxK);
        return false;
    }
    if (parser.isSet("seconds")) {
        QString text = parser.value("seconds");
        if (!ParseInt(text, &options->seconds) || options->seconds < 1) {
            *reason = QString("--seconds %1: not a whole number of seconds above 0").arg(text);
            return false;
        }
    }
    if (parser.isSet("log")) {
        options->logFile = parser.value("log");
        if (options->logFile.isEmpty() || options->logFile.toLocal8Bit().size() > 255) {
            *reason = "--log: the file name must have 1 to 255 characters";
            return false;
        }
    }
    if (parser.isSet("yes") && parser.isSet("skip-long")) {
        *reason = "--yes and --skip-long exclude each other";
        return false;
    }
    if (parser.isSet("yes")) options->longAnswer = LongAnswer::ok;
    if (parser.isSet("skip-long")) options->longAnswer = LongAnswer::cancel;
    if (parser.isSet("json")) options->jsonFile = parser.value("json");
    if (parser.isSet("bmp")) {
        options->bmpFile = parser.value("bmp");
        if (options->bmpFile.isEmpty() || options->bmpFile.toLocal8Bit().size() > 255) {
            *reason = "--bmp: the file name must have 1 to 255 characters";
            return false;
        }
    }
    if (parser.isSet("png")) options->pngFile = parser.value("png");
    return true;
}
