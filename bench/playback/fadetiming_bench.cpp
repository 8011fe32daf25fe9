// Playback timing with real timers: a strip of faders fades from the bottom
// to levels spread over the range at speed 10, and we compare the time from
// the scene start to the last level that changed with the fade time entered
// (target: within 2 % or one tick).

#include "model/showmodule.h"
#include "playback/playback.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace showdeck;
using namespace showdeck::playback;

class TimingHost : public WindowlessHost
{
public:
    explicit TimingHost(int faders)
        : m_values(static_cast<size_t>(faders), 0)
    {}
    int faderCount() const override { return static_cast<int>(m_values.size()); }
    int16_t faderValue(int index) const override { return m_values[static_cast<size_t>(index)]; }
    void setFaderValue(int index, int16_t value) override
    {
        int16_t &v = m_values[static_cast<size_t>(index)];
        if (v != value)
            lastChange = clock.nsecsElapsed();
        v = value;
    }
    int16_t speedValue() const override { return 10; }
    int64_t nowMs() const override { return clock.elapsed(); }

    QElapsedTimer clock;
    qint64 lastChange = 0;

private:
    std::vector<int16_t> m_values;
};

struct Result
{
    int ticks;
    qint64 interval;
    double measuredMs;
};

Result fadeOnce(const char *fadeTime, int faders)
{
    resetShowModule();
    auto scene = ShowScenes().Add(QStringLiteral("1"), QStringLiteral("fade"));
    scene->Loops = 1;
    auto step = scene->Steps()->Add(QStringLiteral("1"), QString::fromLatin1(fadeTime), QStringLiteral("00:00.0"));
    for (int i = 0; i < faders; ++i) {
        const auto value = static_cast<int16_t>(255 - (i * 37) % 256);
        step->SceneChannel()->Add(QString::number(i + 1), value, true, value, 0);
    }

    TimingHost host(faders);
    rt::Timer playTimer, waitTimer, timeTimer;
    bool playing = false;
    Playback engine(host, playTimer, waitTimer, timeTimer, playing);
    host.onScenePressed = [&engine](int index) { engine.btnScene_Click(static_cast<int16_t>(index), 1); };
    host.clock.start();

    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!playing)
            loop.quit();
    });
    poll.start(50);
    engine.btnScene_Click(0, 1);
    const qint64 start = host.clock.nsecsElapsed();
    const qint64 interval = playTimer.interval();
    const int ticks = engine.FadeTicks;
    loop.exec();

    const double measured = static_cast<double>(host.lastChange - start) / 1e6;
    resetShowModule();
    return {ticks, interval, measured};
}

} // namespace

void runFadeTiming()
{
    std::printf("Fade timing with real timers (speed 10; measured from the scene start to the last change)\n");
    std::printf("%-9s %6s %6s %9s %10s %12s %8s %s\n", "fade", "faders", "ticks", "interval", "fade ms", "measured ms",
                "error", "(target 2 % or one tick)");
    for (int faders : {17, 512})
        for (const char *fade : {"00:01.5", "00:03.0", "00:10.0"}) {
            const Result r = fadeOnce(fade, faders);
            const double expected = static_cast<double>(StepTimeToSeconds(QString::fromLatin1(fade))) * 1000.0;
            const double error = r.measuredMs - expected;
            const bool ok = std::abs(error) <= std::max(0.02 * expected, static_cast<double>(r.interval));
            std::printf("%-9s %6d %6d %6lld ms %10.1f %12.1f %7.2f%% %s\n", fade, faders, r.ticks,
                        static_cast<long long>(r.interval), expected, r.measuredMs, 100.0 * error / expected,
                        ok ? "ok" : "MISSED");
        }
}
