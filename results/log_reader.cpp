// results/log_reader.cpp: a results log read into entries, one at a time, over its bytes.
//
// The reader relies on the writer's fixed layout: after each header line come
// the rest of the header, the by-line, an empty line, the three summary lines,
// the settings line, an empty line and the two tables, each a " Size" heading,
// a caption and one row per size of 7-character pass fields.
//
// The log is read whole into memory once and parsed from there, so a pipe
// works and an endless input ends. Each entry is parsed, as a stream of its
// own, from its header up to the next header line: an entry cut short (a
// crash, an old partial write) cannot reach into the next one, which is then
// read as usual. Nothing is kept between entries but the cursor's offset and
// the settings an entry leaves to the next.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "results/results.h"

namespace {

// A line is read into 120 characters: up to 118 with its end fit whole; a
// longer one comes in pieces of 119, and each piece counts as a line.
constexpr int lrLineBytes = 120;
constexpr int lrPieceChars = lrLineBytes - 1;
const char lrHeaderText[] = "     Zyntrel Test";
const char lrTableText[] = " Size";
constexpr size_t lrTokenSkip = 27;  // header characters before the version token
constexpr size_t lrTokenChars = 11;
constexpr int lrTimeChars = 25;  // the blank before the start time and its 24 characters
constexpr int lrSizeChars = 5;   // the size column of a table row
constexpr int lrFieldChars = 7;

// Reads one line, or one piece of a long line, without its end (a line feed,
// or a carriage return and a line feed: both alike). Returns 0 at the end of
// the file when nothing was read; *ended tells whether the line end was taken.
int LrReadLine(FILE* file, char line[lrLineBytes], int* ended) {
    int n = 0;
    *ended = 0;
    while (n < lrPieceChars) {
        int c = getc(file);
        if (c == EOF) break;
        if (c == '\n') {
            *ended = 1;
            break;
        }
        if (c == '\r') {
            int next = getc(file);
            if (next == '\n' || next == EOF) {
                *ended = 1;
                break;
            }
            ungetc(next, file);
        }
        line[n++] = static_cast<char>(c);
    }
    line[n] = '\0';
    return n > 0 || *ended;
}

void LrSkipLines(FILE* file, int count) {
    char line[lrLineBytes];
    int ended;
    for (int k = 0; k < count; k++) LrReadLine(file, line, &ended);
}

// Characters are told apart as ASCII, never as the locale would: under
// tr_TR tolower('I') is not 'i', and a log must read the same everywhere.
char LrLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
int LrIsDigit(char c) { return c >= '0' && c <= '9'; }
int LrIsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Case is ignored; a line shorter than the prefix does not match.
int LrStartsWith(const char* line, const char* prefix) {
    for (; *prefix; line++, prefix++)
        if (LrLower(*line) != LrLower(*prefix)) return 0;
    return 1;
}

// A whole number at *text (leading blanks skipped) that fits int32; 0 when
// there is none, with *value unchanged.
int LrTakeInt(const char** text, int32_t* value) {
    char* end;
    long long number = strtoll(*text, &end, 10);
    if (end == *text || number < INT32_MIN || number > INT32_MAX) return 0;
    *value = static_cast<int32_t>(number);
    *text = end;
    return 1;
}

const char* LrSkipSpace(const char* p) {
    while (*p && LrIsSpace(*p)) p++;
    return p;
}

const char* LrSkipWord(const char* p) {
    while (*p && !LrIsSpace(*p)) p++;
    return p;
}

// The version token after the first 27 characters, cut to 11, and the 25
// characters that follow the whole token. The version number is the
// token's whole-number part ("3.00" gives 3).
void LrTakeHeader(const char* header, LogEntry* entry) {
    char token[lrTokenChars + 1] = "";
    const char* time = "";
    if (strlen(header) > lrTokenSkip) {
        const char* start = LrSkipSpace(header + lrTokenSkip);
        time = LrSkipWord(start);
        size_t length = static_cast<size_t>(time - start);
        if (length > lrTokenChars) length = lrTokenChars;
        memcpy(token, start, length);
        token[length] = '\0';
    }
    snprintf(entry->versionText, sizeof entry->versionText, " Version %s", token);
    // The trailing blank stands where a ctime text has its line feed.
    snprintf(entry->dateTimeText, sizeof entry->dateTimeText, "%.*s ", lrTimeChars, time);
    const char* p = token;
    LrTakeInt(&p, &entry->versionNumber);
}

// A summary line less the blank the writer put before it.
void LrTakeSummaryLine(FILE* file, char* out, size_t size) {
    char line[lrLineBytes];
    int ended;
    LrReadLine(file, line, &ended);
    snprintf(out, size, "%s", line[0] ? line + 1 : line);
}

// The memory size in KB: the number after the first word (" Memory %d KB,
// ..."), or else the number after the word "Size" (" From GlobalMemoryStatus:
// Size %d KB, ..."), so that both editions' lines give the logged machine's.
// Neither: *memoryKB keeps what it held.
void LrTakeMemoryKB(const char* memoryLine, int32_t* memoryKB) {
    const char* p = LrSkipWord(LrSkipSpace(memoryLine));
    if (LrTakeInt(&p, memoryKB)) return;
    for (p = LrSkipSpace(memoryLine); *p; p = LrSkipSpace(LrSkipWord(p))) {
        const char* next = LrSkipWord(p);
        if (next - p == 4 && LrStartsWith(p, "Size") && LrTakeInt(&next, memoryKB)) return;
    }
}

// The settings line as eleven tokens. Passes are held to 1..maxPasses, as
// the writer holds its fields, so that a row never reaches past the table;
// a range whose smallest size lies above its largest leaves the range as it
// was and returns 0: the entry is abandoned. A largest size beyond the
// workspace stays for the display; a run started afterwards lowers it to
// what the workspace holds. What does not read keeps its value.
int LrTakeSettings(FILE* file, LogSettings* settings) {
    int passes = 0, smallest = 0, largest = 0, seconds = 0;
    char word[7][lrLineBytes];
    int got = fscanf(file, "%d %119s %119s %d %119s %119s %d %119s %119s %119s %d", &passes, word[0], word[1],
                     &smallest, word[2], word[3], &largest, word[4], word[5], word[6], &seconds);
    int32_t columns = std::clamp(settings->maxPasses, 1, tableColumns);
    if (got >= 1) settings->passes = std::clamp(passes, 1, columns);
    int32_t first = settings->minSizeIndex;
    int32_t last = settings->maxSizeIndex;
    for (int32_t i = 0; i < sizeCountMax; i++) {
        if (got >= 4 && SizeKOf(i) == smallest) first = i;
        if (got >= 7 && SizeKOf(i) == largest) last = i;
    }
    if (got >= 11 && seconds > 0) settings->maxSeconds = seconds;
    if (first < 0 || first > last || last >= sizeCountMax) return 0;
    settings->minSizeIndex = first;
    settings->maxSizeIndex = last;
    return 1;
}

// Skips `skip` lines, then reads a table heading and its caption; 0 when the
// heading does not begin with " Size".
int LrTakeTableHeading(FILE* file, int skip) {
    char line[lrLineBytes];
    int ended;
    LrSkipLines(file, skip);
    LrReadLine(file, line, &ended);
    if (!LrStartsWith(line, lrTableText)) return 0;
    LrSkipLines(file, 1);
    return 1;
}

// A 7-character field as a C decimal conversion reads it in the C locale:
// leading blanks, a sign, digits with at most one point, an exponent; what
// does not convert gives 0.0, so seven blanks are no value. A value beyond
// a double's range reads 0.0 too. The conversion is the C++ one, which
// knows no locale: strtod under de_DE would stop at the point of "1.02".
double LrFieldValue(const char* field) {
    char number[lrFieldChars + 1];
    size_t n = 0;
    size_t digits = 0;
    const char* p = LrSkipSpace(field);
    int negative = *p == '-';
    if (*p == '+' || *p == '-') p++;
    for (; LrIsDigit(*p); digits++) number[n++] = *p++;
    if (*p == '.')
        for (number[n++] = *p++; LrIsDigit(*p); digits++) number[n++] = *p++;
    if (!digits) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1 + (p[1] == '+' || p[1] == '-');
        if (LrIsDigit(*exponent))
            while (p < exponent || LrIsDigit(*p)) number[n++] = *p++;
    }
    double value = 0.0;
    if (std::from_chars(number, number + n, value).ec != std::errc() || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

// Where a row's pass fields begin: after its size. The writer's size column
// is the first 5 characters, blanks then digits; a field of 1,000,000 ms or
// more fills its 7 characters, so no blank ends the size's digits there, and
// the fields begin at the column's end. Otherwise (a row edited by hand) the
// size is a number of up to 5 characters after blanks.
const char* LrFirstField(const char* row) {
    int k = 0;
    while (k < lrSizeChars && row[k] == ' ') k++;
    int digits = 0;
    while (k + digits < lrSizeChars && LrIsDigit(row[k + digits])) digits++;
    if (digits > 0 && k + digits == lrSizeChars && row[lrSizeChars] != '\0' && !LrIsSpace(row[lrSizeChars]))
        return row + lrSizeChars;
    const char* p = LrSkipSpace(row);
    k = 0;  // a sign counts among the 5 characters
    if (*p == '+' || *p == '-') {
        p++;
        k++;
    }
    for (; k < lrSizeChars && LrIsDigit(*p); k++) p++;
    return p;
}

// One row per size of the range: a size number (not used), then one field
// per pass holding milliseconds, stored per K. A row that ends early, or a
// file that ends, leaves the missing cells at 0.0. Returns the first size
// index whose row the end of the input cut short, -1 for none.
int32_t LrTakeTable(FILE* file, const LogSettings* settings, double table[sizeCountMax][tableColumns]) {
    int32_t cutFrom = -1;
    for (int32_t i = settings->minSizeIndex; i <= settings->maxSizeIndex; i++) {
        char line[lrLineBytes];
        int ended;
        int got = LrReadLine(file, line, &ended);
        const char* p = LrFirstField(line);
        int whole = 1;
        for (int32_t j = 0; j < settings->passes; j++) {
            char field[lrFieldChars + 1];
            size_t n = 0;
            while (n < lrFieldChars && p[n]) n++;
            if (n < lrFieldChars) whole = 0;
            memcpy(field, p, n);
            field[n] = '\0';
            p += n;
            table[i][j] = LrFieldValue(field) / SizeKOf(i);
        }
        if (!whole && feof(file) && cutFrom < 0) cutFrom = i;
        while (got && !ended) got = LrReadLine(file, line, &ended);
    }
    return cutFrom;
}

// Reads the entry after its header line from a stream that ends where the
// next header begins (nextHeader 1) or where the log ends; 0 when it has no
// readable table, in which case the tables are left clear and the labels
// and settings read so far stay set. Sets cutFrom of a readable entry: as
// LrTakeTable's, for the double precision table.
int LrTakeEntry(FILE* file, const char* header, int nextHeader, LogEntry* entry) {
    LrTakeHeader(header, entry);
    LrSkipLines(file, 3);  // rest of the header, by-line, empty line
    LrTakeSummaryLine(file, entry->windowsText, sizeof entry->windowsText);
    LrTakeSummaryLine(file, entry->cpuText, sizeof entry->cpuText);
    LrTakeSummaryLine(file, entry->memoryText, sizeof entry->memoryText);
    LrTakeMemoryKB(entry->memoryText, &entry->settings.memoryKB);

    // After the settings tokens: the rest of their line and an empty line.
    int readable = LrTakeSettings(file, &entry->settings) && LrTakeTableHeading(file, 2);
    if (readable) {
        LrTakeTable(file, &entry->settings, entry->sp);
        readable = LrTakeTableHeading(file, 1);
    }
    int32_t cutFrom = readable ? LrTakeTable(file, &entry->settings, entry->dp) : -1;
    // A header met where the entry's lines were still expected: the entry
    // was cut short and the next one begins there.
    if (nextHeader && feof(file)) readable = 0;
    // A table cut off at its heading leaves no half-read entry behind.
    if (!readable) {
        memset(entry->sp, 0, sizeof entry->sp);
        memset(entry->dp, 0, sizeof entry->dp);
    }
    entry->cutFrom = readable ? cutFrom : -1;
    return readable;
}

// The offset of the next piece that begins with the header text, or of the
// end of the stream; the stream is left there.
long LrFindNextHeader(FILE* file) {
    char line[lrLineBytes];
    int ended;
    for (;;) {
        long at = ftell(file);
        if (!LrReadLine(file, line, &ended) || LrStartsWith(line, lrHeaderText)) {
            fseek(file, at, SEEK_SET);
            return at;
        }
    }
}

}  // namespace

int32_t ReadLogFile(const char* path, PlatformFileBytes* log) {
    return PlatformReadWholeFile(path, logBytesLimit, log);
}

int32_t CountLogHeaders(const char* bytes, size_t length) {
    FILE* file = PlatformOpenByteStream(bytes, length);
    if (!file) return 0;
    char line[lrLineBytes];
    int ended;
    int32_t count = 0;
    while (LrReadLine(file, line, &ended))
        if (LrStartsWith(line, lrHeaderText)) count++;
    fclose(file);
    return count;
}

void OpenLogCursor(LogCursor* cursor, const char* bytes, size_t length, const LogSettings* start) {
    *cursor = LogCursor{bytes, length, 0, 0, *start};
}

int32_t NextLogEntry(LogCursor* cursor, LogEntry* entry) {
    // The rest of the log, from the piece where the last entry ended.
    FILE* rest = cursor->next < cursor->length
                     ? PlatformOpenByteStream(cursor->bytes + cursor->next, cursor->length - cursor->next)
                     : nullptr;
    char line[lrLineBytes];
    int ended;
    while (rest && LrReadLine(rest, line, &ended)) {
        if (!LrStartsWith(line, lrHeaderText)) continue;
        size_t start = cursor->next + static_cast<size_t>(ftell(rest));
        size_t end = cursor->next + static_cast<size_t>(LrFindNextHeader(rest));
        fclose(rest);

        memset(entry, 0, sizeof *entry);
        entry->number = ++cursor->headersMet;
        entry->settings = cursor->carried;
        entry->cutFrom = -1;
        FILE* body = PlatformOpenByteStream(cursor->bytes + start, end - start);
        if (body) {
            entry->readable = LrTakeEntry(body, line, end < cursor->length, entry);
            fclose(body);
        } else {
            LrTakeHeader(line, entry);  // no room for a stream: the header alone, no table
        }
        cursor->carried = entry->settings;
        cursor->next = end;
        return 1;
    }
    if (rest) fclose(rest);
    cursor->next = cursor->length;
    return 0;
}
