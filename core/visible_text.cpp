// core/visible_text.cpp: a text from a log or a command line shown, never obeyed, by a terminal or a picture.
//
// A log's lines come from another machine. Printed as they stand, an escape
// sequence among them would retitle the window, clear the screen or recolour
// the shell, and XML 1.0 cannot hold such a character even as a reference;
// the files keep every byte, and only what reaches a terminal or a viewer is
// written so that a person can read what was there.
#include "core/core.h"

bool IsControlCharacter(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

size_t VisibleText(char* out, size_t size, const char* bytes, size_t length) {
    static const char hex[] = "0123456789abcdef";
    size_t shown = 0;
    auto put = [&](char c) {
        if (shown + 1 < size) out[shown] = c;
        shown++;
    };
    for (size_t k = 0; k < length; k++) {
        const char c = bytes[k];
        if (!IsControlCharacter(c)) {
            put(c);
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(c);
        put('\\');
        put('x');
        put(hex[byte >> 4]);
        put(hex[byte & 0xF]);
    }
    if (size > 0) out[shown < size ? shown : size - 1] = '\0';
    return shown;
}
