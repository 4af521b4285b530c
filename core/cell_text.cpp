// core/cell_text.cpp: the 7-character text of one result cell, shared by the log and the graph.
#include <cstdio>

#include "core/core.h"

// The largest value whose "%7.0f" text fits seven characters; a value that
// rounds above it is written as it, so that a field never holds the first
// seven digits of a longer number (a value ten or more times too small).
static constexpr double cellTextLargest = 9999999.0;

// The forms are tried from the widest value down and the last that matches
// wins, so 100 stays whole, 99.99 rounds to "100.0" and 0.9999 to "1.000".
void FormatCellText(char out[8], double value) {
    if (value == 0.0) {
        snprintf(out, 8, "%s", "       ");
        return;
    }
    if (value >= cellTextLargest + 0.5) value = cellTextLargest;
    const char* form = "%7.0f";
    if (value < 100.0) form = "%7.1f";
    if (value < 10.0) form = "%7.2f";
    if (value < 1.0) form = "%7.3f";
    PlatformFormatC(out, 8, form, value);  // a point, whatever the locale: the log reads back anywhere
}
