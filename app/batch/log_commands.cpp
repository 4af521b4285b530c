// app/batch/log_commands.cpp: zyntrel-batch show and compare, logged runs brought back.
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "app/batch/batch.h"
#include "core/core.h"
#include "results/results.h"

namespace {

struct LogCommandState {
    const BatchOptions* options = nullptr;
    int wanted = 1;       // the entry the reader pages to
    bool allLoaded = true;  // every file opened and its wanted entry loaded
};
LogCommandState lc;

// The reader asks after each entry whether to page on: yes until the wanted
// entry is on the screen.
bool PageOn() { return lastLoadedEntry < lc.wanted; }

// What the open file chooser leaves behind: the file's own name, its folder
// as the current directory.
void ChooseFile(const QString& file) {
    QFileInfo info(file);
    snprintf(fileChoice.chosenPath, sizeof fileChoice.chosenPath, "%s", qPrintable(info.absoluteFilePath()));
    snprintf(fileChoice.chosenName, sizeof fileChoice.chosenName, "%s", qPrintable(info.fileName()));
    PlatformSetCurrentDirectory(qPrintable(info.absolutePath()));
}

// Loads entry `choice.entry` of `choice.file`, as the Load command does.
void LoadEntry(const LogEntryChoice& choice) {
    lc.wanted = choice.entry;
    ChooseFile(choice.file);
    runState.compareMode = 0;
    int opened = LoadGraphFromLog();
    ReturnToStartDirectory();
    // The reader's own warnings name the log setting or the bare file name;
    // say which file of the command line failed.
    if (!opened)
        fprintf(stderr, "%s: Cannot open graph log file\n", qPrintable(choice.file));
    else if (lastLoadedEntry != choice.entry)
        fprintf(stderr, "%s: Entry %d not found\n", qPrintable(choice.file), choice.entry);
    if (!opened || lastLoadedEntry != choice.entry) lc.allLoaded = false;
}

void ShowEntry() { LoadEntry(lc.options->logA); }

void CompareEntries() {
    runState.compareMode = 0;
    ClearCompareSets();
    LoadEntry(lc.options->logA);
    CaptureSetA();
    LoadEntry(lc.options->logB);
    CaptureSetB();
    ReturnToStartDirectory();
}

void PrintRatioTable() {
    for (int32_t i = 0; i < runSettings.sizeCount; i++) {
        char sp[16], dp[16];
        FormatRatioLabel(sp, MinimumRatio(compareSet.spMinB[i], compareSet.spMinA[i]));
        FormatRatioLabel(dp, MinimumRatio(compareSet.dpMinB[i], compareSet.dpMinA[i]));
        printf("%4d%s%s\n", runSettings.sizeK[i], sp, dp);
    }
    fflush(stdout);
}

int Finish(bool tablePrinted) {
    bool imagesSaved = SaveImages(*lc.options);
    if (!lc.allLoaded || !tablePrinted) return exitNotLogged;
    return imagesSaved ? exitDone : exitNotLogged;
}

}  // namespace

int ShowCommand(const BatchOptions& options) {
    lc.options = &options;
    AnswerMessageBoxes(LongAnswer::ok, PageOn);
    if (!RunSession(ShowEntry)) return exitNotLogged;
    if (lc.allLoaded) PrintMinimumTable();
    return Finish(lc.allLoaded);
}

int CompareCommand(const BatchOptions& options) {
    lc.options = &options;
    AnswerMessageBoxes(LongAnswer::ok, PageOn);
    if (!RunSession(CompareEntries)) return exitNotLogged;
    if (lc.allLoaded) PrintRatioTable();
    if (lc.allLoaded && options.report && !WriteComparisonFile()) return exitNotLogged;
    return Finish(lc.allLoaded);
}
