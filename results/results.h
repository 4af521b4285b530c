// results/results.h: results files, what the other folders may use.
//
// Contents, by the file that defines them:
//   log_writer.cpp      WriteLogEntry
//   log_reader.cpp      logBytesLimit, LogSettings, LogEntry, ReadLogFile, CountLogHeaders,
//                       LogCursor, OpenLogCursor, NextLogEntry: a log read into entries
//   log_records.cpp     LogSettingsOfRecords, PutLogEntry: an entry in the shared records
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

// The most bytes a log may have: far beyond any log of real runs.
inline constexpr size_t logBytesLimit = size_t{256} << 20;
// What a log beyond it is told with.
inline constexpr char logTooLargeText[] = "Graph log file larger than 256 MiB";

// The settings an entry is read under. A field of an entry's settings or
// memory line that does not read keeps the value here (a size that is no
// size of the ladder, a time limit of 0, a memory line without a size), so
// each entry starts from what the one before it left, and the first from
// the records the log is read into (LogSettingsOfRecords).
struct LogSettings {
    int32_t passes;     // 1 to maxPasses
    int32_t maxPasses;  // the most passes an entry may have: more are held to it
    int32_t minSizeIndex;
    int32_t maxSizeIndex;
    int32_t maxSeconds;
    int32_t memoryKB;
};

// One entry of a log, as read. The texts are the log's less the blank the
// writer put before each and less their line ends.
struct LogEntry {
    int32_t number;         // its header line's number in the log, 1 for the first
    int32_t readable;       // 0: abandoned, no readable table (the tables are then clear)
    int32_t cutFrom;        // the log ended inside the DP table: its first row cut short; -1 whole
    char versionText[56];   // " Version " and the header's version token, cut to 11 characters
    char dateTimeText[32];  // the start time between two blanks
    int32_t versionNumber;  // the token's whole-number part: 3 for "3.00"
    char windowsText[200];
    char cpuText[200];
    char memoryText[200];
    LogSettings settings;  // passes, range, time limit and memory size after this entry
    // Milliseconds per K of each pass, by size index; 0.0 is no value, and
    // every cell outside the range and the passes.
    double sp[sizeCountMax][tableColumns];
    double dp[sizeCountMax][tableColumns];
};

// Reads the log `path` names whole: a regular file, a pipe or a device, at
// most logBytesLimit bytes. fileDone, fileTooLarge, or fileCannotOpen and
// fileCannotRead (PlatformFileError says why).
int32_t ReadLogFile(const char* path, PlatformFileBytes* log);
// The number of header lines in a log, abandoned entries' included.
int32_t CountLogHeaders(const char* bytes, size_t length);

// Where a reading of a log's bytes stands: entries come one at a time, and
// nothing but this is kept between them.
struct LogCursor {
    const char* bytes;
    size_t length;
    size_t next;          // where the search for the next header begins
    int32_t headersMet;   // the number of the entry read last
    LogSettings carried;  // what the next entry starts from
};
void OpenLogCursor(LogCursor* cursor, const char* bytes, size_t length, const LogSettings* start);
// The next entry of the log, readable or abandoned: 1, or 0 at the end.
int32_t NextLogEntry(LogCursor* cursor, LogEntry* entry);

// ---- log_records.cpp ---------------------------------------------------------

// The records' passes, maxPasses, range, time limit and memory size.
LogSettings LogSettingsOfRecords();
// The entry into the shared records in place of the results there: the
// tables, versionText, dateTimeText, the summary lines and memoryKB, passes,
// range and time limit, loadedFromLog, and compareSet.versionB.
void PutLogEntry(const LogEntry* entry);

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
