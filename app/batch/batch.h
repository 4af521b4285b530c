// app/batch/batch.h: zyntrel-batch, the benchmark without a display.
//
// Contents, by the file that defines them:
//   main.cpp         the entry: options, then one command
//   options.cpp      ParseBatchOptions: the command line, usage errors
//   session.cpp      RunSession: start-up and loop with one command; images
//   run_command.cpp  RunCommand: zyntrel-batch run
//   log_commands.cpp ShowCommand, CompareCommand
//   terminal.cpp     Esc and Ctrl-C, the answers to the program's message boxes
//   progress.cpp     the progress display on stderr
//   reports.cpp      the minimum table on stdout, the JSON document
//   governor.cpp     the processor frequency governor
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

// A log file and the number of one of its entries (1 = the first).
struct LogEntryChoice {
    QString file;
    int entry = 1;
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
bool RunSession(void (*command)());
// Paints the graph on the main window's surface at once.
void PaintWindow();
// Saves the final graph as the options ask (--bmp, --png); false when a file
// could not be written.
bool SaveImages(const BatchOptions& options);

// ---- the commands: exit statuses ----------------------------------------

int RunCommand(const BatchOptions& options);
int ShowCommand(const BatchOptions& options);
int CompareCommand(const BatchOptions& options);

// ---- terminal.cpp ---------------------------------------------------------

// Answers the program's message boxes: warnings go to stderr as
// "caption: text"; the time-limit question is asked on the terminal or
// answered by `longAnswer`; a yes/no question (the log reader's "another
// graph?") is Yes while `pageOn` says so, always Yes without it.
void AnswerMessageBoxes(LongAnswer longAnswer, bool (*pageOn)());
// Puts the terminal (when stdin is one) into a mode where Esc is read
// without Enter, and routes Ctrl-C to the Esc state.
void InstallTerminal();
void RestoreTerminal();

// ---- progress.cpp ---------------------------------------------------------

// Called after every step of a run.
void ShowProgress();
// Ends the progress line before other output.
void EndProgress();

// ---- reports.cpp ----------------------------------------------------------

// One line per size: "%4d" of the size in K, then the SP and DP cell texts.
void PrintMinimumTable();
// The run as one JSON document; returns false when the file cannot be written.
bool WriteJsonReport(const QString& path, const QString& governor, bool completed);

// ---- governor.cpp ---------------------------------------------------------

// The frequency governor of the processors ("performance", "powersave",
// several joined by "," when they differ); empty when the system has none.
QString FrequencyGovernor();
