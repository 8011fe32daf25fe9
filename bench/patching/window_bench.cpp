// The same on the real main window: patching 512 channels builds about
// 3,600 controls, and a fader's Value write runs the whole fader event
// (readout, driver call, preset look-up, icon picture).

#include "model/showmodule.h"
#include "ornscroller.h"
#include "patch/faderstrip.h"
#include "playback/mainplayback.h"
#include "services/dmxdriver.h"
#include "shell/mainwindow.h"
#include "services/sharedstate.h"

#include "controls/workarea.h"
#include "runtime/filelookup.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <memory>

namespace {

QString assetsDir()
{
    return QStringLiteral(BENCH_ASSETS);
}

class CountingDriver : public DmxDriver
{
public:
    void StartDevice() override {}
    void SetChannelCount(int) override {}
    void SetData(int, int level) override { sum += level; }
    void StopDevice() override {}
    long long sum = 0;
};

struct Window
{
    CountingDriver driver;
    std::unique_ptr<Main> main;
    FaderStrip *strip = nullptr;

    Window()
    {
        resetShared();
        showdeck::resetShowModule();
        setDmx(&driver);
        platform::setWorkAreaOverride(QRect(0, 0, 1024, 738));
        rt::setProgramFolder(assetsDir());
        main = std::make_unique<Main>();
        main->endProgram = [] {};
        main->Form_Load();
        strip = FaderStrip::of(*main);
    }
    ~Window()
    {
        main.reset();
        setDmx(nullptr);
        rt::setProgramFolder(QString());
        platform::clearWorkAreaOverride();
        showdeck::resetShowModule();
    }
    void patch(const QString &file, int count)
    {
        auto &groups = showdeck::ShowFixtures();
        groups.Add(QString::number(groups.Count()), file, 0, int16_t(count), int16_t(strip->channelCount() + 1));
        strip->PatchFixture(file, count);
    }
};

void BM_WindowPatch512Channels(benchmark::State &st)
{
    for (auto _ : st) {
        st.PauseTiming();
        auto w = std::make_unique<Window>();
        st.ResumeTiming();
        w->patch(QStringLiteral("Moving Head.dmx"), 56);
        w->patch(QStringLiteral("Dimmer.dmx"), 8);
        if (w->strip->channelCount() != 512)
            st.SkipWithError("patching did not fill the universe");
        st.PauseTiming();
        w.reset();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_WindowPatch512Channels)->Unit(benchmark::kMillisecond)->Iterations(3);

// A fader alone: the cost of its own Value write, without the event.
void BM_FaderValueWriteAlone(benchmark::State &st)
{
    Window w;
    w.patch(QStringLiteral("Moving Head.dmx"), 1);
    std::unique_ptr<OrnScroller> fader(OrnScroller::copyOf(*w.strip->Channel[5]));
    int v = 0;
    for (auto _ : st) {
        v = (v + 37) & 255;
        fader->setValue(int16_t(v));
    }
}
BENCHMARK(BM_FaderValueWriteAlone)->Repetitions(5)->ReportAggregatesOnly(true);

// The strip's own preview hook (what the program runs) against a trivial
// lambda in its place, to show what the preview itself costs per fader event.
template <bool TrivialHook> void BM_WindowFaderEvent(benchmark::State &st)
{
    Window w;
    w.patch(QStringLiteral("Moving Head.dmx"), 1);
    int applied = 0;
    if (TrivialHook)
        w.strip->PreviewEffect = [&applied](int16_t e, int16_t) { applied += e; };
    int v = 0; // fader 5: the colour channel, 11 presets
    MainPlayback *show = w.main->findChild<MainPlayback *>(); // writes through the strip's door
    for (auto _ : st) {
        v = (v + 37) & 255;
        show->setFaderValue(5, int16_t(v));
    }
    benchmark::DoNotOptimize(applied);
}
BENCHMARK(BM_WindowFaderEvent<false>)
    ->Name("BM_WindowFaderEvent/with_real_preview")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowFaderEvent<true>)
    ->Name("BM_WindowFaderEvent/with_trivial_preview_hook")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
