// Show file reading and writing on a big show: one group of a 512-channel
// fixture, 100 scenes of 20 steps, about a million levels and five million
// lines.

#include "model/showactions.h"
#include "model/showfile.h"
#include "model/showmodule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace showdeck;

namespace {

ShowFile bigShow()
{
    ShowFile show;
    show.fixtures.Add("0", "Wall512.dmx", 512, 1, 1);
    for (int s = 1; s <= 100; ++s) {
        const ScenePtr scene = show.scenes.Add(QString::number(s), QStringLiteral("Scene %1").arg(s));
        scene->Loops = 2;
        for (int t = 1; t <= 20; ++t) {
            const SceneStepPtr step = scene->Steps()->Add(QString::number(t), "00:02.5", "00:01.0");
            const SceneChannelPtr levels = step->SceneChannel();
            for (int k = 1; k <= 512; ++k) {
                const auto value = static_cast<int16_t>((s * 7 + t * 13 + k * 29) % 256);
                const auto prev = static_cast<int16_t>((s * 7 + (t - 1) * 13 + k * 29) % 256);
                levels->Add(QString::number(k), value, (k + t) % 3 == 0, static_cast<int16_t>(std::abs(value - prev)),
                            prev);
            }
        }
    }
    return show;
}

const ShowFile &show()
{
    static const ShowFile s = bigShow();
    return s;
}

const QByteArray &bytes()
{
    static const QByteArray b = encodeShowFile(show().fixtures, show().scenes);
    return b;
}

void BM_Encode(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray out = encodeShowFile(show().fixtures, show().scenes);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes().size());
    state.counters["lines"] = static_cast<double>(bytes().count('\n'));
}

void BM_WriteFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.shw");
    for (auto _ : state) {
        if (!writeShowFile(path, show().fixtures, show().scenes))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes().size());
}

void BM_Parse(benchmark::State &state)
{
    for (auto _ : state) {
        const ShowFileReadResult r = parseShowFile(bytes());
        if (r.status != ShowFileReadResult::Status::Ok)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(r.show.scenes.Count());
    }
    state.SetBytesProcessed(state.iterations() * bytes().size());
}

void BM_ReadFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.shw");
    writeShowFile(path, show().fixtures, show().scenes);
    for (auto _ : state) {
        const ShowFileReadResult r = readShowFile(path);
        if (r.status != ShowFileReadResult::Status::Ok)
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes().size());
}

// Read and apply to the model, patching left out (it needs the main window).
void BM_ReadAndApply(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.shw");
    writeShowFile(path, show().fixtures, show().scenes);
    bool modified = false;
    bool loading = false;
    int16_t usedChannels = 0;
    const bool playing = false;
    const ShowFlags flags{modified, loading, usedChannels, playing};
    for (auto _ : state) {
        ShowFileReadResult r = readShowFile(path);
        clearShowModel(flags);
        applyShowFile(std::move(r.show), nullptr, flags);
        benchmark::DoNotOptimize(firstStepValues());
    }
    clearShowModel(flags);
    state.SetBytesProcessed(state.iterations() * bytes().size());
}

} // namespace

BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndApply)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
