// fuzz/fuzz_records.h: the shared records fresh for every input, and the checks on every entry read from any bytes.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "fuzz/fuzz_check.h"
#include "graph/graph.h"
#include "platform/headless/headless.h"
#include "results/results.h"
#include "tests/results/fresh_records.h"

// The graph of every entry loaded is painted on a surface the size of the
// window: the painter's arithmetic meets whatever the reader produced.
inline void FuzzPaint() {
    static GraphCanvas* surface = PlatformCreateCanvas(632, 434);
    PaintGraph(surface, runSettings.sizeCount, runSettings.sizeCount);
}

inline void FuzzFreshRecords() {
    FreshRecords("Zyntrel.txt");
    runHooks.paintGraphNow = FuzzPaint;
}

// What an entry read from any bytes must hold: settings inside the tables,
// finite cells, nothing outside its rows and passes, a cut row inside its
// range.
inline void FuzzCheckEntry(const LogEntry& entry) {
    const LogSettings& s = entry.settings;
    FUZZ_CHECK(s.passes >= 1 && s.passes <= s.maxPasses);
    FUZZ_CHECK(s.minSizeIndex >= 0 && s.minSizeIndex <= s.maxSizeIndex);
    FUZZ_CHECK(s.maxSizeIndex < sizeCountMax);
    FUZZ_CHECK(s.maxSeconds > 0);
    FUZZ_CHECK(entry.cutFrom == -1 ||
               (entry.readable && entry.cutFrom >= s.minSizeIndex && entry.cutFrom <= s.maxSizeIndex));
    for (int32_t i = 0; i < sizeCountMax; i++)
        for (int32_t j = 0; j < tableColumns; j++) {
            double cells[2] = {entry.sp[i][j], entry.dp[i][j]};
            for (double cell : cells) {
                FUZZ_CHECK(std::isfinite(cell));
                if (!entry.readable || i < s.minSizeIndex || i > s.maxSizeIndex || j >= s.passes)
                    FUZZ_CHECK(cell == 0.0);
            }
        }
    FUZZ_CHECK(strlen(entry.versionText) < sizeof entry.versionText);
    FUZZ_CHECK(strlen(entry.windowsText) < sizeof entry.windowsText);
}

// Every entry of the bytes in turn into the records, the readable ones
// painted: as the desktop's Load pages through a log answered Yes each time.
// Each header counted is an entry read.
inline void FuzzLoadEvery(const char* bytes, size_t size) {
    const LogSettings start = LogSettingsOfRecords();
    LogCursor cursor;
    OpenLogCursor(&cursor, bytes, size, &start);
    LogEntry entry;
    int32_t entries = 0;
    while (NextLogEntry(&cursor, &entry)) {
        FUZZ_CHECK(entry.number == ++entries);
        FuzzCheckEntry(entry);
        PutLogEntry(&entry);
        if (entry.readable) FuzzPaint();
    }
    FUZZ_CHECK(entries == CountLogHeaders(bytes, size));
}
