// The demo Run at every time base and spectrum range, in real time with the
// window shown (offscreen, or on a real X display when QT_QPA_PLATFORM says
// so): records a second (each one published to a shared block, as the
// program does), screen updates and repaints a second, and processor
// seconds a second. Then what one call of each stage of a record's handling
// costs at the time bases that stress it, so that the rate of each stage
// times its cost shows where the processor time goes.
//
// SCOPE_BENCH_SECONDS sets the length of each real-time run (default 5).

#include "remote/remotecommand.h"
#include "remote/sharepublisher.h"
#include "scope/globals.h"
#include "scope/timebase.h"
#include "scope/tform_99.h"

#include "sharedmem/sharedblock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../benchscope.h"
#include "../../tests/instruments/support/testkeys.h"

namespace {

struct Case
{
    std::string label;
    const char *caption; // time base (or spectrum range) caption
    bool gs;             // a 1GS/s button
    bool spectrum;
};

// Every time base, every 1GS/s button and every spectrum range.
const std::vector<Case> &allCases()
{
    static const std::vector<Case> cases = [] {
        std::vector<Case> c;
        for (const TimeBaseRow &row : kTimeBaseRows)
            if (row.caption)
                c.push_back({row.caption, row.caption, false, false});
        for (const GsRow &row : kGsRows)
            c.push_back({std::string("1GS/s ") + row.caption, row.caption, true, false});
        for (const TimeBaseRow &row : kTimeBaseRows)
            if (row.rangeCaption)
                c.push_back({std::string("spectrum ") + row.rangeCaption, row.rangeCaption, false, true});
        return c;
    }();
    return cases;
}
const int kCaseCount = static_cast<int>(allCases().size());

// The cases whose stages are timed one by one: the slowest and fastest
// scope time bases, sin(x)/x, the fastest 1GS/s, two spectrum ranges.
const std::vector<Case> kStageCases = {
    {"20ms", "20ms", false, false},
    {"1ms", "1ms", false, false},
    {"50us", "50us", false, false},
    {"0.1us", "0.1us", false, false},
    {"1GS/s .02us", ".02us", true, false},
    {"spectrum 60kHz", "60kHz", false, true},
    {"spectrum 6MHz", "6MHz", false, true},
};
constexpr int kStageCaseCount = 7;

double runSeconds()
{
    const char *s = std::getenv("SCOPE_BENCH_SECONDS");
    const double v = s ? std::atof(s) : 0.0;
    return v > 0 ? v : 5.0;
}

// Counts the repaints Qt makes of the screen picture.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The started demo window, shown, set to a case; publishes every record to
// a shared block of its own and counts records and screen updates.
struct PaceWindow
{
    explicit PaceWindow(const Case &c)
        : block("/benchscope_pace_" + std::to_string(::getpid()), remote::kDsoBlockSize)
    {
        block.open();
        w.entries.SaveShareData = [this] {
            ++records;
            remote::publishShareData(w.g, block);
        };
        TForm1 *form = w.form.get();
        // The window's own hooks, counting the picture's updates.
        ScopeDisplay::Hooks hooks;
        hooks.refresh = [this, form] {
            ++updates;
            form->refreshImage();
        };
        form->display().setHooks(hooks);
        w.start();
        form->show();
        form->Image1->installEventFilter(&paints);
        QCoreApplication::processEvents();
        if (c.spectrum) {
            form->SpectrumButton->setDown(true);
            form->fft1Click();
        }
        if (c.gs) {
            const int row = gsIndex(c.caption);
            form->GsButtons[row]->setDown(true);
            form->gsClick(row, writerOf(Owner::User));
            // The 1GS/s mode puts the trigger on at a level the demo never
            // crosses: free-running, as at the other time bases.
            form->SpeedButton8->setDown(true);
            form->SpeedButton8Click();
        } else {
            form->timeBaseClick(timeBaseIndex(c.caption), writerOf(Owner::User));
        }
        QCoreApplication::processEvents();
    }
    ~PaceWindow() { block.close(); }

    BenchWindow w;
    platform::SharedBlock block;
    PaintCounter paints;
    int64_t records = 0;
    int64_t updates = 0;
};

// ---- In real time ----

void BM_PaceRealTime(benchmark::State &state)
{
    const Case &c = allCases()[static_cast<size_t>(state.range(0))];
    PaceWindow p(c);
    for (auto _ : state) {
        const int64_t r0 = p.records, u0 = p.updates;
        const int p0 = p.paints.paints;
        const double cpu0 = cpuSeconds(), wall0 = wallSeconds();
        p.w.runFor(runSeconds());
        const double wall = wallSeconds() - wall0;
        state.counters["records_per_s"] = (p.records - r0) / wall;
        state.counters["updates_per_s"] = (p.updates - u0) / wall;
        state.counters["repaints_per_s"] = (p.paints.paints - p0) / wall;
        state.counters["cpu_s_per_s"] = (cpuSeconds() - cpu0) / wall;
    }
    state.SetLabel(c.label);
}
BENCHMARK(BM_PaceRealTime)->DenseRange(0, kCaseCount - 1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- One call of each stage ----

enum Stage {
    DemoRecord,    // simulated trigger poll and read-out
    TrigCorrection,
    Publish,       // to the shared block
    Rms,           // RMS readout (on by default)
    Parameters,    // RMS and the "Waveform Parameters" window shown
    Spectrum,      // spectrum of a Run pass
    TraceBuild,    // points of both traces
    Draw,          // erase and draw both traces on the picture
    QtRepaint,     // the picture handed to the label and repainted
    StageCount
};
const char *kStageNames[] = {"demo record",  "trigger correction", "publish", "rms readout", "parameters window",
                             "spectrum pass", "trace build",       "draw",    "Qt repaint"};

void BM_Stage(benchmark::State &state)
{
    const Case &c = kStageCases[static_cast<size_t>(state.range(0))];
    const auto stage = static_cast<Stage>(state.range(1));
    if (stage == Spectrum && !c.spectrum) {
        state.SkipWithError("scope mode");
        return;
    }
    PaceWindow p(c);
    TForm1 *form = p.w.form.get();
    InstrumentGlobals &g = p.w.g;
    // One record on the screen to start from.
    form->triggaa_demo();
    form->luedemo();
    if (c.spectrum)
        form->spectrumPass(false);
    form->piirrot();
    if (stage == Parameters)
        g.Form_99->show();
    if (stage == Draw)
        form->display().setHooks({}); // the picture only, no repaint
    int32_t collected = 0, corrections = 0;
    for (auto _ : state) {
        switch (stage) {
        case DemoRecord:
            form->triggaa_demo();
            form->luedemo();
            break;
        case TrigCorrection:
            form->set_trig_correction(collected, corrections);
            break;
        case Publish:
            remote::publishShareData(g, p.block);
            break;
        case Rms:
            form->rms_out();
            break;
        case Parameters:
            form->rms_out();
            form->measure();
            break;
        case Spectrum:
            form->spectrumPass(false);
            break;
        case TraceBuild:
            for (int slot = 1; slot <= 2; ++slot)
                benchmark::DoNotOptimize(
                    form->display().builder().build(g.Samples, form->display().traceParams(), slot).data());
            break;
        case Draw:
            form->poisto();
            form->piirrot();
            break;
        case QtRepaint:
            form->refreshImage();
            form->Image1->repaint();
            break;
        case StageCount:
            break;
        }
    }
    state.SetLabel(c.label + ": " + kStageNames[stage]);
}
BENCHMARK(BM_Stage)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kStageCaseCount - 1, 1), benchmark::CreateDenseRange(0, StageCount - 1, 1)})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.05);

} // namespace
