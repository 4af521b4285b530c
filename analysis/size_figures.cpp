// analysis/size_figures.cpp: each size of a result set's range as the analysis sees it.
//
// The times are read as the log holds them (three significant digits at
// most), so that a run and its logged entry give the same figures.
#include "analysis/analysis.h"

void FillSizeFigures(CacheAnalysis* analysis, int32_t precision, const double table[sizeCountMax][tableColumns]) {
    int32_t count = 0;
    for (int32_t i = runSettings.minSizeIndex; i <= runSettings.maxSizeIndex && count < sizeCountMax; i++) {
        SizeFigure* size = &analysis->sizes[precision][count++];
        *size = SizeFigure{};
        size->sizeIndex = i;
        size->sizeK = runSettings.sizeK[i];
        for (int32_t j = 0; j < runSettings.passes && j < tableColumns; j++) {
            if (!(table[i][j] > 0.0)) continue;
            size->passesTimed++;
            size->timedMs += table[i][j] * size->sizeK;
        }
        size->minimumMs = AsLogged(SizeMinimum(table, i) * size->sizeK);
        size->mflops = Mflops(i, size->minimumMs);
        size->spread = PassSpread(table, i, runSettings.passes);
        size->rounding = FieldRounding(size->minimumMs);
        size->workingSetBytes = WorkingSetBytes(precision, i);
        size->level = HoldingLevel(analysis, size->workingSetBytes);
    }
    analysis->sizeCount[precision] = count;
}
