// app/desktop/desktop.h: what the mains of zyntrel3 and zyntrel2 share.
//
// Contents, by the file that defines them:
//   command_line.cpp   AnswerCommandLine
//   display_check.cpp  PrepareDisplay
#pragma once

// The benchmark takes no arguments; as a Linux user expects, --help (-h) and
// --version (-v) print their text on standard output, before any window or
// display is needed. Returns true when one of them was given and the program
// ends at once (exit status 0); every other argument is ignored.
bool AnswerCommandLine(int argc, char** argv, const char* program, const char* version);

// Called before the application is made. With no platform chosen (neither
// QT_QPA_PLATFORM nor -platform) and no display named (DISPLAY,
// WAYLAND_DISPLAY, -display), says so in one line on stderr and returns
// false: the program ends with exit status 1. Otherwise returns true and
// watches the application's start, so that a platform that cannot start
// ends the program the same way, in place of Qt's abort.
bool PrepareDisplay(int argc, char** argv, const char* program);
