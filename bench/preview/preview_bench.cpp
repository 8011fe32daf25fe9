// The cost of the preview's frames: a colour code (compose, render, blend),
// a gobo rotation tick (ten turned frames), a colour scroll tick (preset
// scan and compose) and a strobe tick (clear and blend), on one fixture.
// A rotation timer at its fastest (1 ms) asks for one rotation tick per
// millisecond per fixture.

#include "model/showmodule.h"
#include "preview/fixturepreview.h"
#include "preview/previewimages.h"

#include "controls/imagelist.h"
#include "runtime/timer.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <array>
#include <memory>

namespace {

class BenchWindow : public PreviewHost
{
public:
    BenchWindow()
    {
        for (auto &t : timers)
            t = std::make_unique<rt::Timer>();
    }
    PreviewStates &previewStates() override { return states; }
    rt::Timer *previewTimer(PreviewTimer kind, int f) override { return f == 0 ? timers[size_t(kind)].get() : nullptr; }
    // Drawn at once, so each event's cost includes its drawing.
    void previewStale(int f) override
    {
        if (preview)
            preview->present(f);
    }
    void showPreview(int, const QImage &picture) override { benchmark::DoNotOptimize(picture.constBits()); }
    std::optional<PanTiltGeometry> panTiltGeometry(int) override { return std::nullopt; }
    void movePreview(int, double, double) override {}

    PreviewStates states;
    std::array<std::unique_ptr<rt::Timer>, 4> timers;
    FixturePreview *preview = nullptr;
};

struct Fixture
{
    Fixture()
    {
        showdeck::resetShowModule();
        window.preview = &preview;
        previewimages::fill(list);
        FixturePreviewState s;
        s.HasGobo = true;
        s.ColorChannel = 1;
        s.DimmerLevel = 200;
        s.LightOn = true;
        s.BeamVisible = true;
        s.ColorScrollTotal = 11;
        window.states.prepare(0, s);
        auto presets = std::make_shared<showdeck::ChannelSlider>();
        for (int16_t k = 1; k <= 11; ++k)
            presets->Add(0, 0, QString::number(k), 0, k, 0, 0, 0);
        showdeck::ChannelSliders.assign(2, nullptr);
        showdeck::ChannelSliders[1] = presets;
        preview.PreviewEffect(25, 0);
        preview.PreviewEffect(7, 0);
    }
    ~Fixture() { showdeck::resetShowModule(); }

    platform::ImageList list;
    BenchWindow window;
    FixturePreview preview{window, list};
};

void BM_ColourCode(benchmark::State &state)
{
    Fixture fx;
    int16_t colour = 1;
    for (auto _ : state) {
        fx.preview.PreviewEffect(colour, 0);
        colour = int16_t(colour % 23 + 1);
    }
}
BENCHMARK(BM_ColourCode)->Unit(benchmark::kMicrosecond);

// Ticks of one timer after the effect that starts it.
template <PreviewTimer Kind, int Effect, int Level> void BM_Tick(benchmark::State &state)
{
    Fixture fx;
    fx.preview.PreviewEffect(Effect, Level);
    for (auto _ : state)
        fx.window.timers[size_t(Kind)]->fire();
}
BENCHMARK(BM_Tick<PreviewTimer::Gobo, 54, 1>)->Name("BM_RotationTick")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick<PreviewTimer::Color, 49, 0>)->Name("BM_ColourScrollTick")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick<PreviewTimer::Strobo, 47, 10>)->Name("BM_StrobeTick")->Unit(benchmark::kMicrosecond);

} // namespace
