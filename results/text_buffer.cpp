// results/text_buffer.cpp: TextAppend.
#include "results/text_buffer.h"

#include <cstdarg>

#include "platform/platform.h"

void TextAppend(TextBuffer* buffer, const char* format, ...) {
    size_t room = textBufferBytes - buffer->length;
    va_list args;
    va_start(args, format);
    int written = PlatformVFormatC(buffer->text + buffer->length, room, format, args);
    va_end(args);
    // A result of room or more moves length by only room - 1, so length stays below
    // textBufferBytes and the next room is at least 1.
    if (written > 0) buffer->length += static_cast<size_t>(written) < room ? static_cast<size_t>(written) : room - 1;
}
