// tests/fft/working_set_test.cpp: the working set of a timed transform against the workspace it runs in.
#include <cstring>
#include <vector>

#include "tests/fft/fft_fixture.h"

namespace {

unsigned char* RegionStart(int32_t region)
{
    unsigned char* const starts[fftRegionCount] = {fftWorkspace.work, fftWorkspace.data,
                                                   fftWorkspace.twiddles, fftWorkspace.shortTwiddles,
                                                   reinterpret_cast<unsigned char*>(fftWorkspace.bitReverse)};
    return starts[region];
}

size_t RegionReserved(int32_t region)
{
    return static_cast<size_t>(regionBytesPerPoint[region]) * static_cast<size_t>(fftWorkspace.points);
}

template <typename Engine>
FftWorkingSet Count(int32_t m)
{
    return sizeof(typename Engine::Complex) == sizeof(ComplexSP) ? CountWorkingSetSP(m)
                                                                 : CountWorkingSetDP(m);
}

// The step's tables and a signal with weight in every bin, then the step's driver.
template <typename Engine>
void BuildAndTransform(int32_t m)
{
    MakeTables<Engine>(m);
    MakeNoise<Engine>(1 << m, 4242u + m);
}
template <typename Engine>
void Transform(int32_t m)
{
    if (m <= plainDriverMaxExponent)
        Engine::Plain(m, 1 << m);
    else
        Engine::Burst(m, 1 << m);
}
template <typename Engine>
std::vector<unsigned char> Result(int32_t m)
{
    const size_t bytes = sizeof(typename Engine::Complex) << m;
    const unsigned char* out =
        reinterpret_cast<const unsigned char*>(m <= plainDriverMaxExponent ? Engine::Data() : Engine::Work());
    return std::vector<unsigned char>(out, out + bytes);
}

// What is counted is all the call reads: with every byte outside the count
// poisoned (all ones: a NaN in either precision, index -1 in bitReverse),
// the result stays the same to the bit. And it is no more than the builders
// and the driver write: each counted region ends at the last byte they
// changed.
template <typename Engine>
void ExpectCountMatchesUse(int32_t m)
{
    const FftWorkingSet set = Count<Engine>(m);
    BuildAndTransform<Engine>(m);
    Transform<Engine>(m);
    const std::vector<unsigned char> expected = Result<Engine>(m);

    std::memset(fftWorkspace.base, 0xff, static_cast<size_t>(workspaceBytesPerPoint) * fftWorkspace.points);
    BuildAndTransform<Engine>(m);
    for (int32_t r = 0; r < fftRegionCount; r++)
        std::memset(RegionStart(r) + set.regionBytes[r], 0xff, RegionReserved(r) - set.regionBytes[r]);
    Transform<Engine>(m);
    EXPECT_TRUE(Result<Engine>(m) == expected) << "the driver read a byte outside the count";

    size_t lastChanged[fftRegionCount] = {};
    for (unsigned char sentinel : {0xa5, 0x5a}) {
        std::memset(fftWorkspace.base, sentinel,
                    static_cast<size_t>(workspaceBytesPerPoint) * fftWorkspace.points);
        BuildAndTransform<Engine>(m);
        Transform<Engine>(m);
        for (int32_t r = 0; r < fftRegionCount; r++)
            for (size_t k = RegionReserved(r); k > lastChanged[r]; k--)
                if (RegionStart(r)[k - 1] != sentinel) {
                    lastChanged[r] = k;
                    break;
                }
    }
    int64_t total = 0;
    for (int32_t r = 0; r < fftRegionCount; r++) {
        if (set.regionBytes[r] > 0) {
            EXPECT_EQ(static_cast<int64_t>(lastChanged[r]), set.regionBytes[r]) << "region " << r;
        }
        total += set.regionBytes[r];
    }
    EXPECT_EQ(set.totalBytes, total);
}

class WorkingSet : public FftTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WorkingSet, CountsWhatTheDriverReadsAndWrites)
{
    if (GetParam().dp)
        ExpectCountMatchesUse<EngineDP>(GetParam().m);
    else
        ExpectCountMatchesUse<EngineSP>(GetParam().m);
}

std::vector<SizeCase> WorkingSetCases()
{
    std::vector<SizeCase> cases;
    for (bool dp : {false, true})
        for (int32_t m : {10, 13, 14, 16, 20}) cases.push_back({dp, m});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Sizes, WorkingSet, ::testing::ValuesIn(WorkingSetCases()), SizeCaseName);

// The regions at the offsets of the layout (16P, 32P, 40P, 48P of 52P), and
// every size's working set inside the workspace sized for it.
TEST(WorkingSetLayout, FitsTheRegionsOfTheLargestSize)
{
    EXPECT_EQ(workspaceBytesPerPoint, 52);
    static unsigned char block[52 * 1024];
    CarveWorkspace(block, 1024);
    EXPECT_EQ(fftWorkspace.data - block, 16 * 1024);
    EXPECT_EQ(fftWorkspace.twiddles - block, 32 * 1024);
    EXPECT_EQ(fftWorkspace.shortTwiddles - block, 40 * 1024);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(fftWorkspace.bitReverse) - block, 48 * 1024);
    for (int32_t m = 10; m <= 20; m++)
        for (const FftWorkingSet& set : {CountWorkingSetSP(m), CountWorkingSetDP(m)}) {
            for (int32_t r = 0; r < fftRegionCount; r++)
                EXPECT_LE(set.regionBytes[r], int64_t{regionBytesPerPoint[r]} << m)
                    << "m " << m << " region " << r;
            EXPECT_LE(set.totalBytes, int64_t{workspaceBytesPerPoint} << m);
        }
    // 1K single precision in place: 8 KB of data, 4 KB of twiddles, 4 KB of
    // indices. 16K double precision blocked: data and work 256 KB each,
    // twiddles 128 KB, the short table 64 KB, the 13-bit indices 32 KB.
    EXPECT_EQ(CountWorkingSetSP(10).totalBytes, 16 * 1024);
    EXPECT_EQ(CountWorkingSetDP(14).totalBytes, (256 + 256 + 128 + 64 + 32) * 1024);
}

}  // namespace
