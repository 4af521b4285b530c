// tests/fft/simd_fixture.h: the SIMD kernels installed over the shared workspace, the selection restored after each test.
#pragma once

#include <cstdlib>

#include "tests/fft/fft_fixture.h"

// The 1,024-byte, 16-byte-aligned block start-up allocates for the kernels.
inline void UseSimdConstants()
{
    static void* const block = std::aligned_alloc(16, simdConstantsBytes);
    ASSERT_NE(block, nullptr);
    simdConstants = static_cast<unsigned char*>(block);
}

// Every test starts with the kernels installed, all flags clear and the
// version 3 arithmetic, and leaves them so.
class SimdTest : public FftTest {
protected:
    void SetUp() override
    {
        FftTest::SetUp();
        UseSimdConstants();
        InstallSimdKernels();
        simdChoice = {0, 0, 0};
        fftExtendedPrecision = 0;
    }
    void TearDown() override
    {
        InstallSimdKernels();
        simdChoice = {0, 0, 0};
        fftExtendedPrecision = 0;
    }
};

inline SimdChoice Choice(int32_t useSse, int32_t useSse2, int32_t use3dNow)
{
    return SimdChoice{useSse, useSse2, use3dNow};
}
