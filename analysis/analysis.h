// analysis/analysis.h: what a result set's throughput says about the caches, what the other folders may use.
//
// The analysis works on MFLOPS, 5 n log2(n) over the microseconds of the
// fastest pass: flat while the working set stays inside a cache, falling
// when it leaves one. It finds the drops that are real (neither noise nor
// the log's rounding), names the cache level each one leaves or lies inside,
// and gives each data or unified level its plateau and the reach this run
// got from it. From a capacity probe's latency curve it finds the plateaus
// and each level's measured edge, which the drops' causes are read against.
// It also gathers the run's noise: the spread of each size's passes, the
// processor time the hypervisor and the scheduler took, and how busy the
// processors sharing the last-level cache were. Over the entries of many
// machines it groups them by processor and edition and finds the ones
// slower than their group. A run or a logged entry, with all of this, is
// one record (ResultRecord) that a front end builds once and its reports
// only format.
//
// Contents, by the file that defines them:
//   figures.cpp        PercentOf (here), Mflops, AtTimerResolution, TimerRounding, AsLogged, FieldRounding,
//                      PassSpread, MedianOf, WorkingSetBytes, OctavesApart
//   levels.cpp         CacheHoldsData, DataLevels, SetAnalysisCaches, LevelCapacity, HoldingLevel,
//                      LevelName, FormatBytes
//   size_figures.cpp   FillSizeFigures: each size's minimum, MFLOPS, spread, rounding, level
//   drops.cpp          dropFallMinimum, FallIsReal, FindDrops
//   causes.cpp         dropPassesLeast, DropCause, DropCauseName, JudgeDrops: why each drop happened
//   reach.cpp          FindLevelFigures: each level's plateau and effective reach
//   plateaus.cpp       plateauTolerance, plateauStrayShare, plateauSizesLeast, plateauOctavesLeast,
//                      levelRatioLeast, FindPlateaus: the flat runs of a probe's latency curve
//   edges.cpp          FindSteps: the edge between two plateaus, where the latency crosses their middle
//   edge_levels.cpp    ProbeFindings, MapStepsToLevels, FindProbeLevels, SetProbeEdges:
//                      each cache level's measured edge
//   noise.cpp          runNoise, StartNoiseReadings, ReadNoiseAfterStep, the neighbours' busy share,
//                      NeighboursDisturbed, JudgeNoise
//   result_record.cpp  ResultRecord, RecordOfRun, RecordOfLogEntry, NoteThisProcessor: a run or a
//                      logged entry as one record, the one its reports format
//   analyse.cpp        AnalyseRecord: all of it for a record
//   fleet_entry.cpp    ReadProcessorLine, FillFleetEntry, FleetSizeFigure: a logged entry as the fleet
//                      report sees it
//   fleet_groups.cpp   fleetMhzTolerance, GroupFleet: entries grouped by processor and edition
//   fleet_outliers.cpp fleetGroupMinimum, fleetSlowerMinimum, GroupJudges, SlowerThanItsGroup,
//                      FleetRatio, JudgeFleet: each entry against its group's median, the outliers worst first
//   fleet_runs.cpp     fleetSlowerSizesMinimum, JudgeFleetRuns, IsSlowerRun, JudgeFleetNodes: the
//                      slower runs, and the nodes slower in more than half of their runs
//   fleet_baseline.cpp CompareFleetBaseline: each group against its group of an earlier round
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/core.h"
#include "platform/platform.h"
#include "probe/probe.h"
#include "results/results.h"

struct ResultRecord;

// ---- figures.cpp -------------------------------------------------------------

// A share as the texts name it, in whole percent: 0.10 is 10.
inline constexpr int32_t PercentOf(double share) { return static_cast<int32_t>(share * 100.0 + 0.5); }
// 5 n log2(n) / t of one transform of size index i taking `minimumMs` (t in
// microseconds, at the timer's resolution), to 0.1; 0.0 for no time.
double Mflops(int32_t sizeIndex, double minimumMs);
// Milliseconds rounded to the performance counter's resolution, so that the
// shortest text of the double is the timer's own digits.
double AtTimerResolution(double ms);
// What that resolution can make `ms` off by, over `ms`: half a tick.
double TimerRounding(double ms);
// Milliseconds as the log's 7-character field holds them: to 3 decimals
// below 1 ms, 2 below 10, 1 below 100, whole above.
double AsLogged(double ms);
// What the log's field of `ms` can be off by, over `ms`: half its last
// digit (0.0005 below 1 ms, 0.005 below 10 ...). 0.006 is +-8.3%.
double FieldRounding(double ms);
// The spread of a size's passes (milliseconds of each) at the timer's
// resolution, the times the JSON document gives: second-fastest over
// fastest, less 1 (0.031 is 3.1%); 0.0 with fewer than two timed passes.
// A logged entry's times are its fields, which that resolution keeps.
double PassSpread(const double passMs[tableColumns], int32_t passes);
// The median of `count` values, which it sorts in place; 0.0 for none.
double MedianOf(double* values, int32_t count);
// The bytes one timed transform of size index i touches, precision 0 single,
// 1 double. Indices beyond the ladder (-1, 11) halve or double its ends.
int64_t WorkingSetBytes(int32_t precision, int32_t sizeIndex);
// How far apart two intervals of bytes lie, in octaves: 0 when they meet.
double OctavesApart(int64_t aLow, int64_t aHigh, int64_t bLow, int64_t bHigh);

// ---- levels.cpp --------------------------------------------------------------

inline constexpr int32_t levelMemory = 0;    // no cache holds it
inline constexpr int32_t levelUnknown = -1;  // no caches given: no level is named

// One size of a precision, as the analysis sees it.
struct SizeFigure {
    int32_t sizeIndex;
    int32_t sizeK;
    int32_t passesTimed;  // passes with a value
    double minimumMs;     // of one transform, the fastest pass (measured, or as logged); 0.0 not measured
    double timedMs;       // of every timed pass
    double mflops;        // of the minimum; 0.0 not measured
    double spread;        // PassSpread
    double rounding;      // what the minimum can be off by: TimerRounding, or FieldRounding of a logged one
    int64_t workingSetBytes;
    int32_t level;  // the smallest data or unified level that holds the working set
};

// A real drop of throughput from one size to the next (item of FindDrops).
struct Drop {
    int32_t precision;  // 0 single, 1 double
    int32_t sizeIndex;  // the first size at the lower throughput
    int32_t sizeK;
    int64_t workingSetBytes;
    double mflopsBefore, mflopsAfter;
    double fallPercent;
    // Set by JudgeDrops:
    int32_t cause;     // DropCause; dropCauseNone until judged
    int32_t outgrown;  // a cache drop's level that it leaves; levelUnknown for the others
    int32_t inside;    // the others' level they lie inside (levelMemory beyond them); levelUnknown for none
};

// A data or unified cache level: its nominal capacity, its plateau and the
// reach this run got from it.
struct LevelFigures {
    int32_t level;
    int64_t bytes;                // nominal capacity
    int32_t sharedBy;             // processors sharing it; 0 not shown
    int32_t sizesIn[2];           // measured sizes whose working set fits it but not the level below
    double plateauMflops[2];      // their median MFLOPS, per precision; 0.0 for none
    int64_t reachBytes[2];        // per precision; 0 for none
    int32_t reachAtDrop[2];       // 1: a cache drop out of the level ended that precision's plateau
    int32_t reachAtRangeEnd[2];   // 1: no drop ended it, and the run measured no larger size
    int64_t effectiveBytes;       // the larger of reachBytes; 0 when the run measured no size in it
    int32_t effectiveAtDrop;      // reachAtDrop of the precision that gives effectiveBytes
    int32_t effectiveAtRangeEnd;  // reachAtRangeEnd of that precision
    int64_t edgeBytes[2];         // the edge a probe measured, [low, high]; 0, 0 for none
};

struct CacheAnalysis {
    int32_t cachesKnown;  // 0: found without caches (no levels, no reach)
    int32_t probed;       // 1: the levels' capacities are the edges a probe measured (SetProbeEdges)
    int32_t cacheCount;
    PlatformCache caches[platformCacheMax];
    int32_t levelCount;  // the data or unified levels, ascending
    LevelFigures levels[platformCacheMax];
    int32_t sizeCount[2];  // the result set's range, per precision
    SizeFigure sizes[2][sizeCountMax];
    int32_t dropCount;  // single precision's, then double precision's
    Drop drops[2 * sizeCountMax];
    char dropsUnjudged[64];  // why no drop was judged (JudgeDrops); empty when they were
    int32_t loggedTimes;     // 1: the sizes' figures are of a log's fields, else of the times measured
    // The sizes whose logged minimum has one or two significant digits, in
    // K (either precision), first and last; 0 for none.
    int32_t coarseFirstK, coarseLastK;
};

// A data or unified cache, not an instruction cache.
bool CacheHoldsData(const PlatformCache* cache);
// The data or unified levels of `caches`, ascending, one a level (its
// largest data cache), into `levels` (room for platformCacheMax); how many.
int32_t DataLevels(const PlatformCache* caches, int32_t count, PlatformCache* levels);
// The caches the figures are read against (null or none: unknown), and the
// data or unified levels among them.
void SetAnalysisCaches(CacheAnalysis* analysis, const PlatformCache* caches, int32_t count);
// What a level holds: the upper end of its measured edge when a probe
// found one, else its nominal size.
int64_t LevelCapacity(const CacheAnalysis* analysis, const LevelFigures* level);
// The smallest level of `analysis` that holds `bytes`: levelMemory when none
// does, levelUnknown without caches.
int32_t HoldingLevel(const CacheAnalysis* analysis, int64_t bytes);
// "L1", "L2" ..., "memory"; empty for levelUnknown.
void LevelName(char out[16], int32_t level);
// A size in bytes for a person: "48 KB", "704 KB", "1 MB", "5.1 MB", "32 MB"
// (K and M of 1,024, as the kernel counts caches).
void FormatBytes(char out[24], int64_t bytes);

// ---- size_figures.cpp --------------------------------------------------------

// The sizes of the record's range of one precision, with their levels in
// `analysis`.
void FillSizeFigures(CacheAnalysis* analysis, int32_t precision, const ResultRecord* record);

// ---- drops.cpp ---------------------------------------------------------------

// A drop falls by at least this share of the throughput before it.
inline constexpr double dropFallMinimum = 0.10;
// True when a relative change `fall` between two sizes' figures is larger
// than the noise of both (twice the spread of each one's passes) and than
// what the log's rounding of both can explain.
bool FallIsReal(double fall, const SizeFigure* a, const SizeFigure* b);
// The real drops of both precisions, not yet judged (JudgeDrops).
void FindDrops(CacheAnalysis* analysis);

// ---- causes.cpp --------------------------------------------------------------

// A size with fewer timed passes has too little spread to tell a fall from noise.
inline constexpr int32_t dropPassesLeast = 3;
enum DropCause : int32_t {
    dropCauseNone = 0,   // not judged
    dropCauseCache,      // it leaves a level: `outgrown`
    dropCauseDriver,     // the blocked driver begins
    dropCausePrecision,  // the other precision holds over the same working sets
    dropCauseUnexplained,
};
// "cache", "driver", "precision", "unexplained"; empty for dropCauseNone.
const char* DropCauseName(int32_t cause);
// Each drop's cause, `outgrown` (only for a cache drop) and `inside` (for
// the others), against the levels' edges (SetProbeEdges) or nominal sizes;
// drops of sizes with fewer than dropPassesLeast timed passes are left
// out, and where the result set has no more, dropsUnjudged says why
// ("1 pass: a fall cannot be told from noise").
void JudgeDrops(CacheAnalysis* analysis);

// ---- reach.cpp ---------------------------------------------------------------

// Each level's plateau and reach, from the sizes and the judged drops
// (JudgeDrops): only a cache drop out of a level ends its reach.
void FindLevelFigures(CacheAnalysis* analysis);

// ---- plateaus.cpp ------------------------------------------------------------

// A plateau's latencies lie within this share of its median, but for at
// most plateauStrayShare of its sizes, alone among their neighbours.
inline constexpr double plateauTolerance = 0.10;
inline constexpr double plateauStrayShare = 0.2;
// It has at least this many sizes, and spans at least this many octaves
// unless the curve ends with it.
inline constexpr int32_t plateauSizesLeast = 3;
inline constexpr double plateauOctavesLeast = 0.5;
// Two levels' latencies differ by this factor at least.
inline constexpr double levelRatioLeast = 2.0;

struct LatencyPlateau {
    int32_t first, last;  // points of the curve
    double latencyNs;     // their median
    double readGBs;       // their median
};
inline constexpr int32_t probePlateauMax = 32;
// The plateaus of `curve`, ascending, into `plateaus`; how many.
int32_t FindPlateaus(const ProbeCurve* curve, LatencyPlateau* plateaus, int32_t capacity);

// ---- edges.cpp and edge_levels.cpp -------------------------------------------

// The rise from one plateau to the next.
struct ProbeStep {
    int32_t below;         // the plateau below it
    int64_t edgeBytes[2];  // the two adjacent sizes between which it crosses the plateaus' geometric mean
    int32_t level;         // the level it is the edge of; levelUnknown: no reported cache explains it
};
// A data or unified level as the probe found it.
struct ProbeLevel {
    int32_t level;
    char type[16];  // "Data" or "Unified"
    int64_t nominalBytes;
    int32_t sharedBy;      // its edge is then this processor's share at the moment
    int32_t step;          // its step; -1: not found
    int64_t edgeBytes[2];  // 0, 0 when not found
    double latencyNs;      // its plateau's; 0.0 when not found
    double readGBs;
    int32_t nominalOff;  // 1: the nominal size lies more than a factor of two from the edge
};
struct ProbeFindings {
    int32_t plateauCount;
    LatencyPlateau plateaus[probePlateauMax];
    int32_t stepCount;
    ProbeStep steps[probePlateauMax];
    int32_t levelCount;
    ProbeLevel levels[platformCacheMax];
};
// The steps between findings->plateaus.
void FindSteps(const ProbeCurve* curve, ProbeFindings* findings);
// The levels of `caches` and which step each one takes, as edge_levels.cpp tells.
void MapStepsToLevels(const PlatformCache* caches, int32_t count, ProbeFindings* findings);
// All of it: the plateaus, the steps and the levels of `curve` against `caches`.
void FindProbeLevels(const ProbeCurve* curve, const PlatformCache* caches, int32_t count, ProbeFindings* findings);
// The measured edges onto the analysis's levels (before FillSizeFigures):
// from then on they are the levels' capacities.
void SetProbeEdges(CacheAnalysis* analysis, const ProbeFindings* findings);

// ---- noise.cpp ---------------------------------------------------------------

// The processor time others took during a run's steps, read before the
// first step and after each one, never inside the timed interval.
inline constexpr int32_t neighbourMax = 256;
struct RunNoise {
    int32_t steps;                // steps read
    int64_t stealMs;              // -1 when the system does not say
    int64_t involuntarySwitches;  // -1 when unknown
    int32_t lastProcessor;        // at the latest reading
    int64_t lastSteal;
    int64_t lastSwitches;
    // The other processors of the last-level cache, and their ticks.
    int32_t neighbourCount;  // 0: none, or the system does not say
    int32_t neighbours[neighbourMax];
    PlatformProcessorTicks lastNeighbourTicks[neighbourMax];
    int64_t neighbourBusyTicks, neighbourTicks;  // over the steps
    int64_t sizeBusyTicks[2][sizeCountMax], sizeTicks[2][sizeCountMax];
    int32_t nextPrecision, nextSizeIndex;  // the step the next reading ends
};
extern RunNoise runNoise;
void StartNoiseReadings();
void ReadNoiseAfterStep();
// The neighbours of `processor` among `sharers` with their first ticks.
void StartNeighbourTicks(RunNoise* noise, int32_t processor, const int32_t* sharers, int32_t count,
                         const PlatformProcessorTicks* ticks);
// The neighbours' ticks after a step of `precision` and size index
// `sizeIndex`, one entry per neighbour: what they spent since the last.
void AddNeighbourTicks(RunNoise* noise, int32_t precision, int32_t sizeIndex, const PlatformProcessorTicks* ticks);
// neighbourBusyShare: the neighbours' busy ticks over all their ticks
// during the steps, 0 to 1; -1 without neighbours or ticks.
double NeighbourBusyShare(const RunNoise* noise);
// The largest share of one size whose steps lasted at least a tick of each
// neighbour, and which size; -1 when there is none.
double NeighbourBusyMaximum(const RunNoise* noise, int32_t* precision, int32_t* sizeIndex);
// Busy neighbours, counted in whole processors (share times their number),
// that disturb a run: one processor's worth of work beside it the whole
// time means the run did not have its last-level cache and memory to
// itself. Two programs share a cache about evenly, so even one busy
// neighbour halves what the run can hold there, an octave of the last
// level's edge, far beyond a drop's 10%.
inline constexpr double disturbedNeighbourProcessors = 1.0;
bool NeighboursDisturbed(const RunNoise* noise);

// Beyond these a run is disturbed: the hypervisor's share of the timed time
// (beyond one tick of its counter); and when at least disturbedSpreadShare
// of its sizes (of those with two timed passes or more) spread beyond
// disturbedSpread, past their rounding. A size's two fastest passes that
// differ by as much as the smallest drop leave its minimum resting on one
// quiet pass, or on none. One such size is a burst, which the minimum over
// passes is there for, and a quiet run has one now and then; half of the
// sizes so is noise that lasted through the run, as large as what the
// block reports.
inline constexpr double disturbedStealShare = 0.01;
inline constexpr double disturbedSpread = dropFallMinimum;
inline constexpr double disturbedSpreadShare = 0.5;

inline constexpr int32_t noiseReasonMax = 3;
struct NoiseVerdict {
    int32_t disturbed;
    double timedMs;     // every pass of the result set
    double stealShare;  // stealMs over timedMs; 0.0 when unknown
    // The neighbours: NeighbourBusyShare and NeighbourBusyMaximum, their
    // number; -1 each where nothing was read (a logged entry, no neighbours).
    double neighbourBusyShare;
    double neighbourBusyMaximum;
    int32_t maximumPrecision, maximumSizeIndex;
    int32_t neighbourCount;
    // The sizes whose passes spread beyond disturbedSpread past their
    // rounding, of those with two timed passes or more.
    int32_t spreadSizes, spreadJudged;
    // Why it is disturbed, for a person, one text a rule that found it so;
    // none when it is not.
    int32_t reasonCount;
    char reasons[noiseReasonMax][200];
};
// The verdict on the result set of `analysis`; `noise` null when nothing was
// read (a logged entry): then only the spreads count.
void JudgeNoise(const CacheAnalysis* analysis, const RunNoise* noise, NoiseVerdict* verdict);

// ---- result_record.cpp -------------------------------------------------------

// A result set as a front end reports it: a run of this program or a logged
// entry, what it was run under, its times, and what the analysis finds in
// them. Built once by RecordOfRun or RecordOfLogEntry, the only code a report
// needs that reads the shared records or a log entry; the table, the JSON
// document, the CSV and the plots format it and compute nothing.
struct ResultRecord {
    int32_t logged;       // 1: a logged entry; 0: a run of this program
    int32_t readable;     // 0: an abandoned entry, which has no times; 1 otherwise
    int32_t completed;    // a run not cancelled, an entry the log's end did not cut
    int32_t entryNumber;  // an entry's header number; 0 for a run
    int32_t cutFrom;      // an entry cut short: its first DP size index without times; -1 whole

    // The header and machine lines, as the log has them.
    char versionText[56];  // " Version 3.00": the entry's header or this program's
    char startText[32];    // the start time, ctime's 24 characters with a blank or a line end after them
    char endText[32];      // a run's end time; empty for an entry
    char windowsText[200];
    char cpuText[200];
    char memoryText[200];
    int32_t memoryKB;  // the memory size; an entry's when its memory line gives one, else 0

    // What only a run of this program knows; 0, -1 or empty for an entry.
    int64_t mhz;
    int32_t sse, sse2, amd3dNow;  // the kernels that ran
    int32_t cpu;                  // the processor the run was pinned to; -1 none
    char governor[256];           // the frequency governor; empty when unknown
    const char* logFile;          // the log written or read, as the command line names it (the caller's text)

    int32_t passes;
    int32_t minSizeIndex;
    int32_t maxSizeIndex;
    int32_t maxSeconds;

    // By precision (0 single, 1 double) and size index; 0.0 is no value.
    double passMs[2][sizeCountMax][tableColumns];  // each pass: milliseconds of one transform
    double minimumMs[2][sizeCountMax];             // of the fastest pass
    double minimumMsPerK[2][sizeCountMax];         // the same per K, as the tables hold it
    double mflops[2][sizeCountMax];                // of minimumMs (Mflops)

    int32_t checksLogged;  // a completed run up to 1024K: its check lines are in the log
    char spCheckText[72];
    char dpCheckText[80];

    CacheAnalysis analysis;
    int32_t cacheProcessor;  // whose caches the analysis read; -1 none
    int32_t noiseRead;       // a run: the noise was read around its steps
    RunNoise noise;
    NoiseVerdict verdict;

    // The capacity probe of cacheProcessor that the caches were read
    // against (after a run, or on this machine for a logged entry).
    int32_t probed;         // 1: a curve, and the levels found in it; 0: the nominal sizes
    char probeAbsent[200];  // then why, for a person ("--no-probe"); may be empty
    ProbeCurve probeCurve;
    ProbeFindings probeFindings;
    // A logged entry read on this machine (NoteThisProcessor): 1 when the
    // entry's processor line names another processor than thisCpuText.
    int32_t otherProcessor;
    char thisCpuText[200];
};

// The probe a record's caches are read against: a curve, or why there is none.
struct RecordProbe {
    const ProbeCurve* curve;  // null: none
    const char* absent;       // then why, for a person; null: nothing to say
};

// The run in the shared records and runNoise; its caches are those of
// `cacheProcessor` (-1: none), read against `probe` (null: none).
void RecordOfRun(ResultRecord* record, int32_t completed, int32_t cacheProcessor, const RecordProbe* probe = nullptr);
// A logged entry, read against the caches of `cacheProcessor` of this
// machine (-1: none; a log does not record its machine's) and `probe`.
void RecordOfLogEntry(ResultRecord* record, const LogEntry* entry, int32_t cacheProcessor,
                      const RecordProbe* probe = nullptr);

// Sets the record's otherProcessor and thisCpuText: whether its processor
// line and this machine's (`thisCpuText`, as a run would log it) name
// different processors: another vendor, features or model code (the
// clocks are measured, and differ a little), or, where either line has
// another form, another line.
void NoteThisProcessor(ResultRecord* record, const char* thisCpuText);

// ---- analyse.cpp -------------------------------------------------------------

// The whole analysis of the record's times against `caches` (null: none
// known) and, where the record was probed, the levels its probe found
// against them; and the verdict on its noise.
void AnalyseRecord(ResultRecord* record, const PlatformCache* caches, int32_t cacheCount);

// ---- fleet_entry.cpp ---------------------------------------------------------

// A log's processor line, " CPU %s, Features Code %8.8X, Model Code %8.8X, %d MHz".
struct FleetProcessor {
    int32_t parsed;  // 0: the line has another form, and the line alone tells processors apart
    char vendor[13];
    uint32_t featuresCode;
    uint32_t modelCode;
    int32_t mhz;       // measured: identical machines differ in it a little
    const char* line;  // as logged, without the blanks around it: `lineLength` bytes of the caller's text
    int32_t lineLength;
};
// Reads `line`, which the processor then points into: the caller keeps the
// text for as long as the processor is used.
void ReadProcessorLine(const char* line, FleetProcessor* out);

// One logged entry of a fleet, and what the report finds for it. A fleet
// may hold hundreds of thousands: an entry keeps only what the report
// reads, and the rest of a size's figures follow from it (FleetSizeFigure).
struct FleetEntry {
    FleetProcessor processor;
    char edition[12];  // the header's version token, "3.00"
    int32_t readable;  // 0: no readable table; such an entry joins no group
    // By precision and size index, 0.0 where not measured: the size's
    // minimum (of one transform, the fastest pass as logged) and its spread.
    double minimumMs[2][sizeCountMax];
    double spread[2][sizeCountMax];
    // Filled by JudgeFleet:
    int32_t group;                           // index into the report's groups; -1 for none
    int32_t worstPrecision, worstSizeIndex;  // where the ratio is largest; -1 when no size was judged
    double worstRatio;                       // that ratio (FleetRatio); 0.0 when no size was judged
};
// A logged entry's record as the fleet sees it: its processor (from
// `cpuText`, the record's processor line as the caller keeps it), edition
// and the sizes of the record's analysis.
void FillFleetEntry(FleetEntry* entry, const ResultRecord* record, const char* cpuText);
// A size of an entry as the analysis of its run gave it, without the passes
// and the level, which the fleet does not keep.
SizeFigure FleetSizeFigure(const FleetEntry* entry, int32_t precision, int32_t sizeIndex);

// ---- fleet_groups.cpp --------------------------------------------------------

// The measured clocks of a group lie within this share above its lowest.
inline constexpr double fleetMhzTolerance = 0.02;

struct FleetGroup {
    FleetProcessor processor;  // its members' processor; mhz is the lowest clock among them
    int32_t mhzHighest;
    char edition[12];
    int32_t entryCount;
    // Filled by JudgeFleet:
    int32_t timed[2][sizeCountMax];    // members with a time at the size
    double medianMs[2][sizeCountMax];  // the median of their minima; 0.0 for none
};

// An entry slower than its group at one size.
struct FleetOutlier {
    int32_t entry;  // index into the report's entries
    int32_t precision;
    int32_t sizeIndex;
    double ratio;
};

// A fleet's entries and what the report finds. The caller gives the room:
// `groups`, `order` and `scratch` for entryCount items each, `outliers` for
// FleetOutliersRoom(entryCount). Only what is found is written: room left
// unwritten need never be touched (and costs no memory where pages are
// given on first use).
struct FleetReport {
    FleetEntry* entries;
    int32_t entryCount;
    FleetGroup* groups;
    int32_t groupCount;
    FleetOutlier* outliers;
    int32_t outlierCount;
    int32_t* order;   // working room: GroupFleet leaves the readable entries in it, group by group
    double* scratch;  // working room
};
inline constexpr int64_t FleetOutliersRoom(int64_t entryCount) { return 2 * sizeCountMax * entryCount; }
// Puts each readable entry in a group and sets the groups; how a chain of
// clocks is cut is told at the top of fleet_groups.cpp.
void GroupFleet(FleetReport* report);
// The order of processors and editions that the groups are numbered in
// (then by their lowest clock); 0 for the same processor and edition.
int32_t CompareFleetProcessors(const FleetProcessor* x, const char* editionX, const FleetProcessor* y,
                               const char* editionY);

// ---- fleet_outliers.cpp ------------------------------------------------------

// A group judges a size where at least this many of its entries have a time.
inline constexpr int32_t fleetGroupMinimum = 3;
// An outlier's time is at least this share above its group's median.
inline constexpr double fleetSlowerMinimum = 0.10;
bool GroupJudges(const FleetGroup* group, int32_t precision, int32_t sizeIndex);
// True when `entry`'s minimum is fleetSlowerMinimum or more above the
// group's median and the gap is real (FallIsReal against the median).
bool SlowerThanItsGroup(const SizeFigure* entry, double medianMs);
// An entry's minimum over its group's median where the group judges the
// size; 0.0 elsewhere.
double FleetRatio(const FleetReport* report, int32_t entry, int32_t precision, int32_t sizeIndex);
// Groups the entries, finds each group's medians and each entry's ratios,
// and lists the outliers, the largest ratio first: a sort of the entries
// and one of the outliers, whatever the number of groups.
void JudgeFleet(FleetReport* report);

// ---- fleet_runs.cpp ------------------------------------------------------------

// A run is slower than its group where it is an outlier at this many sizes or
// more; one at fewer sizes is listed, not judged.
inline constexpr int32_t fleetSlowerSizesMinimum = 2;

// One entry (a run) of a fleet, as JudgeFleet left its outliers.
struct FleetRunVerdict {
    int32_t slowerSizes;   // the sizes it is an outlier at
    int32_t worstOutlier;  // its worst, an index into the report's outliers; -1 for none
};
// One verdict per entry of the report.
void JudgeFleetRuns(const FleetReport* report, FleetRunVerdict* runs);
bool IsSlowerRun(const FleetRunVerdict* run);

// The runs of one node: the entries the caller puts together under it.
struct FleetNodeVerdict {
    int32_t runs;          // judged at one size or more
    int32_t slowerRuns;    // IsSlowerRun
    int32_t oneSizeRuns;   // an outlier at fewer sizes
    int32_t worstSlower;   // the worst outlier of its slower runs; -1 for none
    int32_t worstOneSize;  // that of its other runs; -1 for none
    int32_t outlier;       // more than half of its runs are slower runs
};
// `nodeOfEntry[e]` is the node of entry e, from 0 to nodeCount - 1, or -1
// to leave it out; an entry whose node is not known is a node of its own.
void JudgeFleetNodes(const FleetReport* report, const FleetRunVerdict* runs, const int32_t* nodeOfEntry,
                     int32_t nodeCount, FleetNodeVerdict* nodes);

// ---- fleet_baseline.cpp --------------------------------------------------------

// One group of a fleet against the same group of an earlier round.
struct FleetBaselineFinding {
    int32_t baselineGroup;            // its group in the earlier report; -1 for none to compare with
    double ratio[2][sizeCountMax];    // its median over the earlier one where both judge the size; 0.0 else
    int32_t slower[2][sizeCountMax];  // 1 where that is slower by the rule of an outlier
    int32_t slowerSizes;
    int32_t worstPrecision, worstSizeIndex;  // the slower size of the largest ratio; -1 for none
    int32_t slowerGroup;                     // slower at fleetSlowerSizesMinimum sizes or more
};
// One finding per group of `current`; both reports as JudgeFleet left them.
void CompareFleetBaseline(const FleetReport* current, const FleetReport* baseline, FleetBaselineFinding* findings);
