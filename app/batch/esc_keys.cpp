// app/batch/esc_keys.cpp: a lone Esc among the bytes a terminal sends for keys.
//
// Arrow and function keys arrive as ESC [ parameters final (CSI) or ESC O x
// (SS3), Alt with a key as ESC and the key. Only an ESC that nothing follows
// in time, or that another ESC follows, is the Esc key itself.
#include "app/batch/batch.h"

namespace {

enum : int { betweenKeys = 0, afterEsc = 1, insideCsi = 2, afterSs3 = 3 };
constexpr unsigned char escByte = 0x1B;

// A CSI sequence ends with a byte of 0x40 to 0x7E; parameters and
// intermediates (0x20 to 0x3F) come before it.
bool EndsCsi(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

int EscKeysFeed(EscKeyReader* reader, const unsigned char* bytes, size_t count) {
    int presses = 0;
    for (size_t k = 0; k < count; k++) {
        unsigned char c = bytes[k];
        switch (reader->state) {
            case afterEsc:
                if (c == escByte) {
                    presses++;  // Esc twice: the first stood alone
                } else {
                    reader->state = c == '[' ? insideCsi : c == 'O' ? afterSs3 : betweenKeys;
                }
                break;
            case insideCsi:
                // An ESC inside a sequence that never ended begins a new key.
                if (c == escByte)
                    reader->state = afterEsc;
                else if (EndsCsi(c) || c < 0x20)
                    reader->state = betweenKeys;
                break;
            case afterSs3: reader->state = c == escByte ? afterEsc : betweenKeys; break;
            default:
                if (c == escByte) reader->state = afterEsc;
                break;
        }
    }
    return presses;
}

bool EscKeysPending(const EscKeyReader* reader) { return reader->state == afterEsc; }

int EscKeysTimeOut(EscKeyReader* reader) {
    if (reader->state != afterEsc) return 0;
    reader->state = betweenKeys;
    return 1;
}
