// fft/tables.cpp: bit-reversal table, twiddle tables and test signal of one measurement step.
#include <cmath>

#include "fft/fft.h"

// Points of the short tables: 2^13, reached through the power function.
static int32_t tbBlockPoints()
{
    return static_cast<int32_t>(std::pow(2.0, blockExponentCap));
}

// table[k] = (cos(k*step), sin(k*step)) for k < entries: angle and functions in
// double, each value rounded to the element type on storing. The step keeps the
// precision of its table (a float step is widened exactly).
template <typename Complex, typename Step>
static void tbFillCircle(Complex* table, int32_t entries, Step step)
{
    using Element = decltype(table->re);
    for (int32_t k = 0; k < entries; k++) {
        const double angle = static_cast<double>(k) * static_cast<double>(step);
        table[k].re = static_cast<Element>(std::cos(angle));
        table[k].im = static_cast<Element>(std::sin(angle));
    }
}

// data[i] = (cos(i*a), sin(i*b)), evaluated as tbFillCircle does.
template <typename Complex, typename Step>
static void tbFillSignal(Complex* data, int32_t n, Step a, Step b)
{
    using Element = decltype(data->re);
    for (int32_t i = 0; i < n; i++) {
        const double t = static_cast<double>(i);
        data[i].re = static_cast<Element>(std::cos(t * static_cast<double>(a)));
        data[i].im = static_cast<Element>(std::sin(t * static_cast<double>(b)));
    }
}

// For m > 13 only the 13-bit reversal of 0..8191 is written; the blocked
// drivers apply it inside each block. The table is an involution.
void MakeBitReverseTable(int32_t m)
{
    const int32_t bits = m > blockExponentCap ? blockExponentCap : m;
    const int32_t count = static_cast<int32_t>(std::pow(2.0, bits));
    int32_t* const table = fftWorkspace.bitReverse;
    for (int32_t i = 0; i < count; i++) {
        int32_t r = 0;
        int32_t a = i;
        for (int32_t t = 0; t < bits; t++) {
            r = (r << 1) | (a & 1);
            a >>= 1;
        }
        table[i] = r;
    }
}

// Every single precision step value is rounded to float; since n and e are
// powers of two, shortTwiddles[k] equals twiddles[k*n/e] bit for bit.
void MakeTwiddlesSP(int32_t n, int32_t direction)
{
    const float c = static_cast<float>(2.0 * static_cast<double>(PI_F) * direction);
    const int32_t e = n < tbBlockPoints() ? n : tbBlockPoints();
    tbFillCircle(TwiddlesSP(), n / 2, static_cast<float>(static_cast<double>(c) / n));
    tbFillCircle(ShortTwiddlesSP(), e / 2, static_cast<float>(static_cast<double>(c) / e));
}

void MakeTwiddlesDP(int32_t n, int32_t direction)
{
    const double c = 2.0 * PI_D * direction;
    const int32_t e = n < tbBlockPoints() ? n : tbBlockPoints();
    tbFillCircle(TwiddlesDP(), n / 2, c / n);
    tbFillCircle(ShortTwiddlesDP(), e / 2, c / e);
}

// With freqCos = freqSin = n/16 the steps are PI_F/8 exactly: a unit tone of
// period 16 whatever n is.
void MakeSignalSP(int32_t n, float freqCos, float freqSin)
{
    const double twoPi = 2.0 * static_cast<double>(PI_F);
    const float a = static_cast<float>(twoPi * freqCos / n);
    const float b = static_cast<float>(twoPi * freqSin / n);
    tbFillSignal(DataSP(), n, a, b);
}

void MakeSignalDP(int32_t n, double freqCos, double freqSin)
{
    const double twoPi = 2.0 * PI_D;
    tbFillSignal(DataDP(), n, twoPi * freqCos / n, twoPi * freqSin / n);
}
