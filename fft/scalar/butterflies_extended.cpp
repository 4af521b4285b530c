// fft/scalar/butterflies_extended.cpp: the version 2 edition's kernels, computed with a 64-bit significand.
//
// long double is the x87 extended format on x86-64: the same loop and order of
// operations as the other scalar kernels, every intermediate value held with a
// 64-bit significand and rounded once, to the element type, on storing.
#include "fft/fft.h"
#include "fft/scalar/butterfly_loop.h"

static_assert(__LDBL_MANT_DIG__ == 64, "the extended kernels need the x87 extended format");

void ExtendedButterfly1SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    sbButterflyGroups<1, long double>(count, start, span, base, twiddleSetSP);
}

void ExtendedButterfly2SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    sbButterflyGroups<2, long double>(count, start, span, base, twiddleSetSP);
}

void ExtendedButterfly4SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    sbButterflyGroups<4, long double>(count, start, span, base, twiddleSetSP);
}

void ExtendedButterfly1DP(int32_t count, int32_t start, int32_t span, ComplexDP* base)
{
    sbButterflyGroups<1, long double>(count, start, span, base, twiddleSetDP);
}

void ExtendedButterfly2DP(int32_t count, int32_t start, int32_t span, ComplexDP* base)
{
    sbButterflyGroups<2, long double>(count, start, span, base, twiddleSetDP);
}

void ExtendedButterfly4DP(int32_t count, int32_t start, int32_t span, ComplexDP* base)
{
    sbButterflyGroups<4, long double>(count, start, span, base, twiddleSetDP);
}
