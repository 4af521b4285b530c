// tests/fft/fft_fixture.h: the shared workspace and the two precisions behind one interface.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "fft/fft.h"

// The workspace of the largest size: allocated once per test program, 16-byte
// aligned, and carved again before every test (a test may carve it otherwise).
inline constexpr int32_t fixturePoints = 1 << 20;

inline void UseFullWorkspace()
{
    static void* const block =
        std::aligned_alloc(16, static_cast<size_t>(workspaceBytesPerPoint) * fixturePoints);
    ASSERT_NE(block, nullptr);
    CarveWorkspace(block, fixturePoints);
}

struct FreeDeleter {
    void operator()(void* p) const
    {
        std::free(p);
    }
};
template <typename T>
using AlignedArray = std::unique_ptr<T[], FreeDeleter>;

// n elements, 16-byte aligned as the workspace regions are.
template <typename T>
AlignedArray<T> MakeAlignedArray(int32_t n)
{
    const size_t bytes = (sizeof(T) * static_cast<size_t>(n) + 15) / 16 * 16;
    return AlignedArray<T>(static_cast<T*>(std::aligned_alloc(16, bytes)));
}

// One precision's operations and records, so that a test is written once.
struct EngineSP {
    using Complex = ComplexSP;
    using Element = float;
    static constexpr const char* name = "SP";
    static Complex* Data()
    {
        return DataSP();
    }
    static Complex* Work()
    {
        return WorkSP();
    }
    static Complex* Twiddles()
    {
        return TwiddlesSP();
    }
    static Complex* ShortTwiddles()
    {
        return ShortTwiddlesSP();
    }
    static void MakeTwiddles(int32_t n)
    {
        MakeTwiddlesSP(n, -1);
    }
    static void MakeTone(int32_t n)
    {
        const float f = static_cast<float>(n) * 0.0625f;
        MakeSignalSP(n, f, f);
    }
    static void Plain(int32_t m, int32_t n)
    {
        FftPlainSP(m, n);
    }
    static void Burst(int32_t m, int32_t n)
    {
        FftBurstSP(m, n);
    }
    static KernelSP Choose(int32_t halfSpan)
    {
        return ChooseKernelSP(halfSpan);
    }
    static TwiddleSetSP& Set()
    {
        return twiddleSetSP;
    }
    static Element Scale(int32_t n)
    {
        return static_cast<float>(1.0 / n);
    }
};

struct EngineDP {
    using Complex = ComplexDP;
    using Element = double;
    static constexpr const char* name = "DP";
    static Complex* Data()
    {
        return DataDP();
    }
    static Complex* Work()
    {
        return WorkDP();
    }
    static Complex* Twiddles()
    {
        return TwiddlesDP();
    }
    static Complex* ShortTwiddles()
    {
        return ShortTwiddlesDP();
    }
    static void MakeTwiddles(int32_t n)
    {
        MakeTwiddlesDP(n, -1);
    }
    static void MakeTone(int32_t n)
    {
        const double f = static_cast<double>(n) * 0.0625;
        MakeSignalDP(n, f, f);
    }
    static void Plain(int32_t m, int32_t n)
    {
        FftPlainDP(m, n);
    }
    static void Burst(int32_t m, int32_t n)
    {
        FftBurstDP(m, n);
    }
    static KernelDP Choose(int32_t halfSpan)
    {
        return ChooseKernelDP(halfSpan);
    }
    static TwiddleSetDP& Set()
    {
        return twiddleSetDP;
    }
    static Element Scale(int32_t n)
    {
        return 1.0 / n;
    }
};

// Fills data with reproducible values in [-1, 1): a signal that, unlike the
// tone, gives every bin of the spectrum weight, so that a wrong factor or a
// misplaced element anywhere shows.
template <typename Engine>
void MakeNoise(int32_t n, uint32_t seed)
{
    typename Engine::Complex* const data = Engine::Data();
    uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    };
    for (int32_t i = 0; i < n; i++) {
        data[i].re = static_cast<typename Engine::Element>(next());
        data[i].im = static_cast<typename Engine::Element>(next());
    }
}

// The tables a measurement step builds for 2^m points.
template <typename Engine>
void MakeTables(int32_t m)
{
    MakeBitReverseTable(m);
    Engine::MakeTwiddles(1 << m);
}

class FftTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseFullWorkspace();
    }
};

// A precision and a size exponent, for tables of driver cases.
struct SizeCase {
    bool dp;
    int32_t m;
};

inline void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << (c.dp ? "DP " : "SP ") << (1 << c.m) / 1024 << "K";
}

inline std::string SizeCaseName(const ::testing::TestParamInfo<SizeCase>& info)
{
    return std::string(info.param.dp ? "DP_" : "SP_") + std::to_string((1 << info.param.m) / 1024) + "K";
}
