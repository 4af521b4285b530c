// app/batch/run_command.cpp: zyntrel-batch run, one benchmark run from start to log entry.
#include <cstdio>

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
    BeginProgress();
}

int WriteLogAndRemember() {
    rc.logResult = WriteEntryHoldingInterrupts(WriteLogEntry);
    return rc.logResult;
}

// After each step: a run that ended without an attempt at its entry was cancelled.
void AfterStep() { ShowProgress(runState.phase == 0 && rc.logResult < 0); }

int StopAsked() { return Interrupted(); }

}  // namespace

int RunCommand(const BatchOptions& options) {
    rc.options = &options;
    if (options.cpu >= 0) {
        QString reason;
        if (!PinToProcessor(options.cpu, &reason)) {
            fprintf(stderr, "zyntrel-batch: --cpu %d: %s\n", options.cpu, qPrintable(reason));
            return exitUsage;
        }
        SetReportedProcessor(options.cpu);  // the caches reported are the pinned processor's
    }
    AnswerMessageBoxes(options.longAnswer, nullptr);
    InstallTerminal();
    QString governor = FrequencyGovernor();
    if (!governor.isEmpty() && governor != "performance")
        fprintf(stderr, "zyntrel-batch: warning: the processor frequency governor is \"%s\", not \"performance\"; "
                        "timings may vary\n", qPrintable(governor));

    programEdition = options.edition;
    runHooks.writeLogEntry = WriteLogAndRemember;
    runHooks.afterStep = AfterStep;
    runHooks.stopAsked = StopAsked;
    bool started = RunSession(StartConfiguredRun, PaintWindow);
    RestoreTerminal();
    EndProgress();
    if (!started) return exitNotLogged;  // start-up failed: nothing was run

    if (!OutputsToStandardOutput(options)) {
        PrintMinimumTable(options.mflops);
        PrintCacheBlock(MachineCacheReport());
    }
    bool completed = rc.logResult >= 0;
    bool exported = true;
    if (ExportWanted(options.jsonFile, &exported) && !WriteJsonReport(options, governor, completed)) {
        SayFileFailure(options.jsonFile, "Cannot write JSON file");
        exported = false;
    }
    if (!SaveImages(options)) exported = false;
    if (!completed) return exitCancelled;
    if (rc.logResult != 1) return exitNotLogged;
    return ExportStatus(exported);
}
