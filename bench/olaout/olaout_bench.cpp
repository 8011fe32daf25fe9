// What the DMX driver costs the show program and what reaches olad:
//  1. SetData as the caller sees it, while the sender thread is connected
//     and sending (median of batches of 512 calls);
//  2. the frames olad receives while a playback tick changes all 512
//     channels every 10 ms (target: 44 a second, the final levels arrive);
//  3. SetData with the call log on (Z5174D_LOG): median and worst call.
// Runs as root in a private network namespace with an olad of its own;
// elsewhere only the first part runs, against no olad.

#include "framesender.h"
#include "oladsandbox.h"
#include "olalink.h"
#include "runtime/library.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

using SetDataFn = int32_t(int32_t, int32_t);

uint8_t levelFor(int tick, int channel)
{
    // Channels 1 and 2 carry the tick number, the rest follow it.
    if (channel == 1)
        return static_cast<uint8_t>((tick >> 8) & 0xff);
    if (channel == 2)
        return static_cast<uint8_t>(tick & 0xff);
    return static_cast<uint8_t>((tick + channel) % 256);
}

using z5174d::sandbox::Listener;

// Every call timed on its own, so the worst one shows.
void setDataWithCallLog(const QString &folder)
{
    char path[] = "/tmp/z5174d-bench-log-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return;
    ::close(fd);
    ::setenv("Z5174D_LOG", path, 1);
    {
        rt::RuntimeLibrary lib("z5174d", folder);
        auto *startDevice = lib.function<int32_t()>("StartDevice");
        auto *setData = lib.function<SetDataFn>("SetData");
        auto *stopDevice = lib.function<int32_t()>("StopDevice");
        if (startDevice && setData && stopDevice) {
            startDevice();
            std::vector<double> perCall;
            perCall.reserve(200 * 512);
            for (int batch = 0; batch < 200; ++batch)
                for (int ch = 1; ch <= 512; ++ch) {
                    const auto begin = Clock::now();
                    setData(ch, (batch + ch) & 0xff);
                    perCall.push_back(std::chrono::duration<double, std::nano>(Clock::now() - begin).count());
                }
            stopDevice();
            std::sort(perCall.begin(), perCall.end());
            std::printf("SetData with the call log, %zu calls: median %.1f ns, 99.9%% %.1f ns, max %.1f ns\n",
                        perCall.size(), perCall[perCall.size() / 2], perCall[perCall.size() * 999 / 1000],
                        perCall.back());
        }
    }
    ::unsetenv("Z5174D_LOG");
    ::unlink(path);
}

double medianSetDataNs(SetDataFn *setData)
{
    std::vector<double> perCall;
    for (int batch = 0; batch < 2000; ++batch) {
        const auto begin = Clock::now();
        for (int ch = 1; ch <= 512; ++ch)
            setData(ch, (batch + ch) & 0xff);
        const auto took = std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
        perCall.push_back(took / 512);
        if (batch % 20 == 0)
            std::this_thread::sleep_for(1ms); // let frames go out meanwhile
    }
    std::sort(perCall.begin(), perCall.end());
    return perCall[perCall.size() / 2];
}

// A link to olad that notes when each frame starts to leave.
class TimedLink : public z5174d::Link
{
public:
    explicit TimedLink(std::unique_ptr<z5174d::Link> inner)
        : m_inner(std::move(inner))
    {}
    bool open() override { return m_inner->open(); }
    bool send(const z5174d::Levels &levels) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            sent.emplace_back(Clock::now(), levels);
        }
        return m_inner->send(levels);
    }
    void close() override { m_inner->close(); }
    std::string describe() const override { return m_inner->describe(); }

    std::mutex lock;
    std::vector<std::pair<Clock::time_point, z5174d::Levels>> sent;

private:
    std::unique_ptr<z5174d::Link> m_inner;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Step jumps of all 512 channels through the driver's sender at its own
// timing: from the last SetData of a jump to its frame leaving for olad.
void jumpLatency()
{
    auto inner = z5174d::makeOlaLink(z5174d::OlaSettings{});
    if (!inner)
        return;
    auto link = std::make_unique<TimedLink>(std::move(inner));
    TimedLink *timed = link.get();
    z5174d::FrameSender sender(nullptr);
    sender.attach(std::move(link));
    sender.start();
    std::this_thread::sleep_for(300ms);

    struct Jump
    {
        Clock::time_point last;
        z5174d::Levels levels;
        bool afterQuiet;
    };
    std::vector<Jump> jumps;
    for (int jump = 0; jump < 400; ++jump) {
        z5174d::Levels levels{};
        for (int ch = 1; ch <= 512; ++ch) {
            levels[size_t(ch - 1)] = levelFor(5000 + jump, ch);
            sender.set(ch - 1, levels[size_t(ch - 1)]);
        }
        jumps.push_back({Clock::now(), levels, jump % 2 == 0});
        // A quiet spell before every other jump; the others follow 9 ms after.
        std::this_thread::sleep_for(jump % 2 ? 60ms : 9ms);
    }
    std::this_thread::sleep_for(200ms);
    sender.stop();

    std::vector<double> quiet, close;
    int torn = 0;
    {
        std::lock_guard<std::mutex> guard(timed->lock);
        for (const auto &frame : timed->sent)
            torn += frame.first > jumps.front().last && std::none_of(jumps.begin(), jumps.end(), [&](const Jump &j) {
                        return j.levels == frame.second;
                    });
        for (const Jump &j : jumps)
            for (const auto &[when, levels] : timed->sent)
                if (when >= j.last && levels == j.levels) {
                    (j.afterQuiet ? quiet : close).push_back(std::chrono::duration<double, std::milli>(when - j.last).count());
                    break;
                }
    }
    std::printf("jump of 512 channels to its frame leaving, after a quiet spell: median %.2f ms, p99 %.2f ms "
                "(targets 3 and 6 ms; %zu jumps)\n",
                percentile(quiet, 0.5), percentile(quiet, 0.99), quiet.size());
    std::printf("  9 ms after the jump before (held by the 44 frames a second): median %.2f ms, p99 %.2f ms; "
                "torn frames: %d\n",
                percentile(close, 0.5), percentile(close, 0.99), torn);
}

} // namespace

int main()
{
    const std::string isolation = z5174d::sandbox::isolateNetwork();
    ::unsetenv("Z5174D_LOG");
    ::unsetenv("Z5174D_OLA_UNIVERSE");
    ::unsetenv("Z5174D_OLA_PORT");
    ::setenv("Z5174D_OLA_LOG", "/dev/null", 1);

    char exe[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    const QString folder = QFileInfo(QString::fromLocal8Bit(exe, n > 0 ? int(n) : 0)).absolutePath();

    z5174d::sandbox::Olad olad;
    std::string why = isolation;
    const bool haveOlad = isolation.empty() && olad.start(&why) && olad.patchDummy(1, &why);
    if (!haveOlad) {
        std::printf("no olad of our own (%s): measuring SetData without olad only\n", why.c_str());
        if (!isolation.empty())
            ::setenv("Z5174D_OLA_PORT", "1", 1); // nothing may receive our frames
    }

    rt::RuntimeLibrary lib("z5174d", folder);
    auto *startDevice = lib.function<int32_t()>("StartDevice");
    auto *setChannelCount = lib.function<int32_t(int32_t)>("SetChannelCount");
    auto *setData = lib.function<SetDataFn>("SetData");
    auto *stopDevice = lib.function<int32_t()>("StopDevice");
    if (!startDevice || !setChannelCount || !setData || !stopDevice) {
        std::printf("cannot load libz5174d.so from %s: %s\n", qPrintable(folder), qPrintable(lib.errorString()));
        return 1;
    }
    setChannelCount(512);
    const auto startBegin = Clock::now();
    startDevice();
    const auto startNs = std::chrono::duration<double, std::nano>(Clock::now() - startBegin).count();
    setChannelCount(512);
    std::this_thread::sleep_for(200ms);

    std::printf("StartDevice (first call, makes the sender thread): %.1f us\n", startNs / 1000);
    std::printf("SetData median per call%s: %.1f ns (target < 1000 ns)\n", haveOlad ? " while connected to olad" : "",
                medianSetDataNs(setData));

    if (haveOlad) {
        Listener listener;
        if (!listener.start(1)) {
            std::printf("cannot listen to universe 1\n");
            return 1;
        }
        std::this_thread::sleep_for(300ms);
        auto skip = listener.frames().size();

        jumpLatency();
        skip = listener.frames().size();

        // Playback: every 10 ms all 512 channels change, for 10 s.
        const int ticks = 1000;
        const auto begin = Clock::now();
        auto due = begin;
        for (int tick = 0; tick < ticks; ++tick) {
            for (int ch = 1; ch <= 512; ++ch)
                setData(ch, levelFor(tick, ch));
            due += 10ms;
            std::this_thread::sleep_until(due);
        }
        const auto end = Clock::now();
        std::this_thread::sleep_for(300ms);
        listener.stop();
        stopDevice();

        const auto all = listener.frames();
        std::vector<int> tickOf;
        int withinRun = 0;
        int tornTicks = 0;
        bool finalArrived = false;
        for (size_t i = skip; i < all.size(); ++i) {
            const auto &[when, levels] = all[i];
            if (levels.size() < 2)
                continue;
            const int tick = levels[0] * 256 + levels[1];
            if (when >= begin && when <= end)
                ++withinRun;
            tickOf.push_back(tick);
            for (int ch = 3; ch <= 512 && size_t(ch) <= levels.size(); ++ch)
                if (levels[size_t(ch - 1)] != levelFor(tick, ch)) {
                    ++tornTicks;
                    break;
                }
            std::vector<uint8_t> final(512);
            for (int ch = 1; ch <= 512; ++ch)
                final[size_t(ch - 1)] = levelFor(ticks - 1, ch);
            if (levels == final)
                finalArrived = true;
        }
        int maxGap = 0;
        for (size_t i = 1; i < tickOf.size(); ++i)
            maxGap = std::max(maxGap, tickOf[i] - tickOf[i - 1]);
        const double seconds = std::chrono::duration<double>(end - begin).count();
        std::printf("playback of %d ticks over %.2f s: olad received %d frames = %.1f frames/s (target 44)\n", ticks,
                    seconds, withinRun, withinRun / seconds);
        std::printf("largest jump between received frames: %d ticks (10 ms each); final levels arrived: %s; "
                    "torn frames: %d\n",
                    maxGap, finalArrived ? "yes" : "NO", tornTicks);
    } else {
        stopDevice();
    }
    lib.unload();
    setDataWithCallLog(folder);
    olad.stop();
    return 0;
}
