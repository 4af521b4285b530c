// app/desktop/command_line.cpp: --help and --version of the desktop programs.
#include <cstdio>
#include <cstring>

#include "app/desktop/desktop.h"
#include "core/core.h"

// The scan begins after the program's name and stops at "--", so a --help placed behind it is not
// answered. Arguments are compared whole and in order, and the first match decides: "-v --help"
// prints the version alone, and "-hv" matches nothing.
bool AnswerCommandLine(int argc, char** argv, const char* program, const char* version) {
    for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; i++) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            // The size range and the log's name are filled in from the core's own values, so this
            // text follows them when they change.
            printf(
                "Usage: %s [--help | --version]\n\n"
                "Zyntrel, an FFT cache benchmark: times complex FFTs of %dK to %dK points in single and\n"
                "double precision and shows milliseconds per K as a bar graph. Everything is done in the\n"
                "window: Run starts a run, Esc cancels it, Variables sets passes, sizes and scale. Each\n"
                "completed run is appended to %s in the directory the program was started from.\n\n"
                "  -h, --help     print this text and exit\n"
                "  -v, --version  print the version and exit\n"
                "Other arguments, and Qt's own (-platform, ...), are not the program's.\n",
                program, SizeKOf(0), SizeKOf(largestSizeIndex), startLogFileName);
            return true;
        }
        if (strcmp(argv[i], "--version") == 0 || strcmp(argv[i], "-v") == 0) {
            printf("%s %s\n", program, version);
            return true;
        }
    }
    return false;
}
