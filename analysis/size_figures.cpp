// analysis/size_figures.cpp: each size of a result set's range as the analysis sees it.
//
// A run is read in the times it measured, at the timer's resolution, the
// times of its JSON document and its table. A logged entry has only the
// log's fields, three decimals below 1 ms: the sizes of a few microseconds
// carry one or two significant digits there, which their rounding says,
// so a run's block and that of its logged entry can differ.
#include <algorithm>

#include "analysis/analysis.h"

namespace {

// A field below this many milliseconds ("0.099") has fewer than three significant digits.
constexpr double coarseFieldMs = 0.0995;

}  // namespace

void FillSizeFigures(CacheAnalysis* analysis, int32_t precision, const ResultRecord* record) {
    const bool logged = record->logged != 0;
    analysis->loggedTimes = logged;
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
        const double minimum = record->minimumMs[precision][i];
        size->minimumMs = logged ? AsLogged(minimum) : AtTimerResolution(minimum);
        size->mflops = Mflops(i, size->minimumMs);
        size->spread = PassSpread(passMs, record->passes);
        size->rounding = logged ? FieldRounding(size->minimumMs) : TimerRounding(size->minimumMs);
        size->workingSetBytes = WorkingSetBytes(precision, i);
        size->level = HoldingLevel(analysis, size->workingSetBytes);
        if (logged && size->minimumMs > 0.0 && size->minimumMs < coarseFieldMs) {
            analysis->coarseFirstK =
                analysis->coarseFirstK > 0 ? std::min(analysis->coarseFirstK, size->sizeK) : size->sizeK;
            analysis->coarseLastK = std::max(analysis->coarseLastK, size->sizeK);
        }
    }
    analysis->sizeCount[precision] = count;
}
