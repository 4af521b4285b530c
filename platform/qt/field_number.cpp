// platform/qt/field_number.cpp: the unsigned number an edit field's text stands for.
//
// Plain code over the text's bytes, so that the fuzz target reads fields
// exactly as the dialogs do.
#include "platform/qt/desktop.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// Decimal digits with blanks around them allowed; anything else, nothing at
// all, or a value above 4,294,967,295 reads as 0.
uint32_t DesktopFieldNumber(const char* text, size_t length) {
    size_t begin = 0, end = length;
    while (begin < end && IsBlank(text[begin])) begin++;
    while (end > begin && IsBlank(text[end - 1])) end--;
    uint64_t value = 0;
    for (size_t i = begin; i < end; i++) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > UINT32_MAX) return 0;
    }
    return static_cast<uint32_t>(value);
}
