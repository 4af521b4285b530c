// analysis/fleet_entry.cpp: a logged entry as the fleet report sees it: its processor, edition and sizes.
#include <cstdio>
#include <cstring>

#include "analysis/analysis.h"

namespace {

// The longest processor line a record holds.
constexpr size_t fleetLineMax = sizeof(ResultRecord::cpuText) - 1;

// Reads `expected` at *p and steps over it.
bool Take(const char** p, const char* expected) {
    size_t length = strlen(expected);
    if (strncmp(*p, expected, length) != 0) return false;
    *p += length;
    return true;
}

bool TakeHex8(const char** p, uint32_t* value) {
    uint32_t v = 0;
    for (int k = 0; k < 8; k++) {
        char c = (*p)[k];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
        if (digit < 0) return false;
        v = v * 16 + static_cast<uint32_t>(digit);
    }
    *p += 8;
    *value = v;
    return true;
}

bool TakeDecimal(const char** p, int32_t* value) {
    int64_t v = 0;
    const char* q = *p;
    for (; *q >= '0' && *q <= '9'; q++)
        if ((v = v * 10 + (*q - '0')) > INT32_MAX) return false;
    if (q == *p) return false;
    *p = q;
    *value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

void ReadProcessorLine(const char* line, FleetProcessor* out) {
    *out = FleetProcessor{};
    // The blanks around the line are the log writer's, not the machine's.
    while (*line == ' ') line++;
    // At most what the record's field holds, as a copy into it would keep.
    size_t length = strnlen(line, fleetLineMax);
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t')) length--;
    out->line = line;
    out->lineLength = static_cast<int32_t>(length);
    // Read from a copy that ends where the line does.
    char text[fleetLineMax + 1];
    snprintf(text, sizeof text, "%.*s", out->lineLength, line);

    // "CPU %s, Features Code %8.8X, Model Code %8.8X, %d MHz"; the vendor
    // (12 characters from the processor) may hold blanks.
    const char* p = text;
    if (!Take(&p, "CPU ")) return;
    const char* vendorEnd = strstr(p, ", Features Code ");
    if (!vendorEnd || vendorEnd - p >= static_cast<ptrdiff_t>(sizeof out->vendor)) return;
    FleetProcessor read = *out;
    memcpy(read.vendor, p, static_cast<size_t>(vendorEnd - p));
    read.vendor[vendorEnd - p] = '\0';
    p = vendorEnd;
    if (!Take(&p, ", Features Code ") || !TakeHex8(&p, &read.featuresCode) || !Take(&p, ", Model Code ") ||
        !TakeHex8(&p, &read.modelCode) || !Take(&p, ", ") || !TakeDecimal(&p, &read.mhz) || !Take(&p, " MHz") ||
        *p != '\0')
        return;
    read.parsed = 1;
    *out = read;
}

void FillFleetEntry(FleetEntry* entry, const ResultRecord* record, const char* cpuText) {
    *entry = FleetEntry{};
    ReadProcessorLine(cpuText, &entry->processor);
    // The header's version token, as the reader keeps it: " Version 3.00".
    const char* version = record->versionText;
    const char prefix[] = " Version ";
    if (strncmp(version, prefix, sizeof prefix - 1) == 0) version += sizeof prefix - 1;
    snprintf(entry->edition, sizeof entry->edition, "%.*s", static_cast<int>(sizeof entry->edition - 1), version);
    entry->readable = record->readable;
    entry->group = -1;
    entry->worstPrecision = -1;
    entry->worstSizeIndex = -1;
    if (!record->readable) return;
    // The figures of the range, as a run's analysis reads them, each at its size index.
    for (int32_t precision = 0; precision < 2; precision++)
        for (int32_t k = 0; k < record->analysis.sizeCount[precision]; k++) {
            const SizeFigure& size = record->analysis.sizes[precision][k];
            entry->minimumMs[precision][size.sizeIndex] = size.minimumMs;
            entry->spread[precision][size.sizeIndex] = size.spread;
        }
}

SizeFigure FleetSizeFigure(const FleetEntry* entry, int32_t precision, int32_t sizeIndex) {
    SizeFigure size{};
    size.sizeIndex = sizeIndex;
    const double ms = entry->minimumMs[precision][sizeIndex];
    if (!(ms > 0.0)) return size;
    // As FillSizeFigures makes them from the minimum.
    size.sizeK = SizeKOf(sizeIndex);
    size.minimumMs = ms;
    size.mflops = Mflops(sizeIndex, ms);
    size.spread = entry->spread[precision][sizeIndex];
    size.rounding = FieldRounding(ms);
    size.workingSetBytes = WorkingSetBytes(precision, sizeIndex);
    return size;
}
