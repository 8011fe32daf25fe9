// The spectrum analyser: our 4096-point real transform beside FFTW's
// single-precision real-to-complex plan (when FFTW is installed; the ratio
// is a counter, target at most 4), one whole spectrum pass from the input
// stage to the drawing on the screen for each channel, option and axis, and
// the frequency finder of both channels.

#include "scope/display.h"
#include "scope/globals.h"
#include "scope/scopestate.h"
#include "scope/spectrum.h"
#include "../../tests/instruments/support/testkeys.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

#ifdef HAVE_FFTW3F
#include <fftw3.h>
#endif

namespace {

std::vector<float> windowedInput()
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-20, 20);
    std::vector<float> in(4096);
    for (int n = 0; n < 4096; ++n) {
        const double w = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * n / 4096);
        in[n] = static_cast<float>((100 * std::sin(2 * std::numbers::pi * 37.3 * n / 4096) + noise(rng)) * w * 1.852);
    }
    return in;
}

void BM_OurTransform(benchmark::State &state)
{
    InstrumentGlobals g;
    SpectrumState st;
    SpectrumEngine e(g, st);
    e.Sin_Cosf();
    RealFft4096 fft(e.Twiddle);
    const std::vector<float> in = windowedInput();
    std::vector<float> re(2048), im(2048);
    for (auto _ : state) {
        fft.transform(in.data(), re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
    }
}
BENCHMARK(BM_OurTransform)->Unit(benchmark::kMicrosecond);

#ifdef HAVE_FFTW3F
// Both transforms on the same input in the same run; the ratio of their
// times is the counter "ratio" (ours / FFTW).
void BM_TransformBesideFftw(benchmark::State &state)
{
    InstrumentGlobals g;
    SpectrumState st;
    SpectrumEngine e(g, st);
    e.Sin_Cosf();
    RealFft4096 ours(e.Twiddle);
    const std::vector<float> input = windowedInput();
    float *in = fftwf_alloc_real(4096);
    fftwf_complex *out = fftwf_alloc_complex(2049);
    // Planned untimed; FFTW_MEASURE overwrites the input while planning.
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(4096, in, out, FFTW_MEASURE);
    std::copy(input.begin(), input.end(), in);
    std::vector<float> re(2048), im(2048);
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 200;
    double oursNs = 0, fftwNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            ours.transform(input.data(), re.data(), im.data());
            benchmark::DoNotOptimize(re.data());
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            fftwf_execute(plan);
            benchmark::DoNotOptimize(out);
        }
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        fftwNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations()) * kRounds;
    state.counters["ours_us"] = oursNs / n / 1000;
    state.counters["fftw_us"] = fftwNs / n / 1000;
    state.counters["ratio"] = fftwNs > 0 ? oursNs / fftwNs : 0;
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}
BENCHMARK(BM_TransformBesideFftw)->Unit(benchmark::kMillisecond);
#endif

// One spectrum pass as the Run loop makes it: erase the traces, input
// stage, transform, levels, the option, the axis, draw.
// Arguments: channel (1, 2), option (0 RMS average, 1 maximum hold, 2 vector
// average with Flat Top), axis (0 linear, 1 logarithmic), drawing (0: the
// engine alone, for comparison).
void BM_SpectrumPass(benchmark::State &state)
{
    InstrumentGlobals g;
    ScopeState s;
    ScopeDisplay display(g, s);
    SpectrumState st;
    SpectrumEngine e(g, st);
    e.Sin_Cosf();
    e.selectWindow(state.range(1) == 2 ? FftWindowKind::FlatTop : FftWindowKind::Hamming);
    held(g.SpectrumMode) = true;
    g.Ch1On = state.range(0) == 1;
    g.Ch2On = !g.Ch1On;
    e.FftAverageOn = state.range(1) == 0;
    e.FftMaxHoldOn = state.range(1) == 1;
    e.FftVectorAverageOn = state.range(1) == 2;
    st.FftLogScale = state.range(2) == 1;
    s.TraceLength = st.FftLogScale ? 2560 : 4096;
    s.FftStep = st.FftLogScale ? 10 : 16;
    g.TraceStart = 0;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> noise(-10, 10);
    for (int n = 0; n < 8192; ++n)
        g.SpectrumSamples[n] =
            std::clamp(128 + static_cast<int>(90 * std::sin(2 * std::numbers::pi * 211.5 * n / 4096)) + noise(rng), 0, 255);
    g.ScopeClearPending = true;
    display.putsataanko();
    g.FftRestart = true;
    g.VecAvgRestart = 3;
    g.RmsAvgRestart = 2;
    g.VecAvgWeight = g.VecAvgKeep = 0.5;
    const bool draw = state.range(3) == 1;
    for (auto _ : state) {
        if (draw)
            display.poisto();
        e.runPass();
        if (draw)
            display.piirrot();
        benchmark::DoNotOptimize(display.image().constBits());
    }
    static const char *options[] = {"RMS average", "maximum hold", "vector average, Flat Top"};
    state.SetLabel(std::string(state.range(0) == 1 ? "CH1, " : "CH2, ") + options[state.range(1)] +
                   (state.range(2) ? ", log" : ", lin") + (draw ? "" : ", engine only"));
}
BENCHMARK(BM_SpectrumPass)
    ->ArgsProduct({{1, 2}, {0, 1, 2}, {0, 1}, {1}})
    ->Args({1, 0, 0, 0})
    ->Args({1, 2, 1, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_FrequencyFinder(benchmark::State &state)
{
    InstrumentGlobals g;
    SpectrumState st;
    SpectrumEngine e(g, st);
    e.Sin_Cosf();
    for (int n = 0; n < 8192; ++n)
        g.Samples[n] = 128 + static_cast<int>(100 * std::sin(2 * std::numbers::pi * 123.4 * n / 4096));
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.FFT_freq(1));
        benchmark::DoNotOptimize(e.FFT_freq(2));
    }
    state.SetLabel("both channels");
}
BENCHMARK(BM_FrequencyFinder)->Unit(benchmark::kMicrosecond);

} // namespace
