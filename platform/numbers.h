// platform/numbers.h: printf-style numbers in the C format, whatever the locale (linux/numbers.cpp).
#pragma once

#include <cstdarg>
#include <cstddef>

// snprintf and vsnprintf in the C locale, whatever locale the process runs
// in: a point before the decimals, no grouping. Every printf-style number
// of a file, a stream or the graph is formatted with these (Qt's number
// texts, QString::number and the JSON writer, know no locale already).
__attribute__((format(printf, 3, 4))) int PlatformFormatC(char* out, size_t size, const char* format, ...);
int PlatformVFormatC(char* out, size_t size, const char* format, va_list arguments);
