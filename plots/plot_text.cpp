// plots/plot_text.cpp: the texts and numbers of a picture: a log's bytes shown, decimals as Qt writes them.
#include <cmath>

#include "plots/plots.h"

size_t PlotText(char* out, size_t size, const char* bytes, size_t length) {
    size_t shown = 0;
    auto put = [&](const char* text, size_t count) {
        for (size_t k = 0; k < count; k++, shown++)
            if (shown + 1 < size) out[shown] = text[k];
    };
    for (size_t k = 0; k < length; k++) {
        const unsigned char byte = static_cast<unsigned char>(bytes[k]);
        char piece[8];
        if (byte == '\t') {
            put(" ", 1);  // a line of the picture has no tab stops
        } else if (IsControlCharacter(bytes[k])) {
            put(piece, VisibleText(piece, sizeof piece, bytes + k, 1));
        } else if (byte < 0x80) {
            put(bytes + k, 1);
        } else {  // Latin-1 as UTF-8
            piece[0] = static_cast<char>(0xC0 | byte >> 6);
            piece[1] = static_cast<char>(0x80 | (byte & 0x3F));
            put(piece, 2);
        }
    }
    if (size > 0) out[shown < size ? shown : size - 1] = '\0';
    return shown;
}

void PlotFixed(char out[plotNumberRoom], double value, int32_t decimals) {
    // A tie at the last decimal is value * 2^(decimals + 1) an odd whole
    // number (10^decimals is 2^decimals times an odd number); printf gives
    // it to the even digit, Qt's numbers away from zero, as the plots first did.
    const double scaled = std::ldexp(std::fabs(value), decimals + 1);
    if (scaled < 9007199254740992.0 && scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0)
        value = std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
    PlatformFormatC(out, plotNumberRoom, "%.*f", static_cast<int>(decimals), value);
}
