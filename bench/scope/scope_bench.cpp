// The demo oscilloscope at 1 ms/div and at 0.1 us/div (sin(x)/x
// interpolation): the whole Run loop in frames per second, and the part of
// a frame spent building and drawing both traces (erase the old pair, draw
// the new pair). In real time, with the window's own pump and idle sleep:
// frames and processor time per second of the demo Run, processor time of a
// wait for a trigger that never comes, and the delay from a trigger flag
// raised by a fake port during a wait to the loop's noticing it.

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/demosource.h"
#include "scope/display.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/scopestate.h"
#include "scope/tform1.h"
#include "scope/timebase.h"

#include "portio/portio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "../benchscope.h"
#include "../../tests/instruments/support/testkeys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>

namespace {

const char *kCaptions[] = {"1ms", "0.1us"};

// Erase and draw both traces of a demo frame, as one Run pass does.
void BM_BuildAndDrawTraces(benchmark::State &state)
{
    const bool fast = state.range(0) == 1;
    InstrumentGlobals g;
    ScopeState s;
    ScopeDisplay display(g, s);
    DemoSource demo([] { return 0; });
    demo.buildBaseTables();
    const TimeBaseRow &row = kTimeBaseRows[timeBaseIndex(kCaptions[state.range(0)])];
    held(g.TimeValue) = row.timeValue;
    g.HorizScale = {row.magnification, row.interp};
    s.DrawZoom = row.magnification;
    s.InterpMode = fast ? 2 : 0;
    drawDemoFrames(state, demo, g, display);
    state.SetLabel(kCaptions[state.range(0)]);
}
BENCHMARK(BM_BuildAndDrawTraces)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);


// The demo Run loop through the window, paced as fast as the demo timer
// lets it (its ticks come from the pump here instead of the clock).
void BM_DemoRunLoop(benchmark::State &state)
{
    BenchWindow w;
    int stopAt = 0;
    w.form->pump = [&] {
        if (w.form->Timer4.isEnabled())
            w.form->Timer4.fire();
        if (w.frames >= stopAt && w.form->SpeedButtonRun->isDown()) {
            w.form->SpeedButtonRun->setDown(false);
            w.form->SpeedButtonRunClick();
        }
    };
    // Never sleeps: the next tick is the next pump.
    w.form->idle = [] {};
    w.start();
    w.form->timeBaseClick(timeBaseIndex(kCaptions[state.range(0)]), writerOf(Owner::User));
    constexpr int kFrames = 50;
    for (auto _ : state) {
        stopAt = w.frames + kFrames;
        w.form->SpeedButtonRun->setDown(true);
        w.form->SpeedButtonRunClick();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetLabel(std::string(kCaptions[state.range(0)]) + ", items = frames");
}
BENCHMARK(BM_DemoRunLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- In real time ----

constexpr double kRealSeconds = 10.0;

// Runs `body` once and reports processor seconds per second of wall time.
template<typename Body>
void measureRealTime(benchmark::State &state, Body body)
{
    for (auto _ : state) {
        const double cpu0 = cpuSeconds(), wall0 = wallSeconds();
        body();
        const double wall = wallSeconds() - wall0;
        state.counters["cpu_per_s"] = (cpuSeconds() - cpu0) / wall;
        state.counters["wall_s"] = wall;
    }
}

// The demo Run for 10 s with the window's own pump and timers. Arg 1:
// sleeps between polls (the window's idle hook); arg 0: spins (an idle hook
// that does nothing), for the frame rate the loop gave before it slept.
void BM_DemoRunRealTime(benchmark::State &state)
{
    BenchWindow w;
    const bool sleeps = state.range(1) == 1;
    if (!sleeps)
        w.form->idle = [] {};
    w.start();
    w.form->timeBaseClick(timeBaseIndex(kCaptions[state.range(0)]), writerOf(Owner::User));
    measureRealTime(state, [&] {
        const int before = w.frames;
        const double wall0 = wallSeconds();
        w.runFor(kRealSeconds);
        state.counters["fps"] = (w.frames - before) / (wallSeconds() - wall0);
    });
    state.SetLabel(std::string(kCaptions[state.range(0)]) + (sleeps ? ", sleeps" : ", spins"));
}
BENCHMARK(BM_DemoRunRealTime)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Run with the trigger on at a level the demo signal never crosses: a wait
// of 10 s for a trigger that never comes.
void BM_DemoWaitNeverTriggers(benchmark::State &state)
{
    BenchWindow w;
    const bool sleeps = state.range(0) == 1;
    if (!sleeps)
        w.form->idle = [] {};
    w.start();
    w.form->SpeedButton7->setDown(true);
    w.form->SpeedButton7Click(); // the default level is outside the demo signal
    int64_t rounds = 0;
    const auto pump = w.form->pump;
    w.form->pump = [&] {
        ++rounds;
        pump();
    };
    measureRealTime(state, [&] { w.runFor(kRealSeconds); });
    state.counters["frames"] = w.frames;
    state.counters["rounds_per_s"] = benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
    state.SetLabel(sleeps ? "sleeps" : "spins");
}
BENCHMARK(BM_DemoWaitNeverTriggers)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A port whose trigger flag (status bit 4) rises at a set moment. During the
// start-up hardware test it rises on every fourth read, so the test passes.
class TriggerPort : public portio::PortIo
{
public:
    using Clock = std::chrono::steady_clock;

    bool isOpen() const override { return true; }
    void write(portio::Register reg, uint8_t value) override
    {
        if (reg == portio::Register::Control)
            m_control = value;
    }
    uint8_t read(portio::Register reg) override
    {
        if (reg == portio::Register::Control)
            return m_control;
        if (reg == portio::Register::Data)
            return 0xFF;
        if (startingUp)
            return (++m_reads % 4 == 0) ? 0x17 : 0x07;
        if (!pending)
            return 0x07;
        const Clock::time_point now = Clock::now();
        if (now < raiseAt)
            return 0x07;
        pending = false;
        latenciesUs.push_back(std::chrono::duration<double, std::micro>(now - raiseAt).count());
        return 0x17;
    }

    bool startingUp = true;
    bool pending = false;
    Clock::time_point raiseAt;
    std::vector<double> latenciesUs;

private:
    uint8_t m_control = 0;
    int m_reads = 0;
};

// The Run loop with the instrument behind a fake port. At the first sleep of
// every wait the port is told to raise its flag 0 to 3 ms later; the delay
// from that moment to the poll that reads the flag, median and 99th
// percentile, in microseconds.
void BM_TriggerLatency(benchmark::State &state)
{
    TriggerPort *port = nullptr;
    BenchWindow w(
        [&port](uint16_t, std::string &) -> std::unique_ptr<portio::PortIo> {
            auto p = std::make_unique<TriggerPort>();
            port = p.get();
            return p;
        },
        "[Menu_220]\r\nHWdialog=0\r\n[Hardware]\r\nDemoMode=0\r\n");
    w.start();
    if (!port || w.g.DemoMode || w.g.HwTestFailed) {
        state.SkipWithError("the fake instrument did not start");
        return;
    }
    port->startingUp = false;
    std::mt19937 random(220);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    const auto sleep = w.form->idle;
    w.form->idle = [&] {
        if (!port->pending) {
            port->pending = true;
            port->raiseAt = TriggerPort::Clock::now() + std::chrono::microseconds(delayUs(random));
        }
        sleep();
    };
    measureRealTime(state, [&] { w.runFor(kRealSeconds); });
    std::vector<double> &l = port->latenciesUs;
    if (l.empty()) {
        state.SkipWithError("no trigger was noticed");
        return;
    }
    std::sort(l.begin(), l.end());
    state.counters["triggers"] = static_cast<double>(l.size());
    state.counters["median_us"] = l[l.size() / 2];
    state.counters["p99_us"] = l[std::min(l.size() - 1, l.size() * 99 / 100)];
    state.counters["max_us"] = l.back();
}
BENCHMARK(BM_TriggerLatency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
