// bench/fft_bench.cpp: the FFT drivers beside FFTW's plans, per size and precision, with a summary table.
//
// Each of our iterations rebuilds the bit-reversal table, the twiddles and the
// tone as a measurement step does and times the driver call alone (manual
// time). FFTW's plans (FFTW_MEASURE, one thread) get the same tone copied in
// before each timed execute: in place beside the plain drivers, out of place
// beside the blocked ones. FFTW does not scale by 1/n; our drivers fold the
// scaling into their permutation.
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

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The measurement step's inputs for 2^m points, then the timed driver call.
void RunOurs(benchmark::State& state, int32_t m, bool dp, bool burst)
{
    const int32_t n = 1 << m;
    void (*const driver)(int32_t, int32_t) =
        dp ? (burst ? FftBurstDP : FftPlainDP) : (burst ? FftBurstSP : FftPlainSP);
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
    benchmark::DoNotOptimize(fftWorkspace.work[0]);
    benchmark::DoNotOptimize(fftWorkspace.data[0]);
}

// One timed execute of plan per iteration, the tone copied into its input first.
template <typename Plan, typename Complex>
void TimePlan(benchmark::State& state, Plan plan, void (*execute)(Plan), Complex* in,
              const void* tone, size_t toneBytes)
{
    for (auto _ : state) {
        std::memcpy(in, tone, toneBytes);
        const auto start = std::chrono::steady_clock::now();
        execute(plan);
        state.SetIterationTime(SecondsSince(start));
    }
}

void RunFftw(benchmark::State& state, int32_t m, bool dp, bool inPlace)
{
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

std::string SizeName(int32_t m)
{
    return std::to_string((1 << m) / 1024) + "K";
}

std::string OursName(int32_t m, bool dp, bool burst)
{
    return std::string(burst ? "FftBurst" : "FftPlain") + (dp ? "DP/" : "SP/") + SizeName(m);
}

std::string FftwName(int32_t m, bool dp, bool inPlace)
{
    return std::string(inPlace ? "FftwInPlace" : "FftwOutOfPlace") + (dp ? "DP/" : "SP/") +
           SizeName(m);
}

void RegisterAll()
{
    for (int32_t m = firstExponent; m <= lastExponent; m++) {
        for (bool dp : {false, true}) {
            for (bool burst : {false, true}) {
                if (!burst && m > blockExponentCap) continue;
                benchmark::RegisterBenchmark(OursName(m, dp, burst).c_str(), RunOurs, m, dp, burst)
                    ->UseManualTime();
                benchmark::RegisterBenchmark(FftwName(m, dp, !burst).c_str(), RunFftw, m, dp, !burst)
                    ->UseManualTime();
            }
        }
    }
}

// The console report, and beside it the seconds per iteration of every run by
// benchmark name, for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;

    TableReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            seconds[run.run_name.function_name] =
                run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
};

// Milliseconds per K, as the benchmark's graph shows them; 0 when not run.
double MsPerK(const TableReporter& reporter, const std::string& name, int32_t m)
{
    const auto found = reporter.seconds.find(name);
    if (found == reporter.seconds.end()) return 0.0;
    return found->second * 1000.0 / ((1 << m) / 1024);
}

void PrintTable(const TableReporter& reporter)
{
    std::printf("\n%8s  %-4s  %-6s  %12s  %12s  %8s\n", "size", "prec", "driver", "ours ms/K",
                "FFTW ms/K", "ratio");
    for (int32_t m = firstExponent; m <= lastExponent; m++) {
        for (bool dp : {false, true}) {
            for (bool burst : {false, true}) {
                if (!burst && m > blockExponentCap) continue;
                const double ours = MsPerK(reporter, OursName(m, dp, burst), m);
                const double fftw = MsPerK(reporter, FftwName(m, dp, !burst), m);
                if (ours == 0.0 || fftw == 0.0) continue;
                std::printf("%8s  %-4s  %-6s  %12.6f  %12.6f  %8.2f\n", SizeName(m).c_str(),
                            dp ? "DP" : "SP", burst ? "burst" : "plain", ours, fftw, ours / fftw);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int32_t points = 1 << lastExponent;
    void* const block = std::aligned_alloc(16, static_cast<size_t>(workspaceBytesPerPoint) * points);
    if (block == nullptr) {
        std::fprintf(stderr, "cannot allocate the workspace\n");
        return 1;
    }
    CarveWorkspace(block, points);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter);
    benchmark::Shutdown();
    std::free(block);
    return 0;
}
