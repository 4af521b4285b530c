// platform/clock.h: the monotonic counter and its frequency, the local time as ctime text (linux/clock.cpp).
#pragma once

#include <cstdint>

// A 64-bit monotonic tick count and its ticks per second.
int64_t PlatformCounter();
int64_t PlatformCounterFrequency();

// The C library's local time in ctime form: 24 characters, a line feed, NUL.
void PlatformCtime(char out[26]);
