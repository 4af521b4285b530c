// analysis/figures.cpp: the figures of one size: throughput, the log's rounding, the spread of passes, bytes touched;
// the median of several.
#include <algorithm>
#include <cmath>

#include "analysis/analysis.h"
#include "fft/fft.h"

double Mflops(int32_t sizeIndex, double minimumMs) {
    // From the time as the JSON document gives it, so that both agree.
    double microseconds = AtTimerResolution(minimumMs) * 1000.0;
    if (!(microseconds > 0.0)) return 0.0;
    double n = 1024.0 * SizeKOf(sizeIndex);
    return std::round(5.0 * n * std::log2(n) / microseconds * 10.0) / 10.0;
}

namespace {

// The decimals of a millisecond that one tick of the counter spans, as a power of ten.
double TimerScale() {
    double scale = 1.0;
    for (double ticksPerMs = PlatformCounterFrequency() / 1000.0; scale < ticksPerMs && scale < 1e12;) scale *= 10.0;
    return scale;
}

}  // namespace

double AtTimerResolution(double ms) {
    const double scale = TimerScale();
    return std::round(ms * scale) / scale;
}

double TimerRounding(double ms) { return ms > 0.0 ? 0.5 / TimerScale() / ms : 0.0; }

double AsLogged(double ms) {
    if (!(ms > 0.0)) return 0.0;
    if (ms >= 9999999.5) return 9999999.0;  // the largest a field holds
    double scale = ms < 1.0 ? 1000.0 : ms < 10.0 ? 100.0 : ms < 100.0 ? 10.0 : 1.0;
    return std::round(ms * scale) / scale;
}

double FieldRounding(double ms) {
    if (!(ms > 0.0)) return 0.0;
    // The field's decimals by the log writer's thresholds: 3 below 1, 2 below 10, 1 below 100, else none.
    double halfUnit = ms < 1.0 ? 0.0005 : ms < 10.0 ? 0.005 : ms < 100.0 ? 0.05 : 0.5;
    return halfUnit / ms;
}

double PassSpread(const double passMs[tableColumns], int32_t passes) {
    double fastest = 0.0, second = 0.0;
    for (int32_t j = 0; j < std::min(passes, tableColumns); j++) {
        double v = AtTimerResolution(passMs[j]);
        if (!(v > 0.0)) continue;
        if (fastest == 0.0 || v < fastest) {
            second = fastest;
            fastest = v;
        } else if (second == 0.0 || v < second) {
            second = v;
        }
    }
    return second > 0.0 ? second / fastest - 1.0 : 0.0;
}

double MedianOf(double* values, int32_t count) {
    if (count <= 0) return 0.0;
    std::sort(values, values + count);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2.0;
}

int64_t WorkingSetBytes(int32_t precision, int32_t sizeIndex) {
    constexpr int32_t last = sizeCountMax - 1;
    int32_t i = std::clamp(sizeIndex, 0, last);
    int64_t bytes =
        (precision == 0 ? CountWorkingSetSP(SizeExponentOf(i)) : CountWorkingSetDP(SizeExponentOf(i))).totalBytes;
    if (sizeIndex < 0) return bytes / 2;
    if (sizeIndex > last) return bytes << std::min(sizeIndex - last, 20);
    return bytes;
}

double OctavesApart(int64_t aLow, int64_t aHigh, int64_t bLow, int64_t bHigh) {
    if (aHigh < bLow) return std::log2(static_cast<double>(bLow) / static_cast<double>(aHigh));
    if (bHigh < aLow) return std::log2(static_cast<double>(aLow) / static_cast<double>(bHigh));
    return 0.0;
}
