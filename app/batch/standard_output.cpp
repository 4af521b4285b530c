// app/batch/standard_output.cpp: standard output checked to its close, like every file the program writes.
//
// A reader that has gone (head has its lines, a pager was quit) makes every
// later write fail with EPIPE: the command ends with its failure status and
// says nothing more about it.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/batch/batch.h"
#include "platform/platform.h"

namespace {

int standardOutputError = 0;  // errno of the first failed write, 0 while none failed

bool Noted(bool written) {
    if (!written && standardOutputError == 0) standardOutputError = errno != 0 ? errno : EIO;
    return written;
}

// A write that failed where nobody noted its errno.
int ProbedError() { return PlatformStandardOutputReaderGone() ? EPIPE : EIO; }

}  // namespace

bool FlushStandardOutput() { return Noted(fflush(stdout) == 0) && !ferror(stdout); }

bool WriteStandardOutput(const QByteArray& bytes) {
    size_t length = static_cast<size_t>(bytes.size());
    bool written = standardOutputError != EPIPE &&
                   Noted(fwrite(bytes.constData(), 1, length, stdout) == length && fflush(stdout) == 0);
    // Said by the caller, which names the output: not again at the close.
    if (!written) clearerr(stdout);
    return written;
}

int StandardOutputError() { return standardOutputError; }

int FinishStandardOutput(int status, bool logsEntries) {
    bool failed = !FlushStandardOutput();
    if (failed && standardOutputError == 0) standardOutputError = ProbedError();
    if (!Noted(fclose(stdout) == 0)) failed = true;
    if (!failed) return status;
    if (standardOutputError != EPIPE)
        fprintf(stderr, "zyntrel-batch: Cannot write standard output (%s)\n", strerror(standardOutputError));
    // A run that has logged its entry has only lost an export; an earlier
    // failure or a cancel keeps its own status.
    if (status != exitDone) return status;
    return logsEntries ? exitExportFailed : exitNotLogged;
}
