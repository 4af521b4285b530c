// tests/fft/drivers_fftw_test.cpp: every size in both precisions against FFTW's transform.
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/fft/fft_fixture.h"

namespace {

// Largest distance between our output and FFTW's double precision transform of
// the same input (scaled by 1/n), relative to the largest reference magnitude.
// The driver is the one the measurement step uses for the size.
template <typename Engine>
double RelativeError(int32_t m)
{
    const int32_t n = 1 << m;
    const typename Engine::Complex* const input = Engine::Data();
    fftw_complex* const in = fftw_alloc_complex(n);
    fftw_complex* const out = fftw_alloc_complex(n);
    fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (int32_t i = 0; i < n; i++) {
        in[i][0] = input[i].re;
        in[i][1] = input[i].im;
    }
    fftw_execute(plan);

    const typename Engine::Complex* ours = Engine::Data();
    if (m <= 13) {
        Engine::Plain(m, n);
    } else {
        Engine::Burst(m, n);
        ours = Engine::Work();
    }
    double maxError = 0.0;
    double maxMagnitude = 0.0;
    for (int32_t k = 0; k < n; k++) {
        const double re = out[k][0] / n;
        const double im = out[k][1] / n;
        maxError = std::max(maxError, std::hypot(ours[k].re - re, ours[k].im - im));
        maxMagnitude = std::max(maxMagnitude, std::hypot(re, im));
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    return maxError / maxMagnitude;
}

class DriverAccuracy : public FftTest, public ::testing::WithParamInterface<SizeCase> {};

// Bounds: the relative error may grow by a fixed fraction of the element's
// epsilon per stage (log2 n stages). Over 1K..1024K the largest figures seen,
// in eps per stage, were 0.053 (tone) and 0.32 (noise) in both precisions, so
// the bounds are 0.1 and 0.4 eps per stage: for single precision about 1.2e-8
// and 4.8e-8 times log2 n (2.4e-7 and 9.5e-7 at 1024K), for double precision
// about 2.2e-17 and 8.9e-17 times log2 n. The single precision reference is
// FFTW in double precision, so the figure is our error alone; in double
// precision FFTW's own rounding is of the same order and is part of it.
constexpr double toneEpsPerStage = 0.1;
constexpr double noiseEpsPerStage = 0.4;

template <typename Engine>
void ExpectWithinBounds(int32_t m)
{
    const double eps = std::numeric_limits<typename Engine::Element>::epsilon();
    MakeTables<Engine>(m);
    Engine::MakeTone(1 << m);
    const double toneError = RelativeError<Engine>(m);
    EXPECT_LE(toneError, toneEpsPerStage * eps * m) << "tone: " << toneError / eps / m << " eps per stage";
    MakeNoise<Engine>(1 << m, 12345u + m);
    const double noiseError = RelativeError<Engine>(m);
    EXPECT_LE(noiseError, noiseEpsPerStage * eps * m)
        << "noise: " << noiseError / eps / m << " eps per stage";
}

TEST_P(DriverAccuracy, MatchesFftwWithinBound)
{
    if (GetParam().dp)
        ExpectWithinBounds<EngineDP>(GetParam().m);
    else
        ExpectWithinBounds<EngineSP>(GetParam().m);
}

std::vector<SizeCase> EverySize()
{
    std::vector<SizeCase> cases;
    for (int32_t m = 10; m <= 20; m++) {
        cases.push_back({false, m});
        cases.push_back({true, m});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EverySize, DriverAccuracy, ::testing::ValuesIn(EverySize()), SizeCaseName);

}  // namespace
