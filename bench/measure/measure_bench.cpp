// The measurements of one acquisition: the phase correlation on a demo
// frame at 1 ms/div and on its worst case (flat CH1: no period, all 20 001
// lags of 2 000 products), by the dispatched and the plain x86-64 kernel,
// in products per second; and the whole measurement of one acquisition
// through the window (rms_out and measure, "Waveform Parameters" shown with
// every box ticked, demo at 1 ms/div). Target (Release, x86-64 with AVX2):
// the worst-case correlation and the whole measurement each under 5 ms.

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/demosource.h"
#include "scope/globals.h"
#include "scope/phase.h"
#include "scope/scopedialogs.h"
#include "scope/tform1.h"
#include "scope/tform_99.h"
#include "scope/timebase.h"

#include <QDir>
#include <QTemporaryDir>

#include "../benchscope.h"
#include "../../tests/instruments/support/testkeys.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// One demo acquisition at 1 ms/div, 1.5V on both channels.
void demoFrame(InstrumentGlobals &g)
{
    DemoSource demo([] { return 0; });
    demo.buildBaseTables();
    held(g.TimeValue) = 100000;
    demo.scale(-20, 20, 29, 29, g.TimeValue);
    demo.trigger(g, 127);
    demo.read(g);
}

const char *kKernels[] = {"dispatched", "plain"};

void BM_PhaseCorrelation(benchmark::State &state)
{
    const auto kernel = state.range(0) == 0 ? PhaseCorrelator::Kernel::Dispatched : PhaseCorrelator::Kernel::Plain;
    const bool worst = state.range(1) == 1;
    InstrumentGlobals g; // the globals keep their door: filled in place
    demoFrame(g);
    ChannelSamples ch1 = channelSamples(g.Samples, InstrumentGlobals::kHalf);
    const ChannelSamples ch2 = channelSamples(g.Samples, 0);
    if (worst)
        ch1.fill(128);
    PhaseCorrelator p;
    int64_t products = 0;
    double phase = 0;
    for (auto _ : state) {
        phase = p.calculate(ch1, ch2, {}, kernel);
        products += int64_t(p.lagsComputed()) * PhaseCorrelator::kTaps;
        benchmark::DoNotOptimize(phase);
    }
    state.SetItemsProcessed(products);
    const std::string name = state.range(0) == 0 ? std::string("dispatched (") + phaseKernelDispatchedName() + ")"
                                                 : std::string(kKernels[state.range(0)]);
    state.SetLabel(name + (worst ? ", flat CH1" : ", demo 1ms") +
                   ", items = products, phase " + std::to_string(phase));
}
BENCHMARK(BM_PhaseCorrelation)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// Both kernels must give the definition's c(k); checked once before timing.
void BM_KernelsAgree(benchmark::State &state)
{
    InstrumentGlobals g; // the globals keep their door: filled in place
    demoFrame(g);
    const ChannelSamples ch1 = channelSamples(g.Samples, InstrumentGlobals::kHalf);
    const ChannelSamples ch2 = channelSamples(g.Samples, 0);
    PhaseCorrelator p;
    const auto reference = PhaseCorrelator::referenceCorrelation(ch1, ch2);
    const bool same = p.correlation(ch1, ch2, PhaseCorrelator::Kernel::Dispatched) == reference &&
                      p.correlation(ch1, ch2, PhaseCorrelator::Kernel::Plain) == reference;
    if (!same)
        state.SkipWithError("the kernels differ from the definition");
    for (auto _ : state)
        benchmark::DoNotOptimize(same);
    state.SetLabel(same ? "all paths give the same c(k)" : "DIFFERENT");
}
BENCHMARK(BM_KernelsAgree)->Iterations(1);

void BM_WholeMeasurement(benchmark::State &state)
{
    BenchWindow w;
    TForm1 &form = *w.form;
    InstrumentGlobals &g = w.g;
    form.pump = [&] {
        if (form.Timer4.isEnabled())
            form.Timer4.fire();
    };
    w.start();
    form.timeBaseClick(timeBaseIndex("1ms"), writerOf(Owner::User));
    form.SpeedButtonSingle->setDown(true);
    form.SpeedButtonSingleClick();
    g.RmsOn = g.DbmOn = true;
    g.Form_99->show();
    for (auto _ : state) {
        form.rms_out();
        form.measure();
    }
    state.SetLabel(
        ("demo 1ms, frequency " + g.Form_99->cell(1, 21) + ", phase " + g.Form_99->cell(1, 22)).toStdString());
    g.Form_99->hide();
}
BENCHMARK(BM_WholeMeasurement)->Unit(benchmark::kMillisecond);

} // namespace
