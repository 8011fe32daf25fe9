// Bode plotter: the point arithmetic of a 1 % sweep (2,695 points); the
// whole sweep in its window over instant fakes, per point, first and last
// 100 points apart (the memo's growth must not slow the points; under 2 ms
// each); the replot of a 1,000-point trace with phase on the 10 dB scale,
// and with the markers in the window (under 5 ms).

#include "bode/bodemath.h"
#include "bode/bodepicture.h"
#include "bode/bodestate.h"
#include "bode/tbode_plot.h"

#include "../../tests/instruments/support/bodefakes.h"
#include "../quietdialogs.h"

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>

#include <chrono>
#include <cmath>

using namespace bode;

static void BM_PlanArithmetic(benchmark::State &state)
{
    PlanSettings s;
    s.stepTicks = stepTicksOf(0.01);
    const RangeRow &r = rangeRow(11);
    for (auto _ : state) {
        int decade = 0;
        QStringList memo;
        for (int64_t f : pointPlan(s)) {
            const double hz = frequencyHz(f, s.range, s.span);
            if (const auto row = decadeSwitch(hz, decade))
                decade = row->index;
            benchmark::DoNotOptimize(timeRefinements(hz, QStringLiteral("5ms")));
            memo << memoLine(frequencyText(hz), voltText(2.0, false, false), dbvText(2.0, r),
                             phaseText(-45));
            benchmark::DoNotOptimize(levelY(2.0, r.fs, 10, 270) + xOffsetTicks(f, s));
        }
        benchmark::DoNotOptimize(memo);
    }
}
BENCHMARK(BM_PlanArithmetic)->Unit(benchmark::kMillisecond);

namespace {

QStringList lowPassMemo()
{
    QStringList memo{headerLine(QStringLiteral(" Vrms"))};
    for (int i = 0; i < 1000; ++i) {
        const double hz = 10 * std::pow(1000.0, i / 999.0);
        const double v = 2.0 / std::sqrt(1 + (hz / 1000) * (hz / 1000));
        memo << memoLine(frequencyText(hz), voltText(v, false, false), dbvText(v, rangeRow(11)),
                         phaseText(-std::atan(hz / 1000) * 180 / M_PI));
    }
    return memo;
}

} // namespace

static void BM_Replot1000(benchmark::State &state)
{
    const QStringList memo = lowPassMemo();
    BodePicture p;
    PictureColors c;
    PlotSettings s;
    s.dbPerDiv = 10;
    s.phasePlot = true;
    std::array<uint32_t, 101> colors{};
    for (auto _ : state)
        benchmark::DoNotOptimize(p.replot(memo, c, s, colors));
}
BENCHMARK(BM_Replot1000)->Unit(benchmark::kMillisecond);


// The 1 % sweep with the phase plot: 2,695 points, each measured once.
static void BM_Sweep2695(benchmark::State &state)
{
    InstrumentGlobals g;
    BodeState s;
    QuietDialogs dialogs;
    TBode_plot window(s, g, dialogs);
    testsupport::FakeBodeScope scope(g);
    testsupport::FakeBodeGenerator gen;
    scope.record = false;
    gen.record = false;
    window.scope = &scope;
    window.generator = &gen;
    window.FormCreate();
    s.BodePhasePlot = true;
    s.BodeFreqStep = 0.01;
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> marks;
    scope.onSingle = [&marks] { marks.push_back(Clock::now()); };
    double first = 0, last = 0, points = 0;
    for (auto _ : state) {
        marks.clear();
        marks.reserve(3000);
        window.SpeedButton1Click();
        const auto ms = [&marks](size_t from, size_t to) {
            return std::chrono::duration<double, std::milli>(marks[to] - marks[from]).count() / double(to - from);
        };
        points = double(marks.size());
        first = ms(0, 100);
        last = ms(marks.size() - 101, marks.size() - 1);
    }
    state.counters["points"] = points;
    state.counters["first100_ms_per_point"] = first;
    state.counters["last100_ms_per_point"] = last;
}
BENCHMARK(BM_Sweep2695)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's replot: grid, texts, a 1,000-point trace with phase on the
// 10 dB scale, the markers and readouts.
static void BM_WindowReplot1000(benchmark::State &state)
{
    InstrumentGlobals g;
    BodeState s;
    QuietDialogs dialogs;
    TBode_plot window(s, g, dialogs);
    window.FormCreate();
    window.Memo1->setPlainText(lowPassMemo().join(QLatin1Char('\n')));
    s.BodePhasePlot = true;
    window.verticalScaleClick(1);
    window.MarkersfV1Click();
    for (auto _ : state)
        window.draw();
}
BENCHMARK(BM_WindowReplot1000)->Unit(benchmark::kMillisecond);
