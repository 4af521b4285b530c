// app/batch/batch.h: zyntrel-batch, the benchmark without a display.
//
// Contents, by the file that defines them:
//   main.cpp         the entry: options, then one command
//   options.cpp      ParseBatchOptions: the command line, usage errors
//   session.cpp      RunSession: start-up and loop with one command (run); images
//   run_command.cpp  RunCommand: zyntrel-batch run
//   log_commands.cpp ShowCommand, CompareCommand
//   table_command.cpp TableCommand: zyntrel-batch table, one row per logged run
//   fleet_command.cpp FleetCommand: zyntrel-batch fleet, the entries of many machines against their peers
//   probe_command.cpp ProbeCommand, MeasureProbe, ProbeForRecord, PrintProbeTable, PrintProbeBlock,
//                    ProbeEdgeText, ProbePagesText, ProbeInterval, ProbeJson: zyntrel-batch probe, one
//                    processor's capacity probe, and the probe after a run or for an entry shown
//   log_entries.cpp  LogRead, ReadEveryEntry, EntryGaps, EntryNote: every entry of many logs, each
//                    file once, damaged ones noted
//   fleet_nodes.cpp  NodeOfLogName, AccountForNodes: a log's node by its name, every node of a node
//                    list accounted for
//   fleet_verdicts.cpp JudgeRunsAndNodes, PrintNodeVerdicts, BaselineLine: the slower runs, the nodes,
//                    the groups against a baseline, as lines and JSON
//   columns.cpp      PrintColumns: rows of texts as columns on stdout
//   csv.cpp          CsvRecord, CsvText, WriteCsvFile: RFC 4180 records
//   control_characters.cpp VisibleText, JsonBytes: log text as a terminal and JSON may show it
//   output_stream.cpp OutputStream: an output written piece by piece, never held whole
//   kept_texts.cpp   KeptTexts, KeepText: texts that many entries share, kept once
//   json_stream.cpp  WriteJsonInPieces: a long JSON document written as it is made
//   cache_report.cpp ReportedProcessor, PrintCacheBlock, AddCacheFigures, SayIfDisturbed:
//                    the analysis of the caches on stdout, in JSON and on stderr
//   plot_files.cpp   PlotFormatKnown, PlotFormatOf, WritePlot: the plots of plots/ in the files named
//   questions.cpp    AnswerMessageBoxes: the program's message boxes on stderr and the terminal
//   terminal.cpp     the terminal's key mode across a run, stops and ending signals; Esc presses
//   interrupts.cpp   Ctrl-C: the run ended, or after the log entry only the exports
//   esc_keys.cpp     EscKeyReader: a lone Esc among the bytes of other keys
//   progress.cpp     the progress display on stderr
//   reports.cpp      the minimum table on stdout, the JSON document, WriteWhole; the ratio table
//   result_exports.cpp ExportResultSet: the outputs of a run's or an entry's record, in order
//   output_paths.cpp OutputsNameNoInput: no output overwrites an input or another output, no
//                    baseline is a log of its round
//   log_input.cpp    StartLogCommand, ReadCommandLineLog, LoadCommandLineEntry: a log of the command line
//                    read, the entry it names found, a failure or a partial entry said
//   standard_output.cpp stdout checked to its close, "-" as an output, a reader that has gone
//   file_messages.cpp SayFileFailure, FileReasonAfter: a failed file named, with the system's reason
//   argument_names.cpp CommandLineArguments, IsNotText, ArgumentText, ArgumentsAreText: names that are
//                    not text refused, or as logs of fleet named unreadable
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "analysis/analysis.h"
#include "results/results.h"

class QJsonArray;
class QJsonValue;

// Exit statuses.
inline constexpr int exitDone = 0;
inline constexpr int exitNotLogged = 1;
inline constexpr int exitUsage = 2;
inline constexpr int exitExportFailed = 3;  // the entry was written, an export was not
inline constexpr int exitCheckFailed = 4;   // fleet --check: an outlier, a slower group or a node without a result
inline constexpr int exitCancelled = 130;

// Answer to the time-limit question when no one is asked.
enum class LongAnswer { ask, ok, cancel };

// A log file and the number of one of its entries: the number of its header
// line, 1 for the first, abandoned headers counted as the desktop's Load
// counts them. 0 asks for the first entry that loads.
struct LogEntryChoice {
    QString file;
    int entry = 0;
};

// What run does unless its options say otherwise: the desktop's start-up
// values over the whole ladder.
inline constexpr int defaultPasses = startPasses;
inline constexpr int defaultMinK = SizeKOf(0);
inline constexpr int defaultMaxK = SizeKOf(largestSizeIndex);
inline constexpr int defaultSeconds = startMaxSeconds;
inline constexpr const char* defaultLogFile = startLogFileName;

struct BatchOptions {
    QString command;  // "run", "show", "compare", "table", "fleet" or "probe"
    int edition = 3;  // 3, or 2: the version 2 edition's kernels, arithmetic and texts
    int passes = defaultPasses;
    int minK = defaultMinK;
    int maxK = defaultMaxK;
    int seconds = defaultSeconds;
    QString logFile = defaultLogFile;
    LongAnswer longAnswer = LongAnswer::ask;
    QString jsonFile;  // run, show, fleet: the JSON document; empty for none
    QString bmpFile;   // empty: no image
    QString pngFile;
    LogEntryChoice logA;       // show: the entry shown; compare: set A
    LogEntryChoice logB;       // compare: set B
    bool report = false;       // compare: append the report to Compare2.txt
    bool mflops = false;       // run, show: the MFLOPS columns in the stdout table
    int cpu = -1;              // run: the processor the run is pinned to; -1 not pinned; probe: the one probed
    QString plotFile;          // run, show, fleet, probe: the plot, PNG by the name's ending, else SVG
    bool caches = false;       // show: this machine's caches in the block after the table, the JSON and the plot
    bool probe = true;         // run: probe the run's processor after it (--no-probe: not); show: probe this
                               // machine (--probe, which implies --caches)
    QStringList inputLogs;     // table, fleet: the logs, in order
    QString csvFile;           // table, fleet: the rows also as CSV
    bool check = false;        // fleet: exit with exitCheckFailed when the fleet fails its check
    QStringList nodeFiles;     // fleet: node lists given (--nodes), besides those found beside the logs
    QStringList baselineLogs;  // fleet: the logs of an earlier round (--baseline)
};

// ---- options.cpp ----------------------------------------------------------

// The output name that stands for standard output (--json, --csv, --plot).
inline constexpr char standardOutputName[] = "-";

// Parses arguments (argv[0] first). On a usage error returns false with a
// one-line reason; --help and --version print and set `exitNow`.
bool ParseBatchOptions(const QStringList& arguments, BatchOptions* options, QString* reason, bool* exitNow);
// True when an output of the options goes to standard output, which then
// carries that output alone: no table, no cache block.
bool OutputsToStandardOutput(const BatchOptions& options);

// ---- session.cpp ----------------------------------------------------------

// Runs the program's start-up and loop with `command` carried out as the
// main window's first message, every paint at once on the window; false
// when start-up failed before it.
bool RunSession(void (*command)());
// Paints the graph on the main window's surface at once.
void PaintWindow();
// Saves the final graph as the options ask (--bmp, --png), painted on the
// window from the shared records first, and the plot of `record` (--plot);
// false when a file could not be written.
bool SaveImages(const BatchOptions& options, const ResultRecord* record = nullptr);
// The exit status once the command's main work is done: exitDone, or
// exitExportFailed when an image, the JSON document or the report failed.
inline int ExportStatus(bool exported) { return exported ? exitDone : exitExportFailed; }

// ---- the commands: exit statuses ----------------------------------------

int RunCommand(const BatchOptions& options);
int ShowCommand(const BatchOptions& options);
int CompareCommand(const BatchOptions& options);
int TableCommand(const BatchOptions& options);
int FleetCommand(const BatchOptions& options);
int ProbeCommand(const BatchOptions& options);

// ---- probe_command.cpp ----------------------------------------------------

// A probe of one processor and what the analysis finds in it.
struct ProbeReport {
    ProbeSettings settings;
    ProbeCurve curve;
    ProbeFindings findings;
};
// Probes processor `cpu` (DefaultProbeSettings; Ctrl-C stops it between
// points) and finds its levels against the caches it reports; false, with
// curve.failure set, when there is no curve.
bool MeasureProbe(int cpu, ProbeReport* report);
// The curve: working set, ns per load, GB/s.
void PrintProbeTable(const ProbeReport& report);
// How it was measured, then each data level's nominal size beside the edge
// it measured, its plateau's latency and bandwidth, and the steps no
// reported cache explains.
void PrintProbeBlock(const ProbeReport& report);
// The probe of a run's or an entry's record: processor `cpu` probed, with
// its progress on stderr (a failure said there too); the curve, or why
// there is none (interrupted before or during it, a failure), in *absent.
RecordProbe ProbeForRecord(int cpu, ProbeReport* report, QByteArray* absent);
// "45-49 KB", "939 KB-1 MB": an edge measured.
QString ProbeEdgeText(const int64_t edge[2]);
// "2 MB pages", or small ones and why.
QString ProbePagesText(const ProbeCurve& curve);
// [low, high] of an edge.
QJsonArray ProbeInterval(const int64_t edge[2]);
// "cpu", "pageBytes", "points" and "levels".
QJsonObject ProbeJson(const ProbeCurve& curve, const ProbeFindings& findings);

// ---- log_entries.cpp ------------------------------------------------------

// Called with each entry read, as its record (without caches): its log as
// the command line names it, and the number of header lines in that log.
using EntryTaker = void (*)(const QString& file, const ResultRecord& record, int32_t headers);
// What came of one log of the command line.
struct LogRead {
    QString file;                     // as the command line names it
    bool opened = false;              // read whole
    int sameAs = -1;                  // an earlier log of the same file, read in its place; -1 for none
    PlatformFileIdentity identity{};  // its device and inode; both 0 where the name reaches no file
    int32_t headers = 0;
    int32_t readable = 0;  // entries with a readable table
};
// Reads every entry of every log in turn, as the desktop's Load pages
// through a log; each log from start-up's settings, whatever came before,
// and each file once, however many names reach it (the same device and
// inode): a later name is said on stderr ("b.txt: the same file as a.txt,
// read once") and read no more. Each log that cannot be opened, or holds
// no entry, is named on stderr; false when one could not be opened.
// `reads`, where given, gets one item per log of `files`.
bool ReadEveryEntry(const QStringList& files, EntryTaker take, QList<LogRead>* reads = nullptr);
// The sizes of a readable entry's range that have no time: bit
// precision * sizeCountMax + size index.
uint32_t EntryGaps(const ResultRecord& record);
// What is wrong with an entry: "no readable table", or the sizes of its
// range without a time ("no time for DP 16K") from its EntryGaps; empty for
// a whole entry.
QString EntryNote(int32_t readable, uint32_t gaps);

// ---- fleet_nodes.cpp --------------------------------------------------------

// The node and the run a log's name gives, NODE-RUN.txt as
// zyntrel-fleet.sbatch names a node's log: RUN is JOB, JOB_TASK or either
// with .rN, the Nth restart of a requeued job. Read from the right, for a
// node's name may hold "-". All empty for a name of another form.
struct LogNodeName {
    QString node;
    QString run;  // "4711", "4711_3", "4711.r1"
    QString job;  // the run less its restart: "4711", "4711_3"
    int restart = 0;
};
LogNodeName NodeOfLogName(const QString& file);
// The node and run of each log read: those of a later name of the same file
// where the first gives none (latest.txt, a link to node1-4711.txt, read
// under the name that came first).
QList<LogNodeName> NodesOfLogs(const QList<LogRead>& reads);

// A node of a node list, and what came of it.
struct ListedNode {
    QString node;
    QString noResult;  // why it left no readable entry ("no log"); empty when it left one
    QString laterLog;  // where it left none: a later attempt's log of the same job that has one, which counts
};
struct NodeList {
    QString file;  // as found beside the logs or given
    QString run;   // the run its name gives (4711.nodes: "4711"); empty for a list of the whole fleet
    QList<ListedNode> nodes;
};
// Reads the node lists, each file once: those of --nodes, then for each
// run among the logs' names its RUN.nodes beside its logs, where there is
// one. A node of a run's list has its result in NODE-RUN.txt beside the
// list, that of another list in any log of its name. False after a list
// that could not be read was named on stderr.
bool AccountForNodes(const QList<LogRead>& reads, const QStringList& nodeFiles, QList<NodeList>* lists);
// The nodes of the lists without a result, less those a later attempt has.
int CountNodesWithoutResult(const QList<NodeList>& lists);
// "out/4711.nodes: 4 nodes, 3 with a result", then "  node4: no result (no log)".
void PrintNodeLists(const QList<NodeList>& lists);
QJsonArray NodeListsJson(const QList<NodeList>& lists);

// ---- fleet_verdicts.cpp -----------------------------------------------------

// A fleet's runs, and its entries put under their nodes and judged. A fleet
// may hold hundreds of thousands of entries, each of no known node: a node
// keeps the name it has, and one of no name is told by its entry.
struct FleetVerdicts {
    std::vector<FleetRunVerdict> runs;  // per entry
    std::vector<int32_t> nodeOfEntry;   // per entry, into nodes
    std::vector<FleetNodeVerdict> nodes;
    std::vector<int32_t> nodeEntry;  // each node's first entry
    QStringList nodeNames;           // each node's name; empty for an entry of no known node
};
// An entry's texts, as the caller keeps them: its node (empty where not
// known), its name in the report (LOG or LOG:N), its log, its number there.
using EntryText = QString (*)(int32_t entry);
using EntryFile = const QString& (*)(int32_t entry);
using EntryNumber = int32_t (*)(int32_t entry);
void JudgeRunsAndNodes(const FleetReport& report, EntryFile nodeOf, FleetVerdicts* verdicts);
int CountOutlierNodes(const FleetVerdicts& verdicts);
// A blank line, then one line per node that was slower at a size, the
// outliers first: "node3: slower in 2 of 2 runs (worst DP 256K 3.12x)"; a
// run of no known node is named by its entry.
void PrintNodeVerdicts(const FleetReport& report, const FleetVerdicts& verdicts, EntryText nameOf);
// Node `node` in the JSON document.
QJsonObject NodeVerdictJson(const FleetReport& report, const FleetVerdicts& verdicts, int32_t node, EntryFile fileOf,
                            EntryNumber numberOf);
int CountSlowerGroups(const std::vector<FleetBaselineFinding>& findings);
// The line under a group's: "  against the baseline's 12 entries: slower at 3 sizes (worst DP 256K 1.25x)".
QString BaselineLine(const FleetGroup& group, const FleetBaselineFinding& finding, const FleetReport& baseline);
QJsonValue BaselineJson(const FleetGroup& group, const FleetBaselineFinding& finding, const FleetReport& baseline);
// A figure to `decimals` decimals, as the fleet's JSON gives ratios.
QJsonValue RoundedJson(double value, int decimals);

// ---- columns.cpp ----------------------------------------------------------

// `count` lines of fields as columns as wide as their widest cell: the
// fields of `textColumns` to the left, the others (numbers) to the right.
// `line(k)` makes line k twice, to measure and to print, so that no more
// than one line is held at a time.
using LineMaker = std::function<QStringList(qsizetype line)>;
void PrintColumns(qsizetype count, const LineMaker& line, const QList<qsizetype>& textColumns);

// ---- csv.cpp --------------------------------------------------------------

// One record: fields joined by commas, quoted (quotes doubled) when they hold
// a comma, a quote or a control character (a line end among them), which is
// kept; ended by CR LF.
QByteArray CsvRecord(const QStringList& fields);
// A free text as a spreadsheet should show it: one that would start a
// formula gets a leading apostrophe.
QString CsvText(const QString& text);
// `count` records, `record(k)` each, as the whole of `path`, written as
// they are made; false after "PATH: Cannot write CSV file (reason)" on
// stderr.
bool WriteCsvFile(const QString& path, qsizetype count, const LineMaker& record);

// ---- control_characters.cpp -----------------------------------------------

// core's VisibleText over Qt's texts: each control character as \xNN (ESC
// is "\x1b"), the rest as it stands: every text of a log printed on stdout or
// stderr goes through it.
QByteArray VisibleText(const QByteArray& bytes);
QString VisibleText(const QString& text);
// A JSON document's bytes, every control character of its texts escaped
// ("\u001b", DEL "\u007f").
QByteArray JsonBytes(const QJsonObject& document);

// ---- output_stream.cpp -----------------------------------------------------

// An output written piece by piece as it is made, so that a long report is
// never held whole: a file through the platform's replacement (renamed into
// place once every piece arrived: a failure leaves what was there), a
// device or a pipe directly, "-" standard output. Pieces gather to about a
// megabyte before each write.
struct OutputStream {
    bool toStandardOutput = false;
    PlatformReplacement* file = nullptr;
    QByteArray pending;
    bool written = true;  // false once anything failed: the rest is not written
};
void OpenOutputStream(OutputStream* stream, const QString& path);
// False once the stream has failed: the caller may stop making pieces.
bool PutOutput(OutputStream* stream, const QByteArray& bytes);
// Writes what is pending and ends the output; false when not every byte
// could be written (the caller says so).
bool CloseOutputStream(OutputStream* stream);

// ---- kept_texts.cpp ---------------------------------------------------------

// Texts that many entries of a fleet share (a processor line, a system
// line), each kept once, at a place that never moves while the set lives.
struct KeptTexts {
    std::unordered_set<std::string> texts;
};
const char* KeepText(KeptTexts* kept, const char* text);

// ---- json_stream.cpp --------------------------------------------------------

// A top-level array of a document written in pieces: `count` objects, the
// k-th made by `element(k)` when it is written.
struct JsonArrayPiece {
    const char* key;
    qsizetype count;
    std::function<QJsonObject(qsizetype)> element;
};
// `document` with the arrays `pieces` name in it (empty there), written to
// `stream` byte for byte as JsonBytes would write the whole, one element
// at a time. False when the stream failed.
bool WriteJsonInPieces(OutputStream* stream, const QJsonObject& document, const QList<JsonArrayPiece>& pieces);

// ---- cache_report.cpp -------------------------------------------------------

// The processor whose caches are reported: the one set (--cpu), else the
// one the program started on.
int ReportedProcessor();
void SetReportedProcessor(int cpu);

// The block after the table: the caches, the probe the levels were read
// against or that they hold by their nominal sizes, each data cache's
// nominal size, measured edge and this run's reach in it, then the drops
// with their causes, or why none was judged; for a logged entry, which of
// its sizes the log's digits leave coarse.
void PrintCacheBlock(const ResultRecord& record);
// "caches" (each data or unified one with its "edgeBytes"), "cachesOf",
// "cacheProcessor", "steps" (each with its "cause"), "stepsUnjudged",
// "probe" and "noise", and per size row of "sp" and "dp" "spread",
// "workingSetBytes" and "level"; the noise's figures are null where none
// were read (a logged entry).
void AddCacheFigures(QJsonObject* document, const ResultRecord& record);
// One line on stderr when the run's noise makes its figures doubtful, with
// every reason.
void SayIfDisturbed(const ResultRecord& record);

// ---- plot_files.cpp -----------------------------------------------------------

// A name the plot can be written to: one that ends in .svg or .png, or "-"
// (standard output, SVG).
bool PlotFormatKnown(const QString& path);
// PNG when the name ends in .png, else SVG.
PictureFormat PlotFormatOf(const QString& path);
// Ends `picture` (MflopsPlot, FleetPlot; null for none) and writes its
// bytes as the whole of `path`; false after "PATH: Cannot write plot file
// (reason)" on stderr.
bool WritePlot(const QString& path, Picture* picture);

// ---- questions.cpp --------------------------------------------------------

// Answers the program's message boxes: warnings go to stderr as
// "caption: text (reason)"; the time-limit question is asked on the
// terminal, after the progress line of its pass, or answered by
// `longAnswer` with one line saying so.
void AnswerMessageBoxes(LongAnswer longAnswer);

// ---- terminal.cpp ---------------------------------------------------------

// Puts the terminal (when stdin is one) into a mode where keys are read
// without Enter and not echoed; a lone Esc among them is an Esc press. The
// mode it was given in comes back at a stop (Ctrl-Z) and at every signal
// that ends the program; the key mode again on every continuation (fg).
void InstallTerminal();
void RestoreTerminal();
// A question reads a line in the mode the terminal was given in (`asking`),
// then the key mode is back.
void SetQuestionMode(bool asking);
// The mode the terminal was given in, when the program changed it; safe in
// a signal handler.
void PutTerminalBack();

// ---- interrupts.cpp -------------------------------------------------------

// Catches Ctrl-C from the first moment: the first one sets a flag of its
// own, which a run reads at the end of every step (earlier Esc presses are
// still consumed by start-up); a second one ends the program at once.
void InstallInterruptHandler();
// True once Ctrl-C was pressed.
bool Interrupted();
// For commands with nothing to finish (show, compare): ends the program now
// when Ctrl-C came already, and from here on at the first one.
void EndAtInterrupt();
// Appends the run's log entry with Ctrl-C held back until it is written or
// has failed; from then on Ctrl-C ends only the exports not yet begun.
// Returns what `writeEntry` returns.
int WriteEntryHoldingInterrupts(int (*writeEntry)());
// Whether the export to `file` is to be written now: not when none was asked
// (empty), nor once Ctrl-C came after a complete run, which loses it: one
// line on stderr names it, and *exported turns false.
bool ExportWanted(const QString& file, bool* exported);

// ---- esc_keys.cpp ---------------------------------------------------------

// Tells a lone Esc from the escape sequences of arrow and function keys and
// from Alt with a key, over bytes that may arrive in pieces.
struct EscKeyReader {
    int state = 0;  // 0 between keys, 1 after ESC, 2 inside ESC [ ..., 3 after ESC O
};
// Takes the next bytes; returns how many lone Esc presses they complete.
int EscKeysFeed(EscKeyReader* reader, const unsigned char* bytes, size_t count);
// True when the bytes so far end in an ESC that may still begin a sequence.
bool EscKeysPending(const EscKeyReader* reader);
// No more bytes came in time: a pending ESC was pressed alone (returns 1).
int EscKeysTimeOut(EscKeyReader* reader);

// ---- progress.cpp ---------------------------------------------------------

// Called once the run has started, before its first step.
void BeginProgress();
// Called after every step of a run; `cancelled` when that step ended the run
// without a log entry.
void ShowProgress(bool cancelled);
// The line of the step under way, before a question that it raised; the
// step's own call of ShowProgress then adds nothing.
void ShowProgressBeforeQuestion();
// The precision and size of the step under way, as "SP 256K".
QString StepUnderWay();
// Ends the progress line before other output.
void EndProgress();
// The probe of processor `cpu` begins (`curve` null) or has ended: a line
// on a terminal that its end completes, else one line at the end.
void ShowProbeProgress(int cpu, const ProbeCurve* curve);

// ---- reports.cpp ----------------------------------------------------------

// A heading, then one line per size of the record's range: the size in K,
// the SP and DP minimum milliseconds as cell texts ("-" for none), and with
// `mflops` the two MFLOPS figures.
void PrintMinimumTable(const ResultRecord& record, bool mflops);
// The ratio table of a comparison: a heading, then the sizes that either set
// measured.
void PrintRatioTable(const CompareSet& set);
// Writes `bytes` as the whole of `path`: a regular file by a rename once all
// arrived (a failure leaves what was there), a device or pipe directly, "-"
// to standard output; false when not every byte could be written.
bool WriteWhole(const QString& path, const QByteArray& bytes);
// The record as one JSON document, written to `path`; false when the file
// cannot be written.
bool WriteJsonReport(const QString& path, const ResultRecord& record);

// ---- result_exports.cpp ---------------------------------------------------

// The outputs of a run or of an entry shown, in order: the table and, with
// `cacheBlock`, the cache block on stdout (unless stdout carries an output),
// the JSON document, the images and the plot. False when an export failed,
// or was not written: a run cancelled before its entry writes none and says
// so for each ("FILE: Not written (run cancelled)").
bool ExportResultSet(const BatchOptions& options, const ResultRecord& record, bool cacheBlock);

// ---- output_paths.cpp -----------------------------------------------------

// False, with a reason naming both files, when an output of the command line
// (the run's log, --json, --bmp, --png, --plot, --csv, the --report file) is the same file
// as an input (a log, a --nodes list, a --baseline log) or as another
// output: the same device and inode, or, where the files do not exist yet,
// the same name in the same folder once links are followed (a dangling
// link names its target). "-" is no file. Also when a --baseline log is a
// log of the round.
bool OutputsNameNoInput(const BatchOptions& options, QString* reason);

// ---- log_input.cpp --------------------------------------------------------

// Before show, compare, table and fleet: Ctrl-C ends the program at once,
// message boxes are said on stderr, and the records have the ladder and
// the scales of start-up; nothing prepares a run.
void StartLogCommand();
// Reads a log of the command line whole; false after the one line "FILE:
// Cannot open graph log file (reason)" on stderr: the system's reason, or
// that the log is beyond logBytesLimit or its name not UTF-8.
bool ReadCommandLineLog(const QString& file, PlatformFileBytes* log);
// Finds the entry `choice` names as Load pages to it and leaves the last
// entry met in *entry and in the records; false after one line on stderr
// that names the file and the entry when it could not be read or is not
// the entry asked for. An entry the log's end cut short is said too.
bool LoadCommandLineEntry(const LogEntryChoice& choice, LogEntry* entry);

// ---- standard_output.cpp --------------------------------------------------

// Flushes what was printed; false when stdout failed (now or before).
bool FlushStandardOutput();
// Writes bytes to stdout at once; false when not all of them could be
// written (the caller says so).
bool WriteStandardOutput(const QByteArray& bytes);
// The errno value of stdout's first failed write; 0 while none failed.
// EPIPE: the reader has gone, and nothing more is said about stdout.
int StandardOutputError();
// Flushes and closes stdout; when that fails, says so on stderr (unless the
// reader had gone) and turns exitDone into exitExportFailed (a run, whose
// entry was logged) or exitNotLogged. Other statuses stay.
int FinishStandardOutput(int status, bool logsEntries);

// ---- file_messages.cpp ----------------------------------------------------

// One line on stderr: "PATH: TEXT (reason)", the reason `why` or else the
// platform's for the file function that failed last (nothing in brackets
// when none is known). For "-" the reason is stdout's, and a reader that has
// gone is not told about.
void SayFileFailure(const QString& path, const char* text, const char* why = nullptr);
// " (reason)" after the text of a message box that says a file could not be
// opened, read or written; empty for other texts.
QByteArray FileReasonAfter(const char* text);

// ---- argument_names.cpp ---------------------------------------------------

// The arguments as text; one that is not UTF-8 carries a mark after its
// text (with U+FFFD for its bytes) that no argument can hold.
QStringList CommandLineArguments(int argc, char** argv);
// Whether an argument, or a name taken from one, was not UTF-8.
bool IsNotText(const QString& argument);
// The argument as it may be shown: without its mark.
QString ArgumentText(const QString& argument);
// False, with a reason, when an argument that is not UTF-8 is anything but
// a log of fleet (such a log is named unreadable when read): as a
// file name it would name another file. `parsed`: the options were parsed
// from `arguments`; when not, every such argument is refused.
bool ArgumentsAreText(const QStringList& arguments, const BatchOptions& options, bool parsed, QString* reason);
