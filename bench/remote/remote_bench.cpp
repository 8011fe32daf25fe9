// Publishing one acquisition into the shared block: 8199 slots, target
// well under 20 microseconds per call.

#include "remote/remotecommand.h"
#include "remote/sharepublisher.h"
#include "scope/globals.h"
#include "sharedmem/sharedblock.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

static void BM_SaveShareData(benchmark::State &state)
{
    platform::SharedBlock block("/bench_dso_" + std::to_string(::getpid()), remote::kDsoBlockSize);
    if (!block.open()) {
        state.SkipWithError("shared block could not be made");
        return;
    }
    InstrumentGlobals g;
    g.Samples.assign(InstrumentGlobals::kSampleCount, 0);
    for (int i = 0; i < InstrumentGlobals::kFrameSize; ++i)
        g.Samples[i] = (i * 7) & 255;
    for (auto _ : state) {
        remote::publishShareData(g, block);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SaveShareData)->Unit(benchmark::kMicrosecond);
