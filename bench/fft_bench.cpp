// bench/fft_bench.cpp: the FFT drivers on scalar and SIMD kernels beside FFTW's plans, per size and precision, with a summary table.
//
// Each of our iterations rebuilds the bit-reversal table, the twiddles and the
// tone as a measurement step does and times the driver call alone (manual
// time), once with every SimdChoice flag clear (the plain floating-point
// kernels) and once with the flag of the precision set (useSse: SSE kernels
// from the second stage on; useSse2: SSE2 kernels and permutation). FFTW's
// plans (FFTW_MEASURE, one thread) get the same tone copied in before each
// timed execute: in place beside the plain drivers, out of place beside the
// blocked ones. FFTW does not scale by 1/n; our drivers fold the scaling into
// their permutation. Every benchmark runs five repetitions, interleaved with
// the others, and the table takes the fastest, as the program's side table
// shows the minimum over the passes: on a shared machine the slow outliers
// are other work, not ours.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fft/fft.h"

namespace {

constexpr int32_t firstExponent = 10;
constexpr int32_t lastExponent = 20;
constexpr int32_t repetitions = 5;
constexpr double minSecondsPerRepetition = 0.1;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The measurement step's inputs for 2^m points, then the timed driver call.
void RunOurs(benchmark::State& state, int32_t m, bool dp, bool burst, bool simd) {
    const int32_t n = 1 << m;
    void (*const driver)(int32_t, int32_t) = dp ? (burst ? FftBurstDP : FftPlainDP) : (burst ? FftBurstSP : FftPlainSP);
    simdChoice = {simd && !dp ? 1 : 0, simd && dp ? 1 : 0, 0};
    for (auto _ : state) {
        MakeBitReverseTable(m);
        if (dp) {
            MakeTwiddlesDP(n, -1);
            MakeSignalDP(n, n * 0.0625, n * 0.0625);
        } else {
            MakeTwiddlesSP(n, -1);
            MakeSignalSP(n, n * 0.0625f, n * 0.0625f);
        }
        const auto start = std::chrono::steady_clock::now();
        driver(m, n);
        state.SetIterationTime(SecondsSince(start));
    }
    simdChoice = {0, 0, 0};
    benchmark::DoNotOptimize(fftWorkspace.work[0]);
    benchmark::DoNotOptimize(fftWorkspace.data[0]);
}

// One timed execute of plan per iteration, the tone copied into its input first.
template <typename Plan, typename Complex>
void TimePlan(benchmark::State& state, Plan plan, void (*execute)(Plan), Complex* in, const void* tone,
              size_t toneBytes) {
    for (auto _ : state) {
        std::memcpy(in, tone, toneBytes);
        const auto start = std::chrono::steady_clock::now();
        execute(plan);
        state.SetIterationTime(SecondsSince(start));
    }
}

void RunFftw(benchmark::State& state, int32_t m, bool dp, bool inPlace) {
    const int32_t n = 1 << m;
    if (dp) {
        fftw_complex* const in = fftw_alloc_complex(n);
        fftw_complex* const out = inPlace ? in : fftw_alloc_complex(n);
        fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
        MakeSignalDP(n, n * 0.0625, n * 0.0625);
        TimePlan(state, plan, fftw_execute, in, fftWorkspace.data, sizeof(fftw_complex) * n);
        fftw_destroy_plan(plan);
        if (!inPlace) fftw_free(out);
        fftw_free(in);
    } else {
        fftwf_complex* const in = fftwf_alloc_complex(n);
        fftwf_complex* const out = inPlace ? in : fftwf_alloc_complex(n);
        fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
        MakeSignalSP(n, n * 0.0625f, n * 0.0625f);
        TimePlan(state, plan, fftwf_execute, in, fftWorkspace.data, sizeof(fftwf_complex) * n);
        fftwf_destroy_plan(plan);
        if (!inPlace) fftwf_free(out);
        fftwf_free(in);
    }
}

std::string SizeName(int32_t m) { return std::to_string((1 << m) / 1024) + "K"; }

std::string OursName(int32_t m, bool dp, bool burst, bool simd) {
    return std::string(burst ? "FftBurst" : "FftPlain") + (dp ? "DP/" : "SP/") +
           (simd ? (dp ? "sse2/" : "sse/") : "scalar/") + SizeName(m);
}

std::string FftwName(int32_t m, bool dp, bool inPlace) {
    return std::string(inPlace ? "FftwInPlace" : "FftwOutOfPlace") + (dp ? "DP/" : "SP/") + SizeName(m);
}

void Configure(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->MinTime(minSecondsPerRepetition)->Repetitions(repetitions);
}

void RegisterAll() {
    for (int32_t m = firstExponent; m <= lastExponent; m++) {
        for (bool dp : {false, true}) {
            for (bool burst : {false, true}) {
                if (!burst && m > blockExponentCap) continue;
                for (bool simd : {false, true})
                    Configure(benchmark::RegisterBenchmark(OursName(m, dp, burst, simd).c_str(), RunOurs, m, dp, burst,
                                                           simd));
                Configure(benchmark::RegisterBenchmark(FftwName(m, dp, !burst).c_str(), RunFftw, m, dp, !burst));
            }
        }
    }
}

// The console shows the aggregates over the repetitions (mean, median,
// deviation); beside them the reporter keeps, by benchmark name, the fastest
// repetition's seconds per iteration for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;

    TableReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> aggregates;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate) aggregates.push_back(run);
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            const auto found = seconds.find(run.run_name.function_name);
            if (found == seconds.end() || perIteration < found->second)
                seconds[run.run_name.function_name] = perIteration;
        }
        if (!aggregates.empty()) ConsoleReporter::ReportRuns(aggregates);
    }
};

// Milliseconds per K, as the benchmark's graph shows them; 0 when not run.
double MsPerK(const TableReporter& reporter, const std::string& name, int32_t m) {
    const auto found = reporter.seconds.find(name);
    if (found == reporter.seconds.end()) return 0.0;
    return found->second * 1000.0 / ((1 << m) / 1024);
}

// One row per size, precision and driver: milliseconds per K on the scalar
// kernels, on the SIMD kernels and in FFTW, the ratio of the scalar figure to
// FFTW's, and the ratios of the SIMD figure to the other two (below 1: the
// SIMD run is faster).
void PrintTable(const TableReporter& reporter) {
    std::printf("\n%6s  %-4s  %-6s  %11s  %11s  %11s  %11s  %11s  %11s\n", "size", "prec", "driver", "scalar ms/K",
                "SIMD ms/K", "FFTW ms/K", "scalar/FFTW", "SIMD/scalar", "SIMD/FFTW");
    for (int32_t m = firstExponent; m <= lastExponent; m++) {
        for (bool dp : {false, true}) {
            for (bool burst : {false, true}) {
                if (!burst && m > blockExponentCap) continue;
                const double scalar = MsPerK(reporter, OursName(m, dp, burst, false), m);
                const double simd = MsPerK(reporter, OursName(m, dp, burst, true), m);
                const double fftw = MsPerK(reporter, FftwName(m, dp, !burst), m);
                if (scalar == 0.0 || simd == 0.0 || fftw == 0.0) continue;
                std::printf("%6s  %-4s  %-6s  %11.6f  %11.6f  %11.6f  %11.2f  %11.2f  %11.2f\n", SizeName(m).c_str(),
                            dp ? "DP" : "SP", burst ? "burst" : "plain", scalar, simd, fftw, scalar / fftw,
                            simd / scalar, simd / fftw);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t points = 1 << lastExponent;
    void* const block = std::aligned_alloc(workspaceAlignment, static_cast<size_t>(workspaceBytesPerPoint) * points);
    if (block == nullptr) {
        std::fprintf(stderr, "cannot allocate the workspace\n");
        return 1;
    }
    CarveWorkspace(block, points);
    void* const constants = std::aligned_alloc(16, simdConstantsBytes);
    if (constants == nullptr) {
        std::fprintf(stderr, "cannot allocate the SIMD constants\n");
        return 1;
    }
    simdConstants = static_cast<unsigned char*>(constants);
    InstallSimdKernels();

    // Repetitions of all benchmarks run interleaved in random order, so that a
    // slow spell of a shared machine spreads over all of them rather than
    // landing on one; a later flag on the command line overrides this one.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RegisterAll();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter);
    benchmark::Shutdown();
    std::free(constants);
    std::free(block);
    return 0;
}
