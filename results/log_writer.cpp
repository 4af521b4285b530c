// results/log_writer.cpp: appends the finished run in the shared records to the results log.
#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "core/core.h"
#include "results/results.h"

namespace {

// An entry is at most about 3.5 KB: two tables of 11 rows of 5 + 12 x 7
// characters, three summary lines of up to 199 characters, the check lines
// and the fixed lines. The whole entry is composed here first and written
// with one append, so that a reader never sees half an entry.
constexpr size_t lwEntryBytes = 8192;
char lwEntry[lwEntryBytes];
size_t lwLength;

__attribute__((format(printf, 1, 2))) void LwAppend(const char* format, ...) {
    size_t room = lwEntryBytes - lwLength;
    va_list args;
    va_start(args, format);
    int written = vsnprintf(lwEntry + lwLength, room, format, args);
    va_end(args);
    // Cannot overflow with the records' bounded texts; if it ever did, the
    // entry ends at the buffer's end instead of running past it.
    if (written > 0) lwLength += static_cast<size_t>(written) < room ? static_cast<size_t>(written) : room - 1;
}

int32_t LwClamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

// One row per size from first to last: the size in K, then one field per pass.
void LwAppendTable(const double table[sizeCountMax][tableColumns], int32_t first, int32_t last, int32_t passes) {
    for (int32_t i = first; i <= last; i++) {
        LwAppend("%5d", runSettings.sizeK[i]);
        for (int32_t j = 0; j < passes; j++) {
            char cell[8];
            FormatCellText(cell, runSettings.sizeK[i] * table[i][j]);
            LwAppend("%s", cell);
        }
        LwAppend("\n");
    }
}

}  // namespace

int WriteLogEntry() {
    // A bad record must never reach outside a row: sizes and passes are held
    // to what the tables have.
    int32_t sizeCount = LwClamp(runSettings.sizeCount, 1, sizeCountMax);
    int32_t first = LwClamp(runSettings.minSizeIndex, 0, sizeCount - 1);
    int32_t last = LwClamp(runSettings.maxSizeIndex, 0, sizeCount - 1);
    int32_t passes = LwClamp(runSettings.passes, 0, LwClamp(runSettings.maxPasses, 0, tableColumns));
    int edition2 = programEdition == 2;

    // A relative log name is taken from the start directory; if it cannot be
    // made current, the open below reports the trouble.
    PlatformSetCurrentDirectory(runSettings.startDirectory);

    lwLength = 0;
    LwAppend("\n\n ###########################################################\n");
    LwAppend("     Zyntrel Test %s %s \n", ProgramVersionLabel(), resultsTable.runStartText);
    if (edition2)
        LwAppend(" By Kel Marrowdene via Orvin Pellam's code and new optimisation\n\n");
    else
        LwAppend(" By Kel Marrowdene via Orvin Pellam's code and now SSE, SSE2, 3DNow\n\n");
    LwAppend(" %s\n", systemSummary.windowsText);
    LwAppend(" %s\n", systemSummary.cpuText);
    LwAppend(" %s\n", systemSummary.memoryText);
    LwAppend("  %d Passes Min %d K Max %d K Max Seconds %d\n\n", runSettings.passes, runSettings.sizeK[first],
             runSettings.sizeK[last], runSettings.maxSeconds);

    if (edition2) {
        LwAppend(" Size  Single Precision FFTs\n");
    } else {
        LwAppend(" Size  Single Precision FFTs ");
        if (simdChoice.useSse)
            LwAppend("using SSE\n");
        else if (simdChoice.use3dNow)
            LwAppend("using 3DNow\n");
        else
            LwAppend("\n");
    }
    LwAppend("    K  Millisecond each pass\n");
    LwAppendTable(resultsTable.sp, first, last, passes);

    if (edition2) {
        LwAppend("\n Size  Double Precision FFTs\n");
    } else {
        LwAppend("\n Size  Double Precision FFTs ");
        LwAppend(simdChoice.useSse2 ? "using SSE2\n" : "\n");
    }
    LwAppend("    K  Millisecond each pass\n");
    LwAppendTable(resultsTable.dp, first, last, passes);

    // The checks run on 1024K only; the entry says Max 1024 K exactly then.
    if (last == 10) {
        LwAppend("\n%s\n", resultsTable.spCheckText);
        LwAppend("%s\n", resultsTable.dpCheckText);
    }

    RefreshDateTime();
    LwAppend("\n               End FFT Test %s\n", resultsTable.dateTimeText);

    if (!PlatformAppendFile(runSettings.logFileName, lwEntry, lwLength)) {
        PlatformMessageBox("Cannot open log file", runSettings.logFileName, mbIconWarning | mbOk, 0);
        return 0;
    }
    return 1;
}
