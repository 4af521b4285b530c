// results/results.h: results files, what the other folders may use.
//
// Contents, by the file that defines them:
//   log_writer.cpp      WriteLogEntry
//   log_reader.cpp      LoadGraphFromLog, LoadGraphFromLogBytes, lastLoadedEntry, lastHeaderCount,
//                       lastLoadedCutFrom, logEntryHook
//   compare.cpp         CompareSet, compareSet, ClearCompareSets, CaptureSetA, CaptureSetB
//   compare_report.cpp  compareFileName, MinimumRatio, FormatRatioLabel, WriteComparisonFile
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/core.h"

// ---- log_writer.cpp ----------------------------------------------------------

// Appends the run in the shared records to the results log; returns 1 when
// the entry was written, 0 after "Cannot open log file" or "Cannot write log
// file" (the log is then as it was before).
int WriteLogEntry();

// ---- log_reader.cpp ----------------------------------------------------------

// Loads an entry of the log fileChoice.chosenName (relative to the current
// directory) into the shared records, painting each one and asking whether to
// page on; returns 0 when the file cannot be opened or read (a folder, more
// than 256 MiB), otherwise 1.
int LoadGraphFromLog();
// The same over a log already in memory; messages name fileChoice.chosenName.
int LoadGraphFromLogBytes(const char* bytes, size_t length);
// The header number (1 = the first header of the file) of the entry the last
// LoadGraphFromLog left on the screen; 0 when it loaded none.
extern int32_t lastLoadedEntry;
// The number of header lines the last LoadGraphFromLog counted in its file,
// abandoned ones included; 0 when it could not open the file.
extern int32_t lastHeaderCount;
// When the log ended inside that entry's double precision table: the first
// size index whose row it cut short (that row and the ones after it lack
// values); -1 when the entry was read whole.
extern int32_t lastLoadedCutFrom;
// Called, when set, after every header LoadGraphFromLog meets, with the
// header's number and 1 when its table was readable, 0 when the entry was
// abandoned; the shared records then hold what was read of that entry.
extern void (*logEntryHook)(int32_t header, int32_t readable);

// ---- compare.cpp -------------------------------------------------------------

// The two result sets of a comparison. Tables as loaded (columns 0 to
// maxPasses-1); minimum milliseconds of one FFT per size, 0.0 for none.
struct CompareSet {
    double spA[sizeCountMax][tableColumns];
    double dpA[sizeCountMax][tableColumns];
    double spB[sizeCountMax][tableColumns];
    double dpB[sizeCountMax][tableColumns];
    double spMinA[sizeCountMax];
    double dpMinA[sizeCountMax];
    double spMinB[sizeCountMax];
    double dpMinB[sizeCountMax];
    char labelA[200];    // set A's Windows line, at most 48 characters
    char labelB[200];    // set B's Windows line, at most 48 characters
    char cpuLineA[200];  // set A's processor line
    int32_t versionA;    // version number of set A's entry (3 for " Version 3.00")
    int32_t versionB;    // version number of the entry loaded last; set B's once compared
};
extern CompareSet compareSet;

// Clears columns 0 to maxPasses-1 of the four set tables; keeps minimum
// times, labels and versions.
void ClearCompareSets();
// Takes set A from the entry just loaded and painted.
void CaptureSetA();
// Takes set B from the entry just loaded and painted, replaces the tables by
// the ratios B/A, enters comparison mode and paints.
void CaptureSetB();

// ---- compare_report.cpp ------------------------------------------------------

// The comparison report's file, in startDirectory.
inline constexpr char compareFileName[] = "Compare2.txt";

// B/A of two minimum times; 0.0 when A has no value.
double MinimumRatio(double b, double a);
// A ratio's label in the report: " >=10  " above 9.999999, " %4.2f  ", or
// " N/A  " for 0.0 (no ratio).
void FormatRatioLabel(char out[16], double ratio);

// Appends one comparison report to compareFileName; returns 1 when written,
// 0 after "Cannot open compare file" or "Cannot write compare file" (the
// file is then as it was before).
int WriteComparisonFile();
