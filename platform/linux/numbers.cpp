// platform/linux/numbers.cpp: numbers written in the C format, whatever the locale.
//
// printf follows LC_NUMERIC, which Qt's application objects set from the
// environment: under de_DE, fr_FR or tr_TR "%7.3f" writes a decimal comma,
// and a log or report written so reads back as nothing on any machine. The
// conversion runs here in the C locale of the calling thread alone, so that
// the rest of the process keeps the locale it was given.
#include <locale.h>

#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

namespace {

// Made once; the C locale is built in, so this fails only without memory,
// and the conversion then runs in the process's locale as before.
locale_t CNumbers() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

}  // namespace

int PlatformVFormatC(char* out, size_t size, const char* format, va_list arguments) {
    locale_t c = CNumbers();
    locale_t previous = c ? uselocale(c) : static_cast<locale_t>(0);
    int written = vsnprintf(out, size, format, arguments);
    if (c) uselocale(previous);
    return written;
}

int PlatformFormatC(char* out, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int written = PlatformVFormatC(out, size, format, arguments);
    va_end(arguments);
    return written;
}
