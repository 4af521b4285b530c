// tests/whole_match.h: whether a whole text matches a POSIX extended regular expression.
//
// The tests use this in place of <regex>, whose inlined code makes g++ 12
// warn (-Wmaybe-uninitialized) in the sanitizer build.
#pragma once

#include <regex.h>

#include <string>

// True when `pattern` (ERE; [0-9] for a digit) matches the whole of `text`.
inline bool MatchesWhole(const std::string& text, const std::string& pattern) {
    regex_t compiled;
    if (regcomp(&compiled, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) return false;
    bool matched = regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&compiled);
    return matched;
}
