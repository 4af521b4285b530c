// app/batch/batch.h: zyntrel-batch, the benchmark without a display.
//
// Contents, by the file that defines them:
//   main.cpp         the entry: options, then one command
//   options.cpp      ParseBatchOptions: the command line, usage errors
//   session.cpp      RunSession: start-up and loop with one command; images
//   run_command.cpp  RunCommand: zyntrel-batch run
//   log_commands.cpp ShowCommand, CompareCommand
//   terminal.cpp     Esc and Ctrl-C, the answers to the program's message boxes
//   esc_keys.cpp     EscKeyReader: a lone Esc among the bytes of other keys
//   progress.cpp     the progress display on stderr
//   reports.cpp      the minimum table on stdout, the JSON document
//   governor.cpp     the processor frequency governor
//   processor_pin.cpp  --cpu: the processors available, pinning to one
#pragma once

#include <QString>
#include <QStringList>

// Exit statuses.
inline constexpr int exitDone = 0;
inline constexpr int exitNotLogged = 1;
inline constexpr int exitUsage = 2;
inline constexpr int exitExportFailed = 3;  // the entry was written, an export was not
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

struct BatchOptions {
    QString command;  // "run", "show" or "compare"
    int edition = 3;  // 3, or 2: the version 2 edition's kernels, arithmetic and texts
    int passes = 5;
    int minK = 1;
    int maxK = 1024;
    int seconds = 15;
    QString logFile = "Zyntrel.txt";
    LongAnswer longAnswer = LongAnswer::ask;
    QString jsonFile;  // empty: no JSON document
    QString bmpFile;   // empty: no image
    QString pngFile;
    LogEntryChoice logA;  // show: the entry shown; compare: set A
    LogEntryChoice logB;  // compare: set B
    bool report = false;  // compare: append the report to Compare2.txt
    bool mflops = false;  // run, show: the MFLOPS columns in the stdout table
    int cpu = -1;         // run: the processor the run is pinned to; -1 not pinned
};

// ---- options.cpp ----------------------------------------------------------

// Parses arguments (argv[0] first). On a usage error returns false with a
// one-line reason; --help and --version print and set `exitNow`.
bool ParseBatchOptions(const QStringList& arguments, BatchOptions* options, QString* reason, bool* exitNow);
// The usage text printed after a usage error.
QString BatchUsage();

// ---- session.cpp ----------------------------------------------------------

// Runs the program's start-up and loop with `command` carried out as the
// main window's first message; false when start-up failed before it.
// `paintNow` stands for every paint at once on the window (PaintWindow for a
// run; PrepareGraph, the paint's figures without the picture, where only the
// command's result is ever seen).
bool RunSession(void (*command)(), void (*paintNow)());
// Paints the graph on the main window's surface at once.
void PaintWindow();
// Saves the final graph as the options ask (--bmp, --png); false when a file
// could not be written.
bool SaveImages(const BatchOptions& options);
// The exit status once the command's main work is done: exitDone, or
// exitExportFailed when an image, the JSON document or the report failed.
inline int ExportStatus(bool exported) { return exported ? exitDone : exitExportFailed; }

// ---- the commands: exit statuses ----------------------------------------

int RunCommand(const BatchOptions& options);
int ShowCommand(const BatchOptions& options);
int CompareCommand(const BatchOptions& options);

// ---- terminal.cpp ---------------------------------------------------------

// Answers the program's message boxes: warnings go to stderr as
// "caption: text"; the time-limit question is asked on the terminal, after
// the progress line of its pass, or answered by `longAnswer` with one line
// saying so; a yes/no question (the log reader's "another graph?") is Yes
// while `pageOn` says so, always Yes without it. With `pageOn` (show and
// compare) the reader's own outcome warnings are left unsaid: the command
// names the file and the entry itself.
void AnswerMessageBoxes(LongAnswer longAnswer, bool (*pageOn)());
// Catches Ctrl-C from the first moment: the first one sets a flag of its
// own, which a run reads at the end of every step (earlier Esc presses are
// still consumed by start-up); a second one ends the program at once.
void InstallInterruptHandler();
// True once Ctrl-C was pressed.
bool Interrupted();
// For commands with nothing to finish (show, compare): ends the program now
// when Ctrl-C came already, and from here on at the first one.
void EndAtInterrupt();
// Puts the terminal (when stdin is one) into a mode where keys are read
// without Enter and not echoed; a lone Esc among them is an Esc press.
void InstallTerminal();
void RestoreTerminal();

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

// ---- reports.cpp ----------------------------------------------------------

// A heading, then one line per size of the range: the size in K, the SP and
// DP minimum milliseconds as cell texts ("-" for none), and with `mflops` the
// two MFLOPS figures.
void PrintMinimumTable(bool mflops);
// The ratio table of a comparison: a heading, then the sizes that either set
// measured.
void PrintRatioTable();
// 5 n log2(n) / t of one transform of size index i taking `minimumMs` (t in
// microseconds, at the timer's resolution), to 0.1; 0.0 for no time.
double Mflops(int32_t sizeIndex, double minimumMs);
// Milliseconds rounded to the performance counter's resolution, so that the
// shortest text of the double is the timer's own digits.
double AtTimerResolution(double ms);
// The run as one JSON document (options.jsonFile); false when the file
// cannot be written.
bool WriteJsonReport(const BatchOptions& options, const QString& governor, bool completed);

// ---- governor.cpp ---------------------------------------------------------

// The frequency governor of the processors ("performance", "powersave",
// several joined by "," when they differ); empty when the system has none.
QString FrequencyGovernor();

// ---- processor_pin.cpp ------------------------------------------------------

// The processors this program may run on, as "0-3,8"; empty when unknown.
QString AvailableProcessors();
bool ProcessorAvailable(int cpu);
// Pins the process to one processor; false with the system's reason.
bool PinToProcessor(int cpu, QString* reason);
