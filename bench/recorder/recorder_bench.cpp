// The transient recorder's costs and timing:
//  - one "1s" tick with an instrument that answers at once and autosave on:
//    target under 0.5 ms of our code;
//  - the real timer library at 10 ms for 10 s: tick jitter (median, p99) and
//    the last tick's drift from start + k x 10 ms (target under one interval);
//  - a million-line autosave file: the first page (target under 1 s), a page
//    turn at its end (under 200 ms), and paging through the whole file.

#include "../benchscope.h"

#include "common/fasttimer.h"
#include "recorder/recorderfile.h"
#include "recorder/recorderwindows.h"

#include "runtime/textfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A port whose status lines always show the instrument's flag.
std::unique_ptr<portio::PortIo> answeringPort(uint16_t, std::string &)
{
    return std::make_unique<portio::NullPort>(true, 0xFF);
}

const QByteArray kHardwareIni = "[Menu_220]\r\nHWdialog=0\r\n[Hardware]\r\nDemoMode=0\r\n";

} // namespace

static void BM_InstrumentTickWithAutosave(benchmark::State &state)
{
    BenchWindow w(answeringPort, kHardwareIni);
    w.form->FormCreate();
    const FastTimerBinding *binding = fastTimerBinding();
    setFastTimerBinding(nullptr); // the ticks are run by hand
    RecorderWindows windows(w.g, w.driver, w.hw, w.dialogs, *w.form, w.entries);
    setFastTimerBinding(binding);
    w.form->Timer3.fire();
    w.form->Timer3.fire();
    TForm1_rec &rec = windows.recorder;
    if (w.g.DemoMode || !rec.armAutosaveTo(w.dir.filePath(QStringLiteral("auto.txt")))) {
        state.SkipWithError("no instrument port or autosave file");
        return;
    }
    rec.SpeedButtonRun->setDown(true);
    rec.SpeedButtonRunClick();
    for (auto _ : state)
        rec.FastTimer1Timer();
    rec.SpeedButtonRun->setDown(false);
    rec.SpeedButtonRunClick();
}
BENCHMARK(BM_InstrumentTickWithAutosave)->Unit(benchmark::kMicrosecond);

static void BM_RealTimerAt10ms(benchmark::State &state)
{
    if (!fastTimerBinding() && !loadFastTimerLibrary(QCoreApplication::applicationDirPath()) &&
        !loadFastTimerLibrary(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"))) {
        state.SkipWithError("the timer library did not load");
        return;
    }
    for (auto _ : state) {
        TFastTimer timer;
        QElapsedTimer clock;
        std::vector<qint64> at;
        at.reserve(1100);
        QEventLoop loop;
        timer.OnTimer = [&](TFastTimer *) {
            at.push_back(clock.nsecsElapsed());
            if (at.size() >= 1000)
                loop.quit();
        };
        timer.setInterval(10);
        timer.setResolution(2);
        clock.start();
        timer.setEnabled(true);
        loop.exec();
        timer.setEnabled(false);
        std::vector<double> jitter;
        for (size_t k = 1; k < at.size(); ++k)
            jitter.push_back(std::abs((at[k] - at[k - 1]) / 1e6 - 10.0));
        std::sort(jitter.begin(), jitter.end());
        const double drift = at.back() / 1e6 - 10.0 * double(at.size());
        state.counters["ticks"] = double(at.size());
        state.counters["jitter_median_ms"] = jitter[jitter.size() / 2];
        state.counters["jitter_p99_ms"] = jitter[jitter.size() * 99 / 100];
        state.counters["last_tick_drift_ms"] = drift;
    }
}
BENCHMARK(BM_RealTimerAt10ms)->Iterations(1)->Unit(benchmark::kSecond);

namespace {

// A million data lines of autosave, written once per run.
QString millionLineFile(QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("million.txt"));
    recfile::Header h{QStringLiteral("12.12.2026\t14:00:05"), {}, QStringLiteral("1s"), QStringLiteral("5V"),
                      QStringLiteral("5V"), false, false};
    QStringList lines = recfile::autosaveHeaderLines(h);
    lines.reserve(1000020);
    for (int n = 0; n < 1000000; ++n)
        lines << recfile::dataLine(n, n & 255, (n * 7) & 255);
    lines << recfile::autosaveTrailerLines(QStringLiteral("12.12.2026\t16:46:45"), nullptr);
    rt::writeLines(path, lines);
    return path;
}

} // namespace

static void BM_MillionLineFirstPage(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = millionLineFile(dir);
    for (auto _ : state) {
        const recfile::Page page = recfile::readFirstPage(path);
        benchmark::DoNotOptimize(page.ch1.data());
    }
}
BENCHMARK(BM_MillionLineFirstPage)->Unit(benchmark::kMillisecond);

static void BM_MillionLinePageTurnAtTheEnd(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = millionLineFile(dir);
    const int last = 1000000 / recfile::PageSamples * recfile::PageSamples; // first sample of the last page
    for (auto _ : state) {
        const recfile::Page page = recfile::readNextPage(path, last);
        benchmark::DoNotOptimize(page.ch1.data());
    }
}
BENCHMARK(BM_MillionLinePageTurnAtTheEnd)->Unit(benchmark::kMillisecond);

static void BM_MillionLineAllPages(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = millionLineFile(dir);
    for (auto _ : state) {
        recfile::Page page = recfile::readFirstPage(path);
        int pages = 1;
        while (page.nextEnabled && pages < 1000) {
            page = recfile::readNextPage(path, page.nextLine);
            ++pages;
        }
        state.counters["pages"] = pages;
    }
}
BENCHMARK(BM_MillionLineAllPages)->Iterations(1)->Unit(benchmark::kSecond);
