// results/text_buffer.h: a file's whole text composed in memory, then written with one append.
#pragma once

#include <cstddef>

// Enough for the longest log entry or comparison report (about 3.5 KB).
inline constexpr size_t textBufferBytes = 8192;

struct TextBuffer {
    char text[textBufferBytes];
    size_t length;
};

// Appends formatted text, numbers in the C format whatever the locale. The
// records' texts are bounded, so it cannot overflow; if it ever did, the
// text would end at the buffer's end instead of running past it.
__attribute__((format(printf, 2, 3))) void TextAppend(TextBuffer* buffer, const char* format, ...);
