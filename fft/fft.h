// fft/fft.h: the FFT engine, what the other folders may use.
//
// A radix-2 decimation-in-time FFT over n = 2^m complex points (10 <= m <= 20),
// forward and scaled by 1/n, in single and double precision. Every operation
// runs in a fixed order so that the results are reproducible to the last bit.
//
// Contents, by the file that defines them:
//   workspace.cpp   FftWorkspace, its carving by RegionOffset and page touching,
//                   SimdChoice, TwiddleSets, PI_D/PI_F
//   tables.cpp      MakeBitReverseTable, MakeTwiddlesSP/DP, MakeSignalSP/DP
//   drivers_sp.cpp  FftPlainSP, FftBurstSP
//   drivers_dp.cpp  FftPlainDP, FftBurstDP (both on the loops of driver_loops.h)
//   working_set.cpp CountWorkingSetSP/DP: the bytes a timed driver call touches
//   kernel_choice.cpp  ChooseKernelSP/DP, ChoosePermuteDP, fftSimdKernels,
//                   SimdKernelsInstalled, fftExtendedPrecision
//   scalar/         Butterfly1SP .. Butterfly4DP, the plain floating-point kernels,
//                   and ExtendedButterfly1SP .. 4DP, the version 2 edition's set
//   simd/           the SSE, SSE2 and 3DNow! kernels and the SSE2 permutation, in
//                   the library zyntrel_fft_simd only; InstallSimdKernels plugs
//                   them in. No file of zyntrel_fft refers to them, so a program
//                   that does not link that library holds no SIMD code.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Numbers -------------------------------------------------------------

// Interleaved complex values, real part first: 8 bytes (SP) or 16 bytes (DP).
struct ComplexSP {
    float re, im;
};
struct ComplexDP {
    double re, im;
};

// PI_D is the double nearest to pi; PI_F is PI_D rounded to single precision
// (it exceeds pi by about 8.74e-8, which the single precision checks show).
inline constexpr double PI_D = 3.141592653589793;
extern float PI_F;

// Bit-reversal table and short twiddle table never cover more than 2^13 points.
inline constexpr int32_t blockExponentCap = 13;

// ---- Shared records ------------------------------------------------------

// The workspace: one block of 52 bytes per point of the largest size P,
// carved into five regions at fixed offsets shared by both precisions. Each
// region reserves the double precision need of P points, in this order:
//   work, data        P complex doubles each (0..16P, 16P..32P)
//   twiddles          P/2 complex doubles (32P..40P)
//   shortTwiddles     P/2 complex doubles, of which at most 4096 are used (40P..48P)
//   bitReverse        P indices, of which at most 8192 are used (48P..52P)
enum FftRegion : int32_t {
    regionWork,
    regionData,
    regionTwiddles,
    regionShortTwiddles,
    regionBitReverse,
    fftRegionCount,
};
inline constexpr int32_t regionBytesPerPoint[fftRegionCount] = {
    sizeof(ComplexDP), sizeof(ComplexDP), sizeof(ComplexDP) / 2, sizeof(ComplexDP) / 2, sizeof(int32_t),
};
// Where a region starts: the reservations of the regions before it.
constexpr size_t RegionOffset(FftRegion region, int32_t maxPoints)
{
    size_t perPoint = 0;
    for (int32_t r = 0; r < region; r++) perPoint += static_cast<size_t>(regionBytesPerPoint[r]);
    return perPoint * static_cast<size_t>(maxPoints);
}
inline constexpr int32_t workspaceBytesPerPoint = static_cast<int32_t>(RegionOffset(fftRegionCount, 1));
// The SIMD kernels need 16-byte alignment; the block is put on a cache line
// (a multiple of 16), so that every region and every 8192-point block starts
// one, which the stages' memory traffic is measured to like.
inline constexpr size_t workspaceAlignment = 64;

struct FftWorkspace {
    unsigned char* base;  // start of the block, 16-byte aligned; null until carved
    int32_t points;       // P: points of the largest size the block holds
    unsigned char* work;  // blocked drivers' result; the checks read it
    unsigned char* data;  // test signal; plain drivers' result in place
    unsigned char* twiddles;
    unsigned char* shortTwiddles;
    int32_t* bitReverse;
};
extern FftWorkspace fftWorkspace;

// Region views in each precision.
inline ComplexSP* WorkSP()
{
    return reinterpret_cast<ComplexSP*>(fftWorkspace.work);
}
inline ComplexDP* WorkDP()
{
    return reinterpret_cast<ComplexDP*>(fftWorkspace.work);
}
inline ComplexSP* DataSP()
{
    return reinterpret_cast<ComplexSP*>(fftWorkspace.data);
}
inline ComplexDP* DataDP()
{
    return reinterpret_cast<ComplexDP*>(fftWorkspace.data);
}
inline ComplexSP* TwiddlesSP()
{
    return reinterpret_cast<ComplexSP*>(fftWorkspace.twiddles);
}
inline ComplexDP* TwiddlesDP()
{
    return reinterpret_cast<ComplexDP*>(fftWorkspace.twiddles);
}
inline ComplexSP* ShortTwiddlesSP()
{
    return reinterpret_cast<ComplexSP*>(fftWorkspace.shortTwiddles);
}
inline ComplexDP* ShortTwiddlesDP()
{
    return reinterpret_cast<ComplexDP*>(fftWorkspace.shortTwiddles);
}

// Sets every region pointer of fftWorkspace from a block of
// workspaceBytesPerPoint * maxPoints bytes at base.
void CarveWorkspace(void* base, int32_t maxPoints);

// Writes one byte of every page of a freshly obtained block, so that the
// operating system maps each page now and a timed transform never takes the
// first-touch fault. Contents are unspecified before and after.
void TouchWorkspacePages(void* base, size_t bytes);

// The separate 1,024-byte, 16-byte-aligned block of the SIMD kernels; null
// where the edition has none.
extern unsigned char* simdConstants;
inline constexpr int32_t simdConstantsBytes = 1024;

// Kernel selection flags (0 or 1), set once at start-up from the machine
// description; all clear means only the plain floating-point kernels run.
struct SimdChoice {
    int32_t useSse;
    int32_t useSse2;
    int32_t use3dNow;
};
extern SimdChoice simdChoice;

// The factors a driver hands to a kernel, written before every kernel call.
struct TwiddleSetSP {
    ComplexSP w1, w2, w3, w4;
};
struct TwiddleSetDP {
    ComplexDP w1, w2, w3, w4;
};
extern TwiddleSetSP twiddleSetSP;
extern TwiddleSetDP twiddleSetDP;

// ---- tables.cpp: tables and test signal ----------------------------------

void MakeBitReverseTable(int32_t m);
void MakeTwiddlesSP(int32_t n, int32_t direction);
void MakeTwiddlesDP(int32_t n, int32_t direction);
void MakeSignalSP(int32_t n, float freqCos, float freqSin);
void MakeSignalDP(int32_t n, double freqCos, double freqSin);

// ---- drivers: the timed transforms ---------------------------------------

// Plain drivers transform data in place (m <= 13); blocked drivers write the
// result to work and leave data unchanged (any m, used from m = 14).
void FftPlainSP(int32_t m, int32_t n);
void FftBurstSP(int32_t m, int32_t n);
void FftPlainDP(int32_t m, int32_t n);
void FftBurstDP(int32_t m, int32_t n);
// The measurement step runs the plain drivers up to 2^13 points, as far as
// bitReverse reaches, and the blocked ones above.
inline constexpr int32_t plainDriverMaxExponent = blockExponentCap;

// ---- working_set.cpp: the memory a timed transform touches ---------------

// The leading bytes of each region that the measurement step's driver call
// of 2^m points reads or writes (0 for a region it leaves alone), and their
// sum. This is the figure a cache must hold for the pass to run from it; the
// reservations above are what the largest size needs, not this.
struct FftWorkingSet {
    int64_t regionBytes[fftRegionCount];
    int64_t totalBytes;
};
FftWorkingSet CountWorkingSetSP(int32_t m);
FftWorkingSet CountWorkingSetDP(int32_t m);

// ---- kernels --------------------------------------------------------------

// A kernel applies 1, 2 or 4 butterflies with the factors of its TwiddleSet to
// every group k = 0, span, 2*span, ... below count: x = base[start+k+q],
// y = base[start+k+q+span/2]; t = w*y, y' = x - t, x' = x + t.
using KernelSP = void (*)(int32_t count, int32_t start, int32_t span, ComplexSP* base);
using KernelDP = void (*)(int32_t count, int32_t start, int32_t span, ComplexDP* base);

void Butterfly1SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void Butterfly2SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void Butterfly4SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void Butterfly1DP(int32_t count, int32_t start, int32_t span, ComplexDP* base);
void Butterfly2DP(int32_t count, int32_t start, int32_t span, ComplexDP* base);
void Butterfly4DP(int32_t count, int32_t start, int32_t span, ComplexDP* base);

// The version 2 edition's kernels: the same operations evaluated with a 64-bit
// significand (long double on x86-64), rounded to the element type on storing.
void ExtendedButterfly1SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void ExtendedButterfly2SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void ExtendedButterfly4SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void ExtendedButterfly1DP(int32_t count, int32_t start, int32_t span, ComplexDP* base);
void ExtendedButterfly2DP(int32_t count, int32_t start, int32_t span, ComplexDP* base);
void ExtendedButterfly4DP(int32_t count, int32_t start, int32_t span, ComplexDP* base);

// The bit-reversal permutation of FftPlainDP with the scaling by s folded in.
using PermuteDP = void (*)(ComplexDP* data, const int32_t* reverse, int32_t n, double s);

// ---- kernel_choice.cpp: the one place where kernel variants are selected --

// The SIMD entry points, filled in by InstallSimdKernels; null while the
// program holds no SIMD kernels.
struct FftSimdKernels {
    KernelSP sseButterfly2SP, sseButterfly4SP;
    KernelSP amd3DNowButterfly1SP, amd3DNowButterfly2SP, amd3DNowButterfly4SP;
    KernelDP sse2Butterfly1DP, sse2Butterfly2DP, sse2Butterfly4DP;
    PermuteDP sse2PermuteDP;
};
extern const FftSimdKernels* fftSimdKernels;

// 1 once the SIMD kernels are installed; while 0 the SimdChoice rules leave
// every flag clear, whatever the processor offers.
int32_t SimdKernelsInstalled();

// 1 in the version 2 edition: every kernel is an extended-precision scalar one
// and no SIMD code runs, whatever simdChoice says. 0 by default.
extern int32_t fftExtendedPrecision;

// The kernel every driver calls for a stage of half-span L (1, 2, or 4 and
// more), by simdChoice read at every call.
KernelSP ChooseKernelSP(int32_t halfSpan);
KernelDP ChooseKernelDP(int32_t halfSpan);
// The SSE2 permutation when useSse2 selects it, else null (the scalar one).
PermuteDP ChoosePermuteDP();

// ---- simd/ (zyntrel_fft_simd): the SIMD kernels ---------------------------

// Each reads the TwiddleSet of its precision, writes its factor vectors to
// simdConstants and works as the scalar kernel it replaces. The SSE and SSE2
// kernels need a 16-byte aligned base.
void SseButterfly2SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void SseButterfly4SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void Amd3DNowButterfly1SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void Amd3DNowButterfly2SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void Amd3DNowButterfly4SP(int32_t count, int32_t start, int32_t span, ComplexSP* base);
void Sse2Butterfly1DP(int32_t count, int32_t start, int32_t span, ComplexDP* base);
void Sse2Butterfly2DP(int32_t count, int32_t start, int32_t span, ComplexDP* base);
void Sse2Butterfly4DP(int32_t count, int32_t start, int32_t span, ComplexDP* base);
// (s, s) at bytes 128..143 of simdConstants, bytes 16..31 as the swap slot.
void Sse2PermuteDP(ComplexDP* data, const int32_t* reverse, int32_t n, double s);
// Points fftSimdKernels at the kernels above; the version 3 programs call it
// first thing in main().
void InstallSimdKernels();
