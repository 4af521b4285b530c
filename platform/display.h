// platform/display.h: whether a desktop program can open its display, said in one line when it cannot (qt/display_check.cpp).
#pragma once

#include <cstdint>

// Called by a desktop program before it makes its application, with its
// command line and its name for messages. With no platform chosen (neither
// QT_QPA_PLATFORM nor -platform) and no display named (DISPLAY,
// WAYLAND_DISPLAY, WAYLAND_SOCKET, -display), says so in one line on stderr
// and returns 0: the program ends with exit status 1. Otherwise returns 1 and
// watches the application's start: a platform that cannot start ends the
// program with exit status 1 and one line on stderr that names each display
// tried and why it could not be opened, in place of Qt's abort and of what
// the display libraries say meanwhile; once the platform has started, what
// they said is passed on.
int32_t PlatformPrepareDisplay(int32_t argc, char** argv, const char* program);
