// probe/repeats.cpp: the rule of repeats: the fastest of them, once two agree or the point's cap is spent; and again.
//
// A repeat is only ever slowed (an interrupt, a neighbour's burst, a
// migration of a line), never sped up, so the fastest is the figure; a
// second repeat within probeAgreement of it says that it was no accident.
#include "probe/probe.h"

void AddRepeat(ProbeRepeats* repeats, double ns) {
    repeats->count++;
    repeats->spentNs += ns;
    if (repeats->count == 1 || ns < repeats->fastest) {
        repeats->second = repeats->fastest;
        repeats->fastest = ns;
    } else if (repeats->count == 2 || ns < repeats->second) {
        repeats->second = ns;
    }
}

bool RepeatsAgree(const ProbeRepeats* repeats) {
    return repeats->count >= 2 && repeats->second <= repeats->fastest * (1.0 + probeAgreement);
}

bool RepeatsDone(const ProbeRepeats* repeats, double capNs) {
    return RepeatsAgree(repeats) || (repeats->count >= 1 && repeats->spentNs >= capNs);
}

void RepeatAgain(ProbeRepeats* repeats) {
    const double fastest = repeats->fastest;
    *repeats = ProbeRepeats{};
    if (fastest > 0.0) {
        repeats->count = 1;
        repeats->fastest = fastest;
    }
}
