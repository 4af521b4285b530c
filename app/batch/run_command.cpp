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
void StartConfiguredRun() {
    const BatchOptions& options = *rc.options;
    runSettings.passes = options.passes;
    runSettings.minSizeIndex = SizeIndexOf(options.minK);
    runSettings.maxSizeIndex = SizeIndexOf(options.maxK);
    runSettings.maxSeconds = options.seconds;
    snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", qPrintable(options.logFile));
    StartRun();
}

int WriteLogAndRemember() {
    rc.logResult = WriteLogEntry();
    return rc.logResult;
}

}  // namespace

int RunCommand(const BatchOptions& options) {
    rc.options = &options;
    AnswerMessageBoxes(options.longAnswer, nullptr);
    InstallTerminal();
    QString governor = FrequencyGovernor();
    if (!governor.isEmpty() && governor != "performance")
        fprintf(stderr, "zyntrel-batch: warning: the processor frequency governor is \"%s\", not \"performance\"; "
                        "timings may vary\n", qPrintable(governor));

    programEdition = options.edition;
    runHooks.writeLogEntry = WriteLogAndRemember;
    runHooks.afterStep = ShowProgress;
    bool started = RunSession(StartConfiguredRun);
    RestoreTerminal();
    EndProgress();
    if (!started) return exitNotLogged;  // start-up failed: nothing was run

    PrintMinimumTable();
    bool completed = rc.logResult >= 0;
    if (!options.jsonFile.isEmpty() && !WriteJsonReport(options.jsonFile, governor, completed)) {
        fprintf(stderr, "%s: Cannot write JSON file\n", qPrintable(options.jsonFile));
        if (completed) return exitNotLogged;
    }
    bool imagesSaved = SaveImages(options);
    if (!completed) return exitCancelled;
    if (!imagesSaved) return exitNotLogged;
    return rc.logResult == 1 ? exitDone : exitNotLogged;
}
