// results/log_writer.cpp: appends the finished run in the shared records to the results log.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "core/core.h"
#include "results/results.h"
#include "results/text_buffer.h"

namespace {

// An entry is at most about 3.5 KB: two tables of 11 rows of 5 + 12 x 7
// characters, three summary lines of up to 199 characters, the check lines
// and the fixed lines. The whole entry is composed here first and written
// with one append, so that a reader never sees half an entry.
TextBuffer lwText;

// One row per size from first to last: the size in K, then one field per pass.
void LwAppendTable(const double table[sizeCountMax][tableColumns], int32_t first, int32_t last, int32_t passes) {
    for (int32_t i = first; i <= last; i++) {
        TextAppend(&lwText, "%5d", runSettings.sizeK[i]);
        for (int32_t j = 0; j < passes; j++) {
            char cell[8];
            FormatCellText(cell, runSettings.sizeK[i] * table[i][j]);
            TextAppend(&lwText, "%s", cell);
        }
        TextAppend(&lwText, "\n");
    }
}

}  // namespace

int WriteLogEntry() {
    // A bad record must never reach outside a row: sizes and passes are held
    // to what the tables have.
    int32_t sizeCount = std::clamp(runSettings.sizeCount, 1, sizeCountMax);
    int32_t first = std::clamp(runSettings.minSizeIndex, 0, sizeCount - 1);
    int32_t last = std::clamp(runSettings.maxSizeIndex, 0, sizeCount - 1);
    int32_t passes = std::clamp(runSettings.passes, 0, std::clamp(runSettings.maxPasses, 0, tableColumns));
    int edition2 = programEdition == 2;

    // A relative log name is taken from the start directory, never from
    // wherever the current directory happens to be.
    int inStartDirectory = ReturnToStartDirectory();

    lwText.length = 0;
    TextAppend(&lwText, "\n\n ###########################################################\n");
    TextAppend(&lwText, "     Zyntrel Test %s %s \n", ProgramVersionLabel(), resultsTable.runStartText);
    if (edition2)
        TextAppend(&lwText, " By Kel Marrowdene via Orvin Pellam's code and new optimisation\n\n");
    else
        TextAppend(&lwText, " By Kel Marrowdene via Orvin Pellam's code and now SSE, SSE2, 3DNow\n\n");
    TextAppend(&lwText, " %s\n", systemSummary.windowsText);
    TextAppend(&lwText, " %s\n", systemSummary.cpuText);
    TextAppend(&lwText, " %s\n", systemSummary.memoryText);
    TextAppend(&lwText, "  %d Passes Min %d K Max %d K Max Seconds %d\n\n", runSettings.passes,
               runSettings.sizeK[first], runSettings.sizeK[last], runSettings.maxSeconds);

    if (edition2) {
        TextAppend(&lwText, " Size  Single Precision FFTs\n");
    } else {
        TextAppend(&lwText, " Size  Single Precision FFTs ");
        if (simdChoice.useSse)
            TextAppend(&lwText, "using SSE\n");
        else if (simdChoice.use3dNow)
            TextAppend(&lwText, "using 3DNow\n");
        else
            TextAppend(&lwText, "\n");
    }
    TextAppend(&lwText, "    K  Millisecond each pass\n");
    LwAppendTable(resultsTable.sp, first, last, passes);

    if (edition2) {
        TextAppend(&lwText, "\n Size  Double Precision FFTs\n");
    } else {
        TextAppend(&lwText, "\n Size  Double Precision FFTs ");
        TextAppend(&lwText, simdChoice.useSse2 ? "using SSE2\n" : "\n");
    }
    TextAppend(&lwText, "    K  Millisecond each pass\n");
    LwAppendTable(resultsTable.dp, first, last, passes);

    // The checks run on 1024K only; the entry says Max 1024 K exactly then.
    if (last == largestSizeIndex) {
        TextAppend(&lwText, "\n%s\n", resultsTable.spCheckText);
        TextAppend(&lwText, "%s\n", resultsTable.dpCheckText);
    }

    RefreshDateTime();
    TextAppend(&lwText, "\n               End FFT Test %s\n", resultsTable.dateTimeText);

    // A failed append leaves the log as it was: only whole entries.
    int32_t result = fileCannotOpen;
    if (inStartDirectory || runSettings.logFileName[0] == '/')
        result = PlatformAppendFile(runSettings.logFileName, lwText.text, lwText.length);
    if (result == fileDone) return 1;
    const char* text = result == fileCannotWrite ? "Cannot write log file" : "Cannot open log file";
    PlatformMessageBox(text, runSettings.logFileName, mbIconWarning | mbOk, 0);
    return 0;
}
