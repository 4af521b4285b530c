// core/checks.cpp: the spectrum summary line after each measurement step.
//
// The test signal is one tone at bin n/16; a correct transform scaled by 1/n
// puts power 1 there and close to 0 everywhere else. The line gives the peak
// power, the largest other power and the mean power of the other bins
// (bin 0 is never looked at).
#include <cstdio>

#include "core/core.h"

namespace {

// Version 3: powers and their sum in double precision; max held in the
// data's precision (Max is float or double).
template <typename Complex, typename Max>
void Summarise(const Complex* x, int32_t n, double* peak, double* max, double* mean) {
    int32_t p = n / 16;
    double sum = 0.0;
    Max largest = 0;
    for (int32_t i = 1; i < n; i++) {
        if (i == p) continue;
        double power = static_cast<double>(x[i].re) * x[i].re + static_cast<double>(x[i].im) * x[i].im;
        if (power > largest) largest = static_cast<Max>(power);  // a NaN never wins
        sum = sum + power;
    }
    *peak = static_cast<double>(x[p].re) * x[p].re + static_cast<double>(x[p].im) * x[p].im;
    *max = largest;
    *mean = sum / (n - 2);
}

// Version 2: the floating-point unit works with 64-bit significands (long
// double here) and each power and the sum are stored in the data's precision T.
template <typename Complex, typename T>
void SummariseInDataPrecision(const Complex* x, int32_t n, double* peak, double* max, double* mean) {
    using Wide = long double;
    int32_t p = n / 16;
    T sum = 0;
    T largest = 0;
    for (int32_t i = 1; i < n; i++) {
        if (i == p) continue;
        T power = static_cast<T>(static_cast<Wide>(x[i].re) * x[i].re + static_cast<Wide>(x[i].im) * x[i].im);
        if (power > largest) largest = power;
        sum = static_cast<T>(static_cast<Wide>(sum) + power);
    }
    *peak = static_cast<T>(static_cast<Wide>(x[p].re) * x[p].re + static_cast<Wide>(x[p].im) * x[p].im);
    *max = largest;
    *mean = static_cast<T>(static_cast<Wide>(sum) / (n - 2));
}

}  // namespace

void CheckSP() {
    double peak, max, mean;
    if (programEdition == 2)
        SummariseInDataPrecision<ComplexSP, float>(WorkSP(), runState.spPoints, &peak, &max, &mean);
    else
        Summarise<ComplexSP, float>(WorkSP(), runState.spPoints, &peak, &max, &mean);
    PlatformFormatC(resultsTable.spCheckText, sizeof resultsTable.spCheckText, " Checks SP %14e  %10e  %10e", peak, max,
                    mean);
}

void CheckDP() {
    double peak, max, mean;
    if (programEdition == 2)
        SummariseInDataPrecision<ComplexDP, double>(WorkDP(), runState.dpPoints, &peak, &max, &mean);
    else
        Summarise<ComplexDP, double>(WorkDP(), runState.dpPoints, &peak, &max, &mean);
    PlatformFormatC(resultsTable.dpCheckText, sizeof resultsTable.dpCheckText, " Checks DP %14e  %10e  %10e", peak, max,
                    mean);
}
