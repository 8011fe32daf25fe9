// Show file reading and writing on a big show: one group of a 512-channel
// fixture, 100 scenes of 20 steps, about a million levels and five million
// lines.

#include "bigshow.h"

#include "model/showactions.h"
#include "model/showfile.h"
#include "model/showmodule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace showdeck;

namespace {

// The show is built on the first call and kept for the rest of the process, so the benchmarks here
// all work on one object. It is handed out const, so no benchmark can alter what the next one
// measures.
const ShowFile &show()
{
    static const ShowFile s = bigShow();
    return s;
}

// The encoded form of show(), made once. It is the input of BM_Parse and also gives the size from
// which each benchmark works out its byte rate.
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
    // bytes() is called after the loop, so its own encoding is not timed here.
    state.SetBytesProcessed(state.iterations() * bytes().size());
    // Counts the newlines of one encoded show, whatever the number of iterations.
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
    // Parses from memory, so no disk time is included. The result is local to the loop body, so
    // releasing the parsed show is timed as well.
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
    // Written once ahead of the loop, which leaves only the reading to be timed.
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
        // Clearing comes before applying, so each pass starts from an emptied model, and its cost
        // is part of the figure.
        clearShowModel(flags);
        applyShowFile(std::move(r.show), nullptr, flags);
        benchmark::DoNotOptimize(firstStepValues());
    }
    // The model outlives this function, so the last show is cleared away here, outside the timing.
    clearShowModel(flags);
    state.SetBytesProcessed(state.iterations() * bytes().size());
}

} // namespace

BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndApply)->Unit(benchmark::kMillisecond);
