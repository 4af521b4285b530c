// app/desktop/desktop.h: what the mains of zyntrel3 and zyntrel2 share.
//
// Contents:
//   command_line.cpp  AnswerCommandLine
#pragma once

// The benchmark takes no arguments; as a Linux user expects, --help (-h) and
// --version print their text on standard output, before any window or
// display is needed. Returns true when one of them was given and the program
// ends at once (exit status 0); every other argument is ignored.
bool AnswerCommandLine(int argc, char** argv, const char* program, const char* version);
