// platform/platform.h: the one boundary to the outside world, one header per service.
//
// The subsystems see the machine, the clock, files, the window and its
// messages only through these plain functions and records. Implementations:
//   linux/     clock, processor, system, file, memory, cache, processor-set and
//              noise services, the terminal, the standard streams and the
//              signals (Linux, x86-64)
//   headless/  window, messages, message boxes and Esc state without a display
//   qt/        GraphCanvas on a QImage and Picture as SVG or PNG (both used with
//              and without a display), and the desktop backend: window,
//              messages, dialogs, file choosers, the display check
//
// Contents, by service header:
//   clock.h          the monotonic counter and its frequency, the local time as ctime text
//   processor.h      CPUID, the time-stamp counter, the fault guard and its probe instructions
//   system.h         the version query and the memory status
//   directories.h    the current directory, entered and held by paths of any length
//   files.h          files read whole, appended whole, replaced whole (at once or in pieces); which
//                    file a name names, where a new one would be made
//   numbers.h        printf-style numbers in the C format, whatever the locale
//   stops.h          stops and continuations of the process (Ctrl-Z, SIGSTOP)
//   signals.h        the signals that end or stop the program, Ctrl-C, the exit at once
//   terminal.h       the terminal on standard input: its key mode, the keys typed, the foreground job
//   streams.h        the standard streams: which is a terminal, whether standard output's reader has gone
//   memory.h         aligned blocks, whole pages, and huge pages where the system offers them
//   caches.h         the processor caches and frequency governors the kernel describes, who shares
//                    the last level
//   processors.h     the start processor, the current one, the available ones, pinning and back
//   noise.h          the time others took: steal, involuntary switches, each processor's busy time
//   window.h         the main window, its messages, message boxes and the Esc key state
//   dialogs.h        modal dialogs from templates and their controls
//   choosers.h       the open and save file choosers
//   display.h        whether a desktop program can open its display, said in one line when not
//   canvas.h         GraphCanvas: the graph painter's drawing operations
//   picture.h        Picture: antialiased pictures drawn by plain calls, ended as SVG or PNG bytes
#pragma once

#include "platform/caches.h"
#include "platform/canvas.h"
#include "platform/choosers.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/directories.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/noise.h"
#include "platform/numbers.h"
#include "platform/picture.h"
#include "platform/processor.h"
#include "platform/processors.h"
#include "platform/signals.h"
#include "platform/stops.h"
#include "platform/streams.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "platform/window.h"
