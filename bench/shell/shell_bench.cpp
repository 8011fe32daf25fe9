// Start-up costs of the show window: the layout pass run on every resize,
// reading the splash clip, and building and loading the main window (the
// time the splash stands in front of).

#include "services/dmxdriver.h"
#include "shell/mainlayout.h"
#include "shell/mainwindow.h"

#include "controls/aviclip.h"
#include "controls/workarea.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <cstdlib>

static void BM_LayoutPass(benchmark::State &state)
{
    MainLayout layout = MainLayout::design();
    int w = 1024;
    for (auto _ : state) {
        layout = layoutMain(w, 738, layout);
        benchmark::DoNotOptimize(layout);
        w = w == 1024 ? 1280 : 1024;
    }
}
BENCHMARK(BM_LayoutPass);

static void BM_ReadSplashClip(benchmark::State &state)
{
    // The clip lies beside the programs, as for DMX_Showdeck itself.
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/loading.avi"));
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("loading.avi not found");
        return;
    }
    const QByteArray data = f.readAll();
    for (auto _ : state) {
        auto clip = platform::AviClip::parse(data);
        benchmark::DoNotOptimize(clip);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * data.size());
}
BENCHMARK(BM_ReadSplashClip)->Unit(benchmark::kMicrosecond);

static void BM_LoadMainWindow(benchmark::State &state)
{
    RecordingDmxDriver driver;
    setDmx(&driver);
    platform::setWorkAreaOverride(QRect(0, 0, 1280, 800));
    for (auto _ : state) {
        Main main;
        main.endProgram = [] {};
        main.Form_Load();
        main.Image11_MouseUp();
        driver.calls.clear();
    }
    setDmx(nullptr);
}
BENCHMARK(BM_LoadMainWindow)->Unit(benchmark::kMillisecond);
