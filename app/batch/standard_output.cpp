// app/batch/standard_output.cpp: standard output checked to its close, like every file the program writes.
#include <cstdio>

#include "app/batch/batch.h"

int FinishStandardOutput(int status, bool logsEntries) {
    bool failed = fflush(stdout) != 0 || ferror(stdout);
    if (fclose(stdout) != 0) failed = true;
    if (!failed) return status;
    fprintf(stderr, "zyntrel-batch: Cannot write standard output\n");
    // A run that has logged its entry has only lost an export; an earlier
    // failure or a cancel keeps its own status.
    if (status != exitDone) return status;
    return logsEntries ? exitExportFailed : exitNotLogged;
}
