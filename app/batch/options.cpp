// app/batch/options.cpp: the command line of zyntrel-batch.
#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

#include "app/batch/batch.h"

namespace {

// Which options each command takes; the others are usage errors there.
const QStringList runOptions = {"passes", "min",     "max", "seconds", "log",  "yes",     "skip-long",
                                "json",   "edition", "cpu", "mflops",  "plot", "no-probe"};
// A name here only has effect when Parser() declares an option of the same name: ParseBatchOptions
// looks up each option it finds on the command line in the list of the command, so a new option
// needs both entries.
const QStringList showOptions = {"entry", "mflops", "caches", "probe", "plot", "json"};
const QStringList compareOptions = {"report"};
// Table shares its branch of ParseBatchOptions with fleet. Since "check", "nodes" and "baseline"
// are missing here, a table command that carries one of them is refused before that branch reads
// them.
const QStringList tableOptions = {"csv"};
const QStringList fleetOptions = {"csv", "json", "plot", "check", "nodes", "baseline"};
const QStringList probeOptions = {"cpu", "json", "plot"};
// The commands that paint the graph, and so save it as an image.
const QStringList graphCommands = {"run", "show", "compare"};
// Kept out of the lists above because they go with graphCommands: "show a.txt --png g.png" passes,
// "table a.txt --png g.png" is a usage error.
const QStringList imageOptions = {"bmp", "png"};
// The outputs that may be "-", standard output.
const QStringList streamOptions = {"json", "csv", "plot"};

// "1, 2, 4 ... 1024": the sizes of the ladder in K.
QString LadderText() {
    return QString("%1, %2, %3 ... %4").arg(SizeKOf(0)).arg(SizeKOf(1)).arg(SizeKOf(2)).arg(SizeKOf(largestSizeIndex));
}

// Builds the one parser at the first call and hands out the same object afterwards. It also holds
// the result of the last parse, so the helpers below must read it after ParseBatchOptions has
// called parse().
QCommandLineParser& Parser() {
    static QCommandLineParser parser;
    static bool built = false;
    if (built) return parser;
    built = true;
    // The limits in it: %1K to %2K the ladder, %3 the outliers' and %4 the drops' percent, %5 the
    // sizes of a slower run.
    const char* description =
        "The benchmark without a display.\n"
        "  run                       time FFTs of %1K to %2K points, append the run to the log\n"
        "                            and print the minimum milliseconds of each size\n"
        "  show LOG                  show an entry of a log: print its table, save its graph\n"
        "  compare LOG_A[:N] LOG_B[:M]  ratios B/A of two entries\n"
        "  table LOG...              one row per entry of every log: machine, settings and the\n"
        "                            minimum ms per K of each size, entries without a table noted\n"
        "  fleet LOG...              the entries of many machines grouped by processor and edition,\n"
        "                            each size against its group's median: the entries %3% or more\n"
        "                            slower, beyond their noise, named, worst first; the nodes slower\n"
        "                            at %5 sizes or more in more than half of their runs (a log's node\n"
        "                            is in its name, NODE-RUN.txt); the nodes of each RUN.nodes that\n"
        "                            left no result; then one row per entry with its worst ratio\n"
        "  probe                     measure this processor's caches: the latency of dependent loads\n"
        "                            and the bandwidth of a sequential read over working sets from\n"
        "                            4 KB to twice the largest cache, then each data cache's nominal\n"
        "                            size beside the edge the curve shows (about 2 s, 3 s at most)\n"
        "Entries are numbered by their header lines from 1; without a number, the first\n"
        "entry that has a readable table.\n"
        "run, and show with --caches, follow the table with this machine's caches: each data\n"
        "cache's nominal size, the edge the probe measured and how far this run's plateau of\n"
        "MFLOPS reached in it, then the drops: sizes whose MFLOPS fall %4% or more below the\n"
        "size before, beyond the noise of both and the times' rounding, and not undone by the\n"
        "next size, each with its cause: a cache it leaves, the blocked driver, the other\n"
        "precision holding, or unexplained. Only a cache ends a level's reach. The working set\n"
        "of a size is the bytes its timed transform touches.\n"
        "After its ladder and log entry, run probes the processor it ran on (about 2 s, which\n"
        "roughly doubles a default run's 1.4-1.8 s; --no-probe skips it); show --caches reads\n"
        "the nominal sizes unless --probe probes this machine.\n"
        "An output named - (--json, --csv, --plot) goes to standard output, which then carries\n"
        "nothing else.\n"
        "Exit status: 0 done, 1 no log entry written or shown (probe: no curve measured;\n"
        "fleet: a log or a node list could not be read, or no entry has a readable table),\n"
        "2 usage error, 3 done but an export could not be written: an image, the plot,\n"
        "the JSON document, the report or the CSV,\n"
        "4 fleet --check: a node is an outlier, a group is slower than its baseline, or a\n"
        "node of a node list left no result,\n"
        "130 cancelled (Esc on the terminal, or Ctrl-C).\n"
        "Where several apply: 2, then 1, then 4, then 3.";
    // Each arg() fills every marker of the lowest number still left, wherever it stands in the
    // text, so these calls must follow the numbering and not the reading order: %5 appears before
    // %4 above. In "%3% or more" the second sign is plain text and stays.
    parser.setApplicationDescription(QString(description)
                                         .arg(SizeKOf(0))
                                         .arg(SizeKOf(largestSizeIndex))
                                         .arg(PercentOf(fleetSlowerMinimum))
                                         .arg(PercentOf(dropFallMinimum))
                                         .arg(fleetSlowerSizesMinimum));
    // This feeds the help text alone; Qt checks neither the command nor the number of files.
    // ParseBatchOptions does both.
    parser.addPositionalArgument("command", "run, show, compare, table, fleet or probe, and their files.",
                                 "command [files]");
    // An entry that ends in a value name ("N", "FILE") takes a value, and parse() fails when it is
    // missing; an entry without one is a plain switch, read with isSet.
    parser.addOptions({
        {"passes",
         QString("run: timed passes of each size, %1 to %2 (default %3).")
             .arg(fewestPasses)
             .arg(mostPasses)
             .arg(defaultPasses),
         "N"},
        {"min", QString("run: smallest size in K: %1 (default %2).").arg(LadderText()).arg(defaultMinK), "K"},
        {"max", QString("run: largest size in K: %1 (default %2).").arg(LadderText()).arg(defaultMaxK), "K"},
        {"seconds", QString("run: time limit of one pass in whole seconds, above 0 (default %1).").arg(defaultSeconds),
         "S"},
        {"log", QString("run: results log to append to (default %1).").arg(defaultLogFile), "FILE"},
        {"yes", "run: answer OK when the next sizes are likely to exceed the time limit."},
        {"skip-long", "run: answer Cancel then: skip the remaining sizes of that precision."},
        {"json",
         "run, show, fleet, probe: also write the run, the entry, the fleet report or the probe as a "
         "JSON document (- for standard output).",
         "FILE"},
        {"edition", "run: the version 3 (default) or the version 2 edition.", "N"},
        {"cpu",
         "run: run on processor N only (numbered as the system numbers them); probe: the processor "
         "probed (default: the one the program started on).",
         "N"},
        {"mflops", "run, show: add the MFLOPS of each minimum time, 5 n log2(n) / microseconds."},
        {"no-probe", "run: no capacity probe after the run (about 2 s): the caches are read by their nominal sizes."},
        {"probe",
         "show: as caches, with this machine's caches probed: the entry read against the edges "
         "measured."},
        {"entry", "show: the entry of LOG to show, 1 for the first (default: the first that loads).", "N"},
        {"report", "compare: append the comparison report to Compare2.txt."},
        {"caches",
         "show: read the entry against this machine's caches: the block after the table, "
         "the JSON's caches and levels, the plot's cache lines."},
        {"plot",
         "run, show: plot MFLOPS against the working set, with each data cache's size, "
         "its reach and the drops; fleet: every entry, each group's median and the outliers, "
         "a panel per precision; probe: the latency of dependent loads against the working set, "
         "each level's measured edge a band. FILE ends in .svg or .png, or is - for SVG on stdout.",
         "FILE"},
        {"csv", "table, fleet: also write the rows as CSV (RFC 4180, with a header row; - for standard output).",
         "FILE"},
        {"check",
         "fleet: exit with status 4 when a node is slower than its group in more than half of its runs "
         "(a run of no known node: when it is slower), a group is slower than its baseline, or a node of "
         "a node list left no result."},
        {"nodes",
         "fleet: a node list, one name a line, each node of which must leave a result among the logs; "
         "besides the RUN.nodes found beside the logs of each run. Named RUN.nodes, the nodes of that run.",
         "FILE"},
        {"baseline",
         QString("fleet: the logs of an earlier, known-good round (the words up to the next option): each "
                 "group's medians against its group's there; a group %1% or more slower at %2 sizes or more "
                 "is named.")
             .arg(PercentOf(fleetSlowerMinimum))
             .arg(fleetSlowerSizesMinimum),
         "OLDLOG..."},
        {"bmp", "Save the final graph as a 4-bit BMP image (632 x 434).", "FILE"},
        {"png", "Save the same picture as a PNG image.", "FILE"},
    });
    // With parse() instead of process(), Qt only records that help or version was asked for;
    // ParseBatchOptions has to act on it.
    parser.addHelpOption();
    parser.addVersionOption();
    return parser;
}

// The whole text must be a decimal number that fits an int: "12K" and "99999999999" fail. *value
// is written even then, with 0, so a caller must give up on false instead of going on with the old
// value.
bool ParseInt(const QString& text, int* value) {
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

// True means no error, not that the option was given: when it is absent, *sizeK keeps what the
// caller put there, which is how a default survives. ParseFileName and ParseCpu follow the same
// rule.
bool ParseSize(const QCommandLineParser& parser, const char* name, int* sizeK, QString* reason) {
    if (!parser.isSet(name)) return true;
    QString text = parser.value(name);
    int value = 0;
    // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64 and
    // is refused. The range test comes first because 0 would pass the bit test too.
    bool onLadder = ParseInt(text, &value) && value >= SizeKOf(0) && value <= SizeKOf(largestSizeIndex) &&
                    (value & (value - 1)) == 0;
    if (!onLadder) {
        *reason = QString("--%1 %2: not a size of %3 K").arg(name, text, LadderText());
        return false;
    }
    *sizeK = value;
    return true;
}

// An output's file name; "-", standard output, where the option takes it.
bool ParseFileName(const QCommandLineParser& parser, const char* name, QString* file, QString* reason) {
    if (!parser.isSet(name)) return true;
    *file = parser.value(name);
    // The limit counts bytes of the local 8-bit form over the whole path, folders included: in
    // UTF-8, 130 letters "é" are 260 bytes and too long. An empty name is refused because an empty
    // field means elsewhere that the output was not asked for.
    if (file->isEmpty() || file->toLocal8Bit().size() > 255) {
        *reason = QString("--%1: the file name must have 1 to 255 characters").arg(name);
        return false;
    }
    // "--json -" passes here and "--png -" does not. Whether two outputs both ask for "-" can't be
    // seen from one option; OneOutputToStandardOutput decides that.
    if (*file == standardOutputName && !streamOptions.contains(name)) {
        *reason = QString("--%1 -: an image is written to a file, not to standard output").arg(name);
        return false;
    }
    return true;
}

// Standard output holds one document, so at most one output is "-".
bool OneOutputToStandardOutput(const QCommandLineParser& parser, QString* reason) {
    // Collects the options as the user typed them, so that the message can name each one: "--json
    // - and --plot -: only one output can go to standard output".
    QStringList toStandardOutput;
    for (const QString& name : streamOptions)
        if (parser.isSet(name) && parser.value(name) == standardOutputName) toStandardOutput << "--" + name + " -";
    if (toStandardOutput.size() < 2) return true;
    *reason = toStandardOutput.join(" and ") + ": only one output can go to standard output";
    return false;
}

// "LOG" (the first entry that loads) or "LOG:N" with N a whole number from 1.
bool ParseLogEntry(const QString& text, LogEntryChoice* choice, QString* reason) {
    // The first group is greedy, so the last colon followed by digits to the end splits the text:
    // "a:1:2" is entry 2 of "a:1". Without digits after the colon, or without a name before it,
    // the whole text is the file name. A log really named "x:3" can still be reached, as "x:3:1".
    static const QRegularExpression numbered("^(.+):([0-9]+)$");
    QRegularExpressionMatch match = numbered.match(text);
    choice->file = match.hasMatch() ? match.captured(1) : text;
    bool ok = true;
    // Entry 0 stands for no number given, and LoadCommandLineEntry then takes the first readable
    // entry.
    choice->entry = match.hasMatch() ? match.captured(2).toInt(&ok) : 0;
    // A typed 0 has to be refused here, or "a.txt:0" would quietly mean the first entry that
    // loads. A number too large for an int leaves ok false and is refused as well.
    if (match.hasMatch() && (!ok || choice->entry < 1)) {
        *reason = QString("%1: entries are numbered from 1").arg(text);
        return false;
    }
    return true;
}

// --cpu N: a processor this program may run on.
bool ParseCpu(const QCommandLineParser& parser, BatchOptions* options, QString* reason) {
    if (!parser.isSet("cpu")) return true;
    QString text = parser.value("cpu");
    // The number is parsed straight into options->cpu, so after a failure the field no longer
    // holds its default; the caller must stop on false.
    if (!ParseInt(text, &options->cpu) || options->cpu < 0) {
        *reason = QString("--cpu %1: not a processor number from 0").arg(text);
        return false;
    }
    // Asked only once the number is known to be 0 or more. The message lists the processors that
    // could be named instead.
    if (!PlatformProcessorAvailable(options->cpu)) {
        char available[256];
        PlatformAvailableProcessors(available, sizeof available);
        *reason = QString("--cpu %1: processor %1 is not available (available: %2)").arg(text, available);
        return false;
    }
    return true;
}

// Reads what belongs to run alone; the image, plot and JSON names were taken before by
// ParseBatchOptions. The checks stop at the first failure, so *reason tells of one error, and
// options may by then be partly filled.
bool ParseRunOptions(const QCommandLineParser& parser, BatchOptions* options, QString* reason) {
    if (parser.isSet("passes")) {
        QString text = parser.value("passes");
        if (!ParseInt(text, &options->passes) || options->passes < fewestPasses || options->passes > mostPasses) {
            // One pass over the place markers: the text may hold "%2" of its own.
            *reason = QString("--passes %1: not a whole number from %2 to %3")
                          .arg(text, QString::number(fewestPasses), QString::number(mostPasses));
            return false;
        }
    }
    if (!ParseSize(parser, "min", &options->minK, reason) || !ParseSize(parser, "max", &options->maxK, reason))
        return false;
    // Compared after both were read, since either may be a default: --min alone is held against
    // the default largest size, and --max alone against the default smallest. Equal values are
    // allowed and give a run of a single size.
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
    if (!ParseFileName(parser, "log", &options->logFile, reason)) return false;
    // Both options set the one field longAnswer, so the second assignment below would silently win
    // if both were let through. With neither, the field keeps its initial value.
    if (parser.isSet("yes") && parser.isSet("skip-long")) {
        *reason = "--yes and --skip-long exclude each other";
        return false;
    }
    if (parser.isSet("yes")) options->longAnswer = LongAnswer::ok;
    if (parser.isSet("skip-long")) options->longAnswer = LongAnswer::cancel;
    if (parser.isSet("edition")) {
        QString text = parser.value("edition");
        // Compared as text, so "03" is refused although it is a number, and the toInt below can't
        // fail.
        if (text != "2" && text != "3") {
            *reason = QString("--edition %1: the edition is 2 or 3").arg(text);
            return false;
        }
        options->edition = text.toInt();
    }
    if (!ParseCpu(parser, options, reason)) return false;
    options->mflops = parser.isSet("mflops");
    // The sense is turned round: run probes unless told not to, while show probes only when
    // --probe is given.
    options->probe = !parser.isSet("no-probe");
    return true;
}

// "--baseline A B C" as the parser takes it, "--baseline A --baseline B
// --baseline C": the logs of a shell's pattern stay the baseline's up to
// the next option, instead of the ones after the first joining the logs of
// the round. False when --baseline is followed by no log.
bool SpreadBaselineLogs(const QStringList& arguments, QStringList* spread, QString* reason) {
    spread->clear();
    for (qsizetype k = 0; k < arguments.size(); k++) {
        // After "--" nothing is an option any more. The rest is copied with the "--" itself, so
        // that the parser also takes those words as files, even one spelled "--baseline".
        if (arguments[k] == "--") {
            *spread << arguments.mid(k);
            return true;
        }
        // Word 0 is the program's name, which parse() skips. The form "--baseline=old.txt" doesn't
        // match here and passes unchanged; it takes that one log, and the words after it stay logs
        // of the round.
        if (k == 0 || arguments[k] != "--baseline") {
            *spread << arguments[k];
            continue;
        }
        // The inner loop moves k onto each word it takes, and the outer k++ then steps past the
        // last. From "fleet n --baseline a b --csv c" comes "fleet n --baseline a --baseline b
        // --csv c". In "fleet --baseline a n", n is taken as a baseline too, so the logs of the
        // round go before --baseline, after another option or after "--".
        qsizetype logs = 0;
        for (; k + 1 < arguments.size() && !arguments[k + 1].startsWith('-'); k++, logs++)
            *spread << "--baseline" << arguments[k + 1];
        // Without this test a bare --baseline would vanish from the list, as nothing was copied
        // for it, and fleet would run without a comparison.
        if (logs == 0) {
            *reason = "--baseline takes one log file or more";
            return false;
        }
    }
    return true;
}

}  // namespace

// Looks at the same three outputs that streamOptions names; an option added there needs its field
// here. It reads the parsed options, so it tells nothing before ParseBatchOptions has filled them.
bool OutputsToStandardOutput(const BatchOptions& options) {
    for (const QString* output : {&options.jsonFile, &options.csvFile, &options.plotFile})
        if (*output == standardOutputName) return true;
    return false;
}

// Returns false with *reason set for a usage error; true with *exitNow set when the help was
// printed and no command is to run; otherwise true with *options ready. Fields of absent options
// are mostly left alone, so the caller passes in a BatchOptions that holds the defaults. The
// checks go from the general to the particular: command, number of files, options that apply, then
// their values.
bool ParseBatchOptions(const QStringList& given, BatchOptions* options, QString* reason, bool* exitNow) {
    QCommandLineParser& parser = Parser();
    *exitNow = false;
    QStringList arguments;
    if (!SpreadBaselineLogs(given, &arguments, reason)) return false;
    // parse() reports an unknown option or a missing value by returning false, where process()
    // would print and end the program itself; so main can word the error and choose the exit
    // status.
    if (!parser.parse(arguments)) {
        *reason = parser.errorText();
        return false;
    }
    // Comes before the command is looked for, so that --help works alone. The text goes to stdout,
    // which main finishes through FinishStandardOutput.
    if (parser.isSet("help")) {
        fputs(qPrintable(parser.helpText()), stdout);
        *exitNow = true;
        return true;
    }
    if (parser.isSet("version")) parser.showVersion();  // prints and exits with status 0

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        *reason = "no command given";
        return false;
    }
    // The first word that is no option is the command, even with options before it; what remains
    // in positional is its files.
    options->command = positional.takeFirst();
    const struct {
        const char* command;
        int files;
        const QStringList& options;
    } commands[] = {{"run", 0, runOptions},         {"show", 1, showOptions},
                    {"compare", 2, compareOptions}, {"table", -1, tableOptions},
                    {"fleet", -1, fleetOptions},    {"probe", 0, probeOptions}};  // -1: one file or more
    const auto* command = std::find_if(std::begin(commands), std::end(commands),
                                       [&](const auto& c) { return options->command == c.command; });
    if (command == std::end(commands)) {
        *reason = QString("unknown command: %1").arg(options->command);
        return false;
    }
    // A count of -1 needs a test of its own, because the exact comparison below could never hold
    // for it.
    if (command->files < 0 && positional.isEmpty()) {
        *reason = QString("%1 takes one log file or more").arg(options->command);
        return false;
    }
    if (command->files >= 0 && positional.size() != command->files) {
        *reason = command->files == 0 ? QString("%1 takes no file").arg(options->command)
                                      : QString("%1 takes %2 log file%3")
                                            .arg(options->command)
                                            .arg(command->files)
                                            .arg(command->files > 1 ? "s" : "");
        return false;
    }
    // Names only the options really given. An option of another command is refused instead of
    // ignored, and the code below can therefore read fields without asking whether they suit the
    // command.
    for (const QString& name : parser.optionNames()) {
        bool image = imageOptions.contains(name) && graphCommands.contains(options->command);
        if (!command->options.contains(name) && !image) {
            *reason = QString("--%1 does not apply to %2").arg(name, options->command);
            return false;
        }
    }
    if (!ParseFileName(parser, "bmp", &options->bmpFile, reason) ||
        !ParseFileName(parser, "png", &options->pngFile, reason) ||
        !ParseFileName(parser, "plot", &options->plotFile, reason) ||
        !ParseFileName(parser, "json", &options->jsonFile, reason) ||
        !ParseFileName(parser, "csv", &options->csvFile, reason) || !OneOutputToStandardOutput(parser, reason))
        return false;
    if (!options->plotFile.isEmpty() && !PlotFormatKnown(options->plotFile)) {
        *reason = QString("--plot %1: the name must end in .svg or .png, or be -").arg(options->plotFile);
        return false;
    }
    if (options->command == "table" || options->command == "fleet") {
        options->inputLogs = positional;
        options->check = parser.isSet("check");
        options->nodeFiles = parser.values("nodes");
        options->baselineLogs = parser.values("baseline");
        // These are inputs and may be given many times, so ParseFileName isn't used on them. An
        // empty word after --baseline gets this far because SpreadBaselineLogs stops only at words
        // that begin with "-".
        for (const QString& file : options->nodeFiles + options->baselineLogs)
            if (file.isEmpty()) {
                *reason = QString("--%1: the file name must have 1 character or more")
                              .arg(options->nodeFiles.contains(file) ? "nodes" : "baseline");
                return false;
            }
        return true;
    }

    if (options->command == "run") return ParseRunOptions(parser, options, reason);
    if (options->command == "probe") return ParseCpu(parser, options, reason);
    if (options->command == "show") {
        // The name is taken whole, unlike in compare: "show a.txt:2" opens a file called
        // "a.txt:2", and the entry comes from --entry.
        options->logA.file = positional[0];
        options->mflops = parser.isSet("mflops");
        options->probe = parser.isSet("probe");
        // Probing is of use only for reading the entry against the caches, so --probe turns on
        // --caches as well.
        options->caches = parser.isSet("caches") || options->probe;
        if (parser.isSet("entry") &&
            (!ParseInt(parser.value("entry"), &options->logA.entry) || options->logA.entry < 1)) {
            *reason = QString("--entry %1: entries are numbered from 1").arg(parser.value("entry"));
            return false;
        }
        return true;
    }
    // Only compare arrives here, and the count check above has made sure of exactly two files, so
    // both indexes exist. A fault in log A is reported before log B is looked at.
    options->report = parser.isSet("report");
    return ParseLogEntry(positional[0], &options->logA, reason) && ParseLogEntry(positional[1], &options->logB, reason);
}
