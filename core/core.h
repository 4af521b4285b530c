// core/core.h: the benchmark run, what the other folders may use.
//
// The process-wide records (one instance each, static lifetime), the timer and
// date text, the machine description, the measurement steps and their checks,
// start-up with memory sizing, and the run loop.
//
// Contents, by the file that defines them:
//   records.cpp         the records, InitRunSettings, ClearResults, SizeMinimumOf,
//                       SizeMinimum, fileChoice, MinTimes (the limits, SizeKOf,
//                       SizeExponentOf: here)
//   timer.cpp           StartTimer, StopTimer, RefreshDateTime
//   cell_text.cpp       FormatCellText
//   visible_text.cpp    IsControlCharacter, VisibleText
//   system_summary.cpp  CollectSystemSummary, MeasureMhz, prepareRuns, DeriveSimdChoice
//   checks.cpp          CheckSP, CheckDP
//   measure_step.cpp    MeasureStepSP, MeasureStepDP
//   startup.cpp         SizeMemory, StartUp, ShutDown, RecordStartDirectory,
//                       ReturnToStartDirectory, ProgramMain
//   run_loop.cpp        FitSettingsToWorkspace, KeepRunInWorkspace, StartRun, RunLoop,
//                       RunOneStep
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/fft.h"
#include "platform/platform.h"

// ---- records.cpp -----------------------------------------------------------

// The limits. The texts, lists and checks that name one are built from these;
// the texts written out (dialogs, manual pages) are held to them by a test.
// The ladder: size index i, 0 to largestSizeIndex, is a transform of
// 2^(i + firstSizeExponent) points, shown as 2^i K (RunSettings.sizeK holds
// the same).
inline constexpr int32_t sizeCountMax = 11;  // rows of both result tables
inline constexpr int32_t largestSizeIndex = sizeCountMax - 1;
inline constexpr int32_t firstSizeExponent = 10;  // 1K: 1,024 points
inline constexpr int32_t pointsPerK = int32_t{1} << firstSizeExponent;
inline constexpr int32_t SizeKOf(int32_t sizeIndex) { return int32_t{1} << sizeIndex; }
inline constexpr int32_t SizeExponentOf(int32_t sizeIndex) { return sizeIndex + firstSizeExponent; }
// The pass range: each size is timed fewestPasses to mostPasses times.
inline constexpr int32_t fewestPasses = 1;
inline constexpr int32_t mostPasses = 12;
// The start-up values a user changes: passes, the time limit of one pass in
// seconds, the results log.
inline constexpr int32_t startPasses = 5;
inline constexpr int32_t startMaxSeconds = 15;
inline constexpr char startLogFileName[] = "Zyntrel.txt";

inline constexpr int32_t tableColumns = 20;  // columns of a row; mostPasses are used
inline constexpr int32_t scaleChoiceCount = 37;

struct RunSettings {
    int32_t sizeCount;   // sizeCountMax size indices
    int32_t passes;      // fewestPasses to maxPasses
    int32_t maxPasses;   // mostPasses
    int32_t maxSeconds;  // time limit of one pass, above 0
    int32_t minSizeIndex;
    int32_t maxSizeIndex;            // never below minSizeIndex
    int32_t maxPoints;               // points the workspace holds
    int32_t workspaceBytesPerPoint;  // 52
    char logFileName[256];
    char imageFileName[256];
    char startDirectory[260];
    int32_t scaleIndex;  // 0 "N/A" (automatic), k: scaleChoices[k-1]
    double graphScale;   // fixed axis maximum in ms per K; 0.0 automatic
    int32_t sizeK[sizeCountMax];
    double scaleChoices[scaleChoiceCount];
};

// Cells hold milliseconds per K of one pass (ratios B/A when comparing);
// 0.0 means no value.
struct ResultsTable {
    double sp[sizeCountMax][tableColumns];
    double dp[sizeCountMax][tableColumns];
    char versionText[56];
    char dateTimeText[32];  // ctime form: 24 characters and a line feed
    char runStartText[32];
    char spCheckText[72];
    char dpCheckText[80];
};

struct RunState {
    int32_t phase;  // 0 idle, 1 single precision, 2 double precision
    int32_t sizeStep;
    int32_t passIndex;
    int32_t currentSizeIndex;
    int32_t spHighlight;  // 0, or alternating 1, 2 while the phase runs
    int32_t dpHighlight;
    int32_t runActive;
    int32_t cancelRequested;
    int32_t stopRequested;
    int32_t loadedFromLog;
    int32_t compareMode;
    int16_t escState;
    int64_t timerStart;
    double lastSeconds;
    int32_t spPoints;
    int32_t dpPoints;
};

extern RunSettings runSettings;
extern ResultsTable resultsTable;
extern RunState runState;

// The edition this process runs: 3 (SIMD kernels where present) or 2.
extern int32_t programEdition;
// " Version 3.00" or " Version 2.00".
const char* ProgramVersionLabel();

void InitRunSettings();
void ClearResults(int32_t columns);
void ClearDpResults(int32_t columns);
// Minimum milliseconds per K over the first `passes` columns of size i;
// 0.0 when the size has no value. SizeMinimum: over runSettings.passes.
double SizeMinimumOf(const double table[sizeCountMax][tableColumns], int32_t sizeIndex, int32_t passes);
double SizeMinimum(const double table[sizeCountMax][tableColumns], int32_t sizeIndex);

// The file chooser's last choice: the full path, and the file's own name
// under which the log reader opens and reports it.
struct FileChoice {
    char chosenPath[260];
    char chosenName[256];
};
extern FileChoice fileChoice;

// Minimum milliseconds of one FFT per precision (0 single, 1 double) and size
// index, 0.0 for none; every paint rewrites it (graph's PrepareGraph) and the
// comparison copies it. Kept here so that results need not reach up to graph.
extern double MinTimes[2][sizeCountMax];

// ---- timer.cpp ---------------------------------------------------------------

void StartTimer();
double StopTimer();
void RefreshDateTime();

// ---- cell_text.cpp -----------------------------------------------------------

// The 7-character text of a cell value (milliseconds, or a ratio) as the log
// rows and the graph's size table show it; seven blanks for 0.0 (no value).
// A value of 9,999,999.5 or more is written as 9999999, the largest that fits.
void FormatCellText(char out[8], double value);

// ---- visible_text.cpp ----------------------------------------------------------

// Bytes 0x00-0x1F but tab, and 0x7F: what a terminal would obey.
bool IsControlCharacter(char c);
// `length` bytes with each control character as \xNN (ESC is "\x1b") and the
// rest as they stand, in `out` of `size` bytes (cut to fit, always ended);
// returns the length of the whole text, as snprintf does: every text of a
// log that a terminal or a picture shows goes through it.
size_t VisibleText(char* out, size_t size, const char* bytes, size_t length);

// ---- system_summary.cpp ------------------------------------------------------

struct SystemSummary {
    char windowsText[200];
    char cpuText[200];
    char memoryText[200];
    char vendor[13];
    uint32_t modelCode;
    uint32_t featuresCode;
    uint32_t extFeaturesCode;
    uint32_t mhz;
    uint64_t totalPhysBytes;  // 64-bit: machines have more than 4 GB
    uint64_t availPhysBytes;
    int32_t memoryKB;
    int32_t memoryMB;
    int32_t hasSse, hasSse2, has3dNow;
    int32_t sseOsSupport, sse2OsSupport;
};
extern SystemSummary systemSummary;

// 1: the program prepares for measuring: CollectSystemSummary measures the
// processor's clock (MeasureMhz, about 0.1 s) and StartUp maps every page of
// the workspace. 0 where that was done before or is not wanted (a
// benchmark's second start, a test): mhz stays 0, the pages stay unmapped.
extern int32_t prepareRuns;

void CollectSystemSummary();
uint32_t MeasureMhz();
void DeriveSimdChoice();

// One clock estimate of MeasureMhz: the cycles between two readings of the
// counter's low 32 bits (modulo 2^32) over the seconds, in whole MHz.
uint32_t MhzFromCycles(uint32_t t0, uint32_t t1, double seconds);
// The Windows line of a version query, cut to stay below 118 characters.
void FormatWindowsText(const PlatformVersion* version, char* out, size_t size);

// ---- checks.cpp --------------------------------------------------------------

void CheckSP();
void CheckDP();

// ---- measure_step.cpp --------------------------------------------------------

void MeasureStepSP();
void MeasureStepDP();

// ---- run_loop.cpp and startup.cpp ------------------------------------------

// What the run loop and the measurement step call in the folders above core;
// each may stay null (nothing is painted, nothing is logged).
struct RunHooks {
    const WindowClass* windowClass;  // the main window's class, from the shell
    void (*paintGraphNow)();         // repaint on the main window's surface at once
    void (*redrawGraph)();           // idle title and repaint, at the end of a run
    int (*writeLogEntry)();          // append the finished run to the results log
    void (*afterStep)();             // progress of a run, after each step and check
    // A request to end the run that does not come through the Esc key (the
    // batch program's Ctrl-C): asked at the end of every step, like the Esc
    // state, and again after the time-limit prompt.
    int (*stopAsked)();
};
extern RunHooks runHooks;

// Memory sizing: the largest size index for a memory size in MB.
int32_t SizeMemory(int32_t memoryMB);

// The program: start-up (window, machine description, memory sizing, records,
// blocks), the run loop, and the blocks freed at the end. Returns the exit code.
int ProgramMain(int32_t showMode);
// Start-up once the main window exists: describe the machine,
// size the workspace, initialise the records, show the window, warn, allocate.
// Returns 1 when the loop may run, 0 when an allocation failed.
int StartUp(int32_t showMode);
// Frees whichever blocks StartUp obtained.
void ShutDown();
// Records the current directory as startDirectory and holds it open, as
// start-up does (a program that does not start up, but writes files in the
// start directory, calls it itself).
void RecordStartDirectory();
// Makes the directory that was current at start-up current again; 1 when it
// is, 0 when it could not be entered.
int ReturnToStartDirectory();

// A size range beyond what the workspace holds (a loaded entry of a bigger
// machine, or a size chosen above what memory sizing allowed) is lowered to
// it, and passes are brought inside 1..maxPasses.
void FitSettingsToWorkspace();
// Settings changed while a run is paused between steps (the Parameters
// dialog, a loaded entry): the rest of the run keeps to the workspace, and a
// position beyond the changed range moves to the range's last size, so the
// run goes on to its log entry instead of being refused at an oversize step.
// Nothing when no run is under way.
void KeepRunInWorkspace();
// The Run command's effect on the records; FitSettingsToWorkspace before the
// first step.
void StartRun();
// The run loop: serves messages and performs steps until stopRequested.
void RunLoop();
// One turn of the loop with a run under way and no message waiting: one
// measurement step, its check, and the move to the next pass, size or phase.
void RunOneStep();
