// app/desktop/desktop.h: what the mains of zyntrel3 and zyntrel2 share.
//
// Contents, by the file that defines them:
//   desktop_main.cpp   DesktopMain
//   command_line.cpp   AnswerCommandLine
#pragma once

#include <cstdint>

// ---- desktop_main.cpp ---------------------------------------------------------

// What sets one desktop program apart from the other.
struct DesktopProgram {
    const char* name;          // "zyntrel3"
    const char* version;       // "3.00"
    const char* desktopEntry;  // "org.zyntrel.Zyntrel3": the desktop entry, and the window's application id
    int32_t edition;           // 3 or 2: the shell's texts and arithmetic
    void (*installKernels)();  // the SIMD kernels, linked into zyntrel3 only; null for none
};
// The whole program: the command line, the display (PlatformPrepareDisplay),
// the application with numbers in the C format and the desktop entry's
// name, then the shell's window and run loop.
int DesktopMain(int argc, char** argv, const DesktopProgram& program);

// ---- command_line.cpp ---------------------------------------------------------

// The benchmark takes no arguments; as a Linux user expects, --help (-h) and
// --version (-v) print their text on standard output, before any window or
// display is needed. Returns true when one of them was given and the program
// ends at once (exit status 0); every other argument is ignored.
bool AnswerCommandLine(int argc, char** argv, const char* program, const char* version);
