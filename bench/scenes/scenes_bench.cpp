// The scene editor's work per press: recording a step of a full universe,
// recording one again, and the step time spinners.

#include "scenes/steprecorder.h"
#include "scenes/steptime.h"

#include <benchmark/benchmark.h>

using namespace showdeck;

namespace {

std::vector<FaderReading> universe(int16_t base)
{
    std::vector<FaderReading> faders(512);
    // Levels climb by one per fader and wrap at 256: with base 7, fader 248 reads 255 and fader
    // 249 reads 0.
    for (size_t i = 0; i < faders.size(); ++i)
        faders[i] = {int16_t((base + int(i)) % 256), i % 3 == 0};
    return faders;
}

void RecordNewStep512(benchmark::State &state)
{
    const auto faders = universe(7);
    for (auto _ : state) {
        // Each pass gets a fresh scene that already holds one step, prepared off the clock, so the
        // timed call doesn't work on a scene that grows with the iterations.
        state.PauseTiming();
        Scene scene;
        recordNewStep(scene, universe(0));
        state.ResumeTiming();
        benchmark::DoNotOptimize(recordNewStep(scene, faders));
    }
}
BENCHMARK(RecordNewStep512);

void RecordStepAgain512(benchmark::State &state)
{
    Scene scene;
    for (int16_t s = 0; s < 100; ++s)
        recordNewStep(scene, universe(s));
    // Built once outside the loop, so filling the 512 readings isn't timed.
    const auto faders = universe(99);
    for (auto _ : state)
        benchmark::DoNotOptimize(recordStepAgain(scene, 50, faders));
}
BENCHMARK(RecordStepAgain512);

void SpinStepTime(benchmark::State &state)
{
    const QString text = QStringLiteral("01:30.5");
    int v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spinStepTime(text, TimeField::Seconds, v));
        // Cycles through 0 to 59, with 59 going back to 0, while the text stays the same.
        v = (v + 1) % 60;
    }
}
BENCHMARK(SpinStepTime);

} // namespace

BENCHMARK_MAIN();
