// The remote control's two paths: publishing one acquisition into the
// shared block (8199 slots, target well under 20 microseconds per call), and
// an outside write carried out on the front panel through the real 100 ms
// poll (target: each command within one poll plus its handler).

#include "remote/remotecommand.h"
#include "remote/sharepublisher.h"
#include "remote/tformx1.h"
#include "scope/globals.h"
#include "sharedmem/sharedblock.h"

#include "../benchscope.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QSlider>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// 100 position commands written by a client thread at random moments, each
// timed from its write to the return of the track bar's handler on the
// window's thread. The poll is the window's own timer in the event loop.
static void BM_RemoteCommandToEffect(benchmark::State &state)
{
    constexpr int kCommands = 100;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        BenchWindow w;
        w.start();
        platform::SharedBlock box("/bench_vsa_" + std::to_string(::getpid()), remote::kRemoteBlockSize);
        if (!box.open()) {
            state.SkipWithError("shared block could not be made");
            return;
        }
        TFormx1 remoteWindow(*w.form, box);
        remoteWindow.FormCreate();

        std::atomic<int64_t> writtenAt{0};
        std::atomic<int> seen{-1000};
        std::vector<double> latencies;
        // After the handler: the next turn of the event loop.
        QObject::connect(w.form->TrackBar1, &QSlider::valueChanged, w.form.get(), [&](int value) {
            QTimer::singleShot(0, w.form.get(), [&, value] {
                const int64_t now = Clock::now().time_since_epoch().count();
                latencies.push_back(std::chrono::duration<double, std::milli>(
                                        Clock::duration(now - writtenAt.load()))
                                        .count());
                seen.store(value);
            });
        });
        QEventLoop loop;
        std::atomic<bool> timedOut{false};
        std::thread client([&] {
            std::mt19937 random(20);
            std::uniform_int_distribution<int> phase(0, 99);
            for (int i = 0; i < kCommands; ++i) {
                const int value = (i % 2 ? 60 : -60) + i % 7; // differs from the last one
                std::this_thread::sleep_for(std::chrono::milliseconds(phase(random)));
                box.setSlot(1, value);
                writtenAt.store(Clock::now().time_since_epoch().count());
                box.setSlot(0, remote::rcCh1Position);
                const auto until = Clock::now() + std::chrono::seconds(2);
                while (seen.load() != value) {
                    if (Clock::now() > until) {
                        timedOut = true;
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                if (timedOut)
                    break;
            }
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec();
        client.join();
        remoteWindow.FormCloseQuery();
        if (timedOut) {
            state.SkipWithError("a command was not carried out within 2 s");
            return;
        }
        std::sort(latencies.begin(), latencies.end());
        double sum = 0;
        for (double l : latencies)
            sum += l;
        state.counters["commands"] = static_cast<double>(latencies.size());
        state.counters["mean_ms"] = sum / std::max<size_t>(1, latencies.size());
        state.counters["median_ms"] = latencies.empty() ? 0 : latencies[latencies.size() / 2];
        state.counters["max_ms"] = latencies.empty() ? 0 : latencies.back();
        state.counters["over_one_poll"] =
            static_cast<double>(std::count_if(latencies.begin(), latencies.end(), [](double l) { return l > 100; }));
    }
}
BENCHMARK(BM_RemoteCommandToEffect)->Iterations(1)->Unit(benchmark::kMillisecond);
