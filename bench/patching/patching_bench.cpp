// Patching 512 channels into an empty show, and the cost of one fader
// event (readout text, driver call, preset look-up), with and without the
// preview state being updated.

#include "patch/faderevent.h"
#include "patch/patcher.h"
#include "runtime/filelookup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <map>

namespace {

QString libraryDir()
{
    return QStringLiteral(BENCH_ASSETS "/DMXlibrary");
}

// The strip as plain data; every fader write runs the event's logic and
// "sends" into a counter, as a driver call would.
class BenchStrip : public PatchHost
{
public:
    PatchState state;
    PreviewStates previews;
    bool loading = false;
    int groups = 0;
    int fixtures = 0;
    long long sent = 0;
    std::vector<int> values;
    std::vector<QString> counters;
    std::vector<std::vector<PatchedPreset>> presets = std::vector<std::vector<PatchedPreset>>(513);

    void setBusy(bool) override {}
    void hideStripViewport() override {}
    void showStageAndViewport() override {}
    int fixtureCount() const override { return fixtures; }
    void addFixtureControls(int, const QString &) override { ++fixtures; }
    void addStripColumn(int, double) override
    {
        values.push_back(255);
        counters.emplace_back(QStringLiteral("0"));
    }
    void setChannelIcon(int, int) override {}
    void setChannelTooltip(int, const QString &) override {}
    void setChannelPresets(int channel, const std::vector<PatchedPreset> &p) override
    {
        presets.at(size_t(channel)) = p;
    }
    void setFaderValue(int m, int value) override
    {
        values.at(size_t(m)) = value;
        const auto o = faderevent::outcome(m, value, value, &presets[size_t(m + 1)]);
        counters[size_t(m)] = o.counterText;
        sent += o.level;
        faderevent::applyToPreview(o, previews);
    }
    void placeFixture(int, const strip::Box &, const strip::Box &, double) override {}
    std::vector<PatchedGroup> earlierGroups() const override { return {}; }
    void setLastGroupChannels(int) override {}
    void setLastGroupNumberOf(int) override {}
    void removeLastGroup() override { --groups; }
    void showMessage(const QString &) override {}
};

void BM_Patch512Channels(benchmark::State &st)
{
    const QString dir = libraryDir();
    for (auto _ : st) {
        BenchStrip strip;
        Patcher patcher(strip, strip.state, strip.previews, strip.loading);
        // 56 moving heads (504 channels) and 8 dimmers: exactly 512.
        patcher.PatchFixture(dir, QStringLiteral("Moving Head.dmx"), 56, 1);
        patcher.PatchFixture(dir, QStringLiteral("Dimmer.dmx"), 8, 505);
        if (strip.state.UsedChannels != 512 || strip.state.InsertFailed)
            st.SkipWithError("patching did not fill the universe");
        benchmark::DoNotOptimize(strip.sent);
    }
}
BENCHMARK(BM_Patch512Channels)->Unit(benchmark::kMillisecond);

struct EventFixture
{
    BenchStrip strip;
    EventFixture()
    {
        Patcher patcher(strip, strip.state, strip.previews, strip.loading);
        patcher.PatchFixture(libraryDir(), QStringLiteral("Moving Head.dmx"), 1, 1);
    }
};

// The colour channel of the head (11 presets): levels sweep the whole list.
template <bool Preview> void BM_FaderEvent(benchmark::State &st)
{
    EventFixture fx;
    const auto &list = fx.strip.presets[6];
    QString counter;
    long long sent = 0;
    int value = 0;
    for (auto _ : st) {
        value = (value + 37) & 255;
        const auto o = faderevent::outcome(5, value, value, &list);
        counter = o.counterText;
        sent += o.level;
        if constexpr (Preview)
            faderevent::applyToPreview(o, fx.strip.previews);
        benchmark::DoNotOptimize(counter);
    }
    benchmark::DoNotOptimize(sent);
}
BENCHMARK(BM_FaderEvent<false>)->Name("BM_FaderEvent/without_preview")->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FaderEvent<true>)->Name("BM_FaderEvent/with_preview_state")->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
