// shell/program.cpp: the desktop program of an edition, on the window of the linked backend.
#include "core/core.h"
#include "graph/graph.h"
#include "results/results.h"
#include "shell/shell.h"

int ShellProgramMain(int32_t edition) {
    programEdition = edition;
    runHooks = RunHooks{&mainWindowClass, PaintWindowNow, RedrawGraph, WriteLogEntry, nullptr, nullptr};
    return ProgramMain(1);
}
