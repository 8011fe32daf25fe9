// Bode plotter: the point arithmetic of a 1 % sweep (2,695 points) and the
// replot of a 1,000-point trace with phase on the 10 dB scale (under 5 ms).

#include "bode/bodemath.h"
#include "bode/bodepicture.h"

#include <benchmark/benchmark.h>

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

static void BM_Replot1000(benchmark::State &state)
{
    QStringList memo{headerLine(QStringLiteral(" Vrms"))};
    for (int i = 0; i < 1000; ++i) {
        const double hz = 10 * std::pow(1000.0, i / 999.0);
        const double v = 2.0 / std::sqrt(1 + (hz / 1000) * (hz / 1000));
        memo << memoLine(frequencyText(hz), voltText(v, false, false), dbvText(v, rangeRow(11)),
                         phaseText(-std::atan(hz / 1000) * 180 / M_PI));
    }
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
