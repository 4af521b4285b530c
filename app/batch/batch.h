// app/batch/batch.h: zyntrel-batch, the benchmark without a display.
//
// Contents, by the file that defines them:
//   main.cpp         the commands and the exit status
//   options.cpp      ParseBatchOptions: the command line, usage errors
//   terminal.cpp     Esc and Ctrl-C, the time-limit question on the terminal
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
inline constexpr int exitCancelled = 130;

// Answer to the time-limit question when no one is asked.
enum class LongAnswer { ask, ok, cancel };

struct BatchOptions {
    QString command;  // "run"
    int passes = 5;
    int minK = 1;
    int maxK = 1024;
    int seconds = 15;
    QString logFile = "Zyntrel.txt";
    LongAnswer longAnswer = LongAnswer::ask;
    QString jsonFile;  // empty: no JSON document
    QString bmpFile;   // empty: no image
    QString pngFile;
};

// ---- options.cpp ----------------------------------------------------------

// Parses arguments (argv[0] first). On a usage error returns false with a
// one-line reason; --help and --version print and set `exitNow`.
bool ParseBatchOptions(const QStringList& arguments, BatchOptions* options, QString* reason, bool* exitNow);
// The usage text printed after a usage error.
QString BatchUsage();

// ---- terminal.cpp ---------------------------------------------------------

// Puts the terminal (when stdin is one) into a mode where Esc is read
// without Enter, routes Ctrl-C to the Esc state, and answers message boxes:
// warnings go to stderr as "caption: text"; the time-limit question is asked
// on the terminal or answered by `answer`.
void InstallTerminal(LongAnswer answer);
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
