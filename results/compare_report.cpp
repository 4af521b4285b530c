// results/compare_report.cpp: appends the comparison report, one bar per size, to the comparison file.
#include <cstddef>
#include <cstdio>

#include "core/core.h"
#include "results/results.h"
#include "results/text_buffer.h"

namespace {

// A report is under 3 KB: six lines of up to 203 characters, 22 bar lines
// of at most 7 + 60 characters and the fixed lines. It is composed here and
// written with one append.
TextBuffer crText;

constexpr int32_t crBarChars = 60;  // the bar of the largest ratio
constexpr double crTenOrMore = 9.999999;

// x + 0.5 cut toward zero: a bar length or a mark position. Held to
// 0..61, one past the longest bar, so that a tiny largest ratio (a huge bar
// scale) puts its marks out of reach instead of overflowing the conversion.
int32_t CrPosition(double x) {
    double v = x + 0.5;
    if (!(v >= 0.0)) return 0;
    if (v >= crBarChars + 1) return crBarChars + 1;
    return static_cast<int32_t>(v);
}

// The label, then the bar drawn to scale; where a bar passes the ratios 1 to
// 5 it carries their digits, unless some ratio is ten or more.
void CrBarLine(double ratio, double barScale, const int32_t marks[5], int digits) {
    char label[16];
    FormatRatioLabel(label, ratio);
    TextAppend(&crText, "%s", label);
    int32_t length = CrPosition(ratio * barScale);
    for (int32_t p = 1; p <= length; p++) {
        char mark = '#';
        for (int32_t n = 0; digits && n < 5; n++)
            if (p == marks[n]) {
                mark = static_cast<char>('1' + n);
                break;
            }
        TextAppend(&crText, "%c", mark);
    }
    TextAppend(&crText, "\n");
}

void CrVersionLine() {
    int32_t a = compareSet.versionA;
    int32_t b = compareSet.versionB;
    if (a == b && a == 1)
        TextAppend(&crText, " Comparison of Original Version %d Results\n\n", a);
    else if (a == b)
        TextAppend(&crText, " Comparison of RAM Burst Speed Tuned Version %d Results\n\n", a);
    else
        TextAppend(&crText, " Comparison WARNING A = Version %d B = Version %d\n\n ", a, b);
}

}  // namespace

double MinimumRatio(double b, double a) { return a > 0.0 ? b / a : 0.0; }

void FormatRatioLabel(char out[16], double ratio) {
    if (ratio > crTenOrMore)
        snprintf(out, 16, " >=10  ");
    else if (ratio != 0.0)
        PlatformFormatC(out, 16, " %4.2f  ", ratio);
    else
        snprintf(out, 16, " N/A  ");
}

int WriteComparisonFile() {
    int32_t rows = runSettings.sizeCount < sizeCountMax ? runSettings.sizeCount : sizeCountMax;
    double spRatio[sizeCountMax] = {};
    double dpRatio[sizeCountMax] = {};
    double smallest = 1000000.0;
    double largest = 0.0;
    for (int32_t i = 0; i < rows; i++) {
        spRatio[i] = MinimumRatio(compareSet.spMinB[i], compareSet.spMinA[i]);
        dpRatio[i] = MinimumRatio(compareSet.dpMinB[i], compareSet.dpMinA[i]);
        const double both[2] = {spRatio[i], dpRatio[i]};
        for (double r : both) {
            if (r > largest) largest = r;
            if (r > 0.0 && r < smallest) smallest = r;
        }
    }
    double barScale = largest > 0.0 ? crBarChars / largest : 0.0;
    int32_t marks[5];
    for (int32_t n = 0; n < 5; n++) marks[n] = CrPosition((n + 1) * barScale);
    int digits = !(largest > crTenOrMore);

    crText.length = 0;
    TextAppend(&crText, "\n\n ###########################################################\n");
    TextAppend(&crText, "                 Zyntrel Test Speed Comparison\n\n");
    TextAppend(&crText, " A %s\n", compareSet.labelA);
    TextAppend(&crText, " B %s\n", compareSet.labelB);
    // In comparison mode the summary lines hold the two processor lines.
    TextAppend(&crText, " A %s\n", systemSummary.windowsText);
    TextAppend(&crText, " B %s\n\n", systemSummary.cpuText);
    CrVersionLine();
    TextAppend(&crText, " Minimum Millisecs Ratio B/A. If > 1.0 A is faster\n\n");
    TextAppend(&crText, " Minimum Ratio =  %6.4f. Maximum Ratio = %6.4f\n\n", smallest, largest);
    TextAppend(&crText, " Single Precision FFTs\n");
    TextAppend(&crText, " Memory 16KB, 32KB, 64KB, 128KB, 256KB+, 512KB+, 1MB+ ... 16MB+\n\n");
    for (int32_t i = 0; i < rows; i++) CrBarLine(spRatio[i], barScale, marks, digits);
    TextAppend(&crText, "\n");
    TextAppend(&crText, "\n Double Precision FFTs\n");
    TextAppend(&crText, " Memory 28KB, 56KB, 112KB, 224KB, 448KB+, 896KB+ ... 28MB+\n\n");
    for (int32_t i = 0; i < rows; i++) CrBarLine(dpRatio[i], barScale, marks, digits);
    TextAppend(&crText, "\n");

    // The file's folder; a failed append leaves the file as it was.
    int32_t result =
        ReturnToStartDirectory() ? PlatformAppendFile(compareFileName, crText.text, crText.length) : fileCannotOpen;
    if (result == fileDone) return 1;
    const char* text = result == fileCannotWrite ? "Cannot write compare file" : "Cannot open compare file";
    PlatformMessageBox(text, compareFileName, mbIconWarning | mbOk, 0);
    return 0;
}
