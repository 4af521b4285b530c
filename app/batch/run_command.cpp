// app/batch/run_command.cpp: zyntrel-batch run, one benchmark run from start to log entry.
#include <cstdio>
#include <cstring>

#include "app/batch/batch.h"
#include "core/core.h"
#include "results/results.h"

namespace {

struct RunCommandState {
    const BatchOptions* options = nullptr;
    int logResult = -1;  // -1: no entry attempted (cancelled), 0: failed, 1: written
};
RunCommandState rc;

int32_t SizeIndexOf(int k) {
    int32_t index = 0;
    while ((1 << index) < k) index++;
    return index;
}

// The Run command, with the options as the Parameters dialog would set them.
// A Ctrl-C that came during start-up leaves the run unstarted.
void StartConfiguredRun() {
    const BatchOptions& options = *rc.options;
    runSettings.passes = options.passes;
    runSettings.minSizeIndex = SizeIndexOf(options.minK);
    runSettings.maxSizeIndex = SizeIndexOf(options.maxK);
    runSettings.maxSeconds = options.seconds;
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", qPrintable(options.logFile));
    if (Interrupted()) {
        fprintf(stderr, "zyntrel-batch: cancelled before the first step\n");
        return;
    }
    StartRun();
    StartNoiseReadings();  // between steps only: never inside a timed interval
    BeginProgress();
}

int WriteLogAndRemember() {
    rc.logResult = WriteEntryHoldingInterrupts(WriteLogEntry);
    return rc.logResult;
}

// After each step: a run that ended without an attempt at its entry was cancelled.
void AfterStep() {
    ReadNoiseAfterStep();
    ShowProgress(runState.phase == 0 && rc.logResult < 0);
}

int StopAsked() { return Interrupted(); }

}  // namespace

int RunCommand(const BatchOptions& options) {
    rc.options = &options;
    if (options.cpu >= 0) {
        char reason[320];
        if (!PlatformPinToProcessor(options.cpu, reason, sizeof reason)) {
            fprintf(stderr, "zyntrel-batch: --cpu %d: %s\n", options.cpu, reason);
            return exitUsage;
        }
        SetReportedProcessor(options.cpu);  // the caches reported are the pinned processor's
    }
    AnswerMessageBoxes(options.longAnswer);
    InstallTerminal();
    char governor[256];
    PlatformFrequencyGovernor(nullptr, governor, sizeof governor);
    if (governor[0] != '\0' && strcmp(governor, "performance") != 0)
        fprintf(stderr,
                "zyntrel-batch: warning: the processor frequency governor is \"%s\", not \"performance\"; "
                "timings may vary\n",
                governor);

    programEdition = options.edition;
    runHooks.writeLogEntry = WriteLogAndRemember;
    runHooks.afterStep = AfterStep;
    runHooks.stopAsked = StopAsked;
    bool started = RunSession(StartConfiguredRun);
    RestoreTerminal();
    EndProgress();
    if (!started) return exitNotLogged;  // start-up failed: nothing was run

    const bool completed = rc.logResult >= 0;
    // After the entry, outside every timed interval: the edges of the
    // caches reported, those of the processor the run was pinned to or
    // started on. The probe lets the process run where it could before.
    static ProbeReport probe;
    QByteArray absent = completed ? "--no-probe" : "the run did not complete";
    RecordProbe measured{nullptr, absent.constData()};
    if (completed && options.probe) measured = ProbeForRecord(ReportedProcessor(), &probe, &absent);
    static ResultRecord record;
    RecordOfRun(&record, completed, ReportedProcessor(), &measured);
    const QByteArray logFile = options.logFile.toUtf8();
    record.logFile = logFile.constData();
    record.cpu = options.cpu;
    snprintf(record.governor, sizeof record.governor, "%s", governor);
    const bool exported = ExportResultSet(options, record, true);
    // Last, so that it stands after every other message; a cancelled run logged no figures to doubt.
    if (completed && record.noise.steps > 0) SayIfDisturbed(record);
    if (!completed) return exitCancelled;
    if (rc.logResult != 1) return exitNotLogged;
    return ExportStatus(exported);
}
