// app/desktop/desktop.h: what the mains of zyntrel3 and zyntrel2 share.
//
// Contents, by the file that defines them:
//   desktop_main.cpp   DesktopMain
//   command_line.cpp   AnswerCommandLine
//   display_check.cpp  PrepareDisplay
#pragma once

#include <cstdint>

// ---- desktop_main.cpp ---------------------------------------------------------

// What sets one desktop program apart from the other.
struct DesktopProgram {
    const char* name;          // "zyntrel3"
    const char* version;       // "3.00"
    int32_t edition;           // 3 or 2: the shell's texts and arithmetic
    void (*installKernels)();  // the SIMD kernels, linked into zyntrel3 only; null for none
};
// The whole program: the command line, the display, the application with
// numbers in the C format, then the shell's window and run loop.
int DesktopMain(int argc, char** argv, const DesktopProgram& program);

// ---- command_line.cpp ---------------------------------------------------------

// The benchmark takes no arguments; as a Linux user expects, --help (-h) and
// --version (-v) print their text on standard output, before any window or
// display is needed. Returns true when one of them was given and the program
// ends at once (exit status 0); every other argument is ignored.
bool AnswerCommandLine(int argc, char** argv, const char* program, const char* version);

// ---- display_check.cpp --------------------------------------------------------

// Called before the application is made. With no platform chosen (neither
// QT_QPA_PLATFORM nor -platform) and no display named (DISPLAY,
// WAYLAND_DISPLAY, -display), says so in one line on stderr and returns
// false: the program ends with exit status 1. Otherwise returns true and
// watches the application's start, so that a platform that cannot start
// ends the program the same way, in place of Qt's abort.
bool PrepareDisplay(int argc, char** argv, const char* program);
