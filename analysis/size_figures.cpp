// analysis/size_figures.cpp: each size of a result set's range as the analysis sees it.
//
// The times are read as the log holds them (three significant digits at
// most), so that a run and its logged entry give the same figures.
#include "analysis/analysis.h"

void FillSizeFigures(CacheAnalysis* analysis, int32_t precision, const ResultRecord* record) {
    int32_t count = 0;
    for (int32_t i = record->minSizeIndex; i <= record->maxSizeIndex && count < sizeCountMax; i++) {
        const double* passMs = record->passMs[precision][i];
        SizeFigure* size = &analysis->sizes[precision][count++];
        *size = SizeFigure{};
        size->sizeIndex = i;
        size->sizeK = SizeKOf(i);
        for (int32_t j = 0; j < record->passes && j < tableColumns; j++) {
            if (!(passMs[j] > 0.0)) continue;
            size->passesTimed++;
            size->timedMs += passMs[j];
        }
        size->minimumMs = AsLogged(record->minimumMs[precision][i]);
        size->mflops = Mflops(i, size->minimumMs);
        size->spread = PassSpread(passMs, record->passes);
        size->rounding = FieldRounding(size->minimumMs);
        size->workingSetBytes = WorkingSetBytes(precision, i);
        size->level = HoldingLevel(analysis, size->workingSetBytes);
    }
    analysis->sizeCount[precision] = count;
}
