// fft/scalar/butterflies_sp.cpp: the single precision scalar kernels, computed in double.
#include "fft/fft.h"
#include "fft/scalar/butterfly_loop.h"

// Applies one, two or four butterflies per group to single precision elements, with the factors
// twiddleSetSP holds at the call.
void Butterfly1SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    sbButterflyGroups<1, double>(count, start, span, base, twiddleSetSP);
}

// At span 4, start 0, base[0] pairs with base[2], base[1] with base[3].
void Butterfly2SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    sbButterflyGroups<2, double>(count, start, span, base, twiddleSetSP);
}

void Butterfly4SP(int32_t count, int32_t start, int32_t span, ComplexSP* base)
{
    sbButterflyGroups<4, double>(count, start, span, base, twiddleSetSP);
}
