// A playback tick's cost on the faders: 512 channel faders of 21 x 93 on one
// window each get a new Value, with a Scroll handler connected as the show
// program does. One iteration is one tick over all 512 faders.

// The channel fader as the show program saves it, with our test pictures.
#include "../../tests/scroller/faderfixtures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFaders = 512;

void BM_PlaybackTickValueWrites(benchmark::State &state)
{
    QWidget window;
    window.resize(kFaders * 22 / 8, 8 * 95);
    auto *first = new OrnScroller(&window);
    first->ReadProperties(fadertest::channelFaderBag());
    std::vector<OrnScroller *> faders{first};
    for (int i = 1; i < kFaders; ++i)
        faders.push_back(OrnScroller::copyOf(*first, &window));
    long long sent = 0;
    for (int i = 0; i < kFaders; ++i) {
        faders[size_t(i)]->move((i % 64) * 22, (i / 64) * 95);
        // The fader event: a level out per Scroll.
        QObject::connect(faders[size_t(i)], &OrnScroller::Scroll, [&sent](qint16 v) { sent += 255 - v; });
    }
    window.show();
    QApplication::processEvents();

    int tick = 0;
    for (auto _ : state) {
        const qint16 base = qint16(tick++ % 256);
        for (int i = 0; i < kFaders; ++i)
            faders[size_t(i)]->setValue(qint16((base + i) % 256));
    }
    benchmark::DoNotOptimize(sent);
    state.counters["per_write"] =
        benchmark::Counter(kFaders, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PlaybackTickValueWrites)
    ->Iterations(100)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
