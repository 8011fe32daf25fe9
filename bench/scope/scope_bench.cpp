// The demo oscilloscope at 1 ms/div and at 0.1 us/div (sin(x)/x
// interpolation): the whole Run loop in frames per second, and the part of
// a frame spent building and drawing both traces (erase the old pair, draw
// the new pair).

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/demosource.h"
#include "scope/display.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/scopestate.h"
#include "scope/tform1.h"
#include "scope/timebase.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class QuietDialogs : public ScopeDialogs
{
public:
    void message(const QString &, const QString &, Kind, QPoint) override {}
    bool question(const QString &, const QString &, QPoint) override { return true; }
    void noHardware() override {}
    QString saveFile(const FileQuestion &) override { return {}; }
    QString openFile(const FileQuestion &) override { return {}; }
};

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
    g.TimeValue = row.timeValue;
    g.HorizScale = {row.magnification, row.interp};
    s.DrawZoom = row.magnification;
    s.InterpMode = fast ? 2 : 0;
    demo.scale(-20, 20, 29, 29, g.TimeValue);
    g.ScopeClearPending = true;
    display.putsataanko();
    for (auto _ : state) {
        state.PauseTiming();
        demo.trigger(g, 127);
        state.ResumeTiming();
        display.poisto();
        state.PauseTiming();
        demo.read(g);
        state.ResumeTiming();
        display.piirrot();
        benchmark::DoNotOptimize(display.image().constBits());
    }
    state.SetLabel(kCaptions[state.range(0)]);
}
BENCHMARK(BM_BuildAndDrawTraces)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The demo Run loop through the window, paced as fast as the demo timer
// lets it (its ticks come from the pump here instead of the clock).
void BM_DemoRunLoop(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        InstrumentGlobals g;
        PortDriver driver([](uint16_t, std::string &error) -> std::unique_ptr<portio::PortIo> {
            error = "no port";
            return nullptr;
        });
        ScopeHardware hw(g, driver);
        QuietDialogs dialogs;
        ScopeEntryPoints entries;
        TForm1 form(g, driver, hw, dialogs, entries);
        int passes = 0;
        int stopAt = 0;
        entries.SaveShareData = [&] { ++passes; };
        form.pump = [&] {
            if (form.Timer4.isEnabled())
                form.Timer4.fire();
            if (passes >= stopAt && form.SpeedButtonRun->isDown()) {
                form.SpeedButtonRun->setDown(false);
                form.SpeedButtonRunClick();
            }
        };
        form.FormCreate();
        form.Timer3.fire();
        form.Timer3.fire();
        form.timeBaseClick(timeBaseIndex(kCaptions[state.range(0)]));
        constexpr int kFrames = 50;
        for (auto _ : state) {
            stopAt = passes + kFrames;
            form.SpeedButtonRun->setDown(true);
            form.SpeedButtonRunClick();
        }
        state.SetItemsProcessed(state.iterations() * kFrames);
        state.SetLabel(std::string(kCaptions[state.range(0)]) + ", items = frames");
        form.close();
    }
    QDir::setCurrent(old);
}
BENCHMARK(BM_DemoRunLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
