// Playback timing with real timers: one channel fades over Dif 255 at speed
// 10 and we compare the time from the first level sent to the last with
// what the step arithmetic promises (ticks x interval).

#include "model/showmodule.h"
#include "playback/playback.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

using namespace showdeck;
using namespace showdeck::playback;

class TimingHost : public PlaybackHost
{
public:
    int faderCount() const override { return 1; }
    int16_t faderValue(int) const override { return m_value; }
    void setFaderValue(int, int16_t value) override
    {
        m_value = value;
        stamps.push_back(clock.nsecsElapsed());
    }
    void updateFader(int) override {}
    int16_t speedValue() const override { return 10; }
    void setScenePressed(int index, bool pressed) override
    {
        if (pressed && engine)
            engine->btnScene_Click(static_cast<int16_t>(index), 1);
    }
    void setButtonPressed(TransportButton, bool) override {}
    void setButtonEnabled(TransportButton, bool) override {}
    void restoreButtonPicture(TransportButton) override {}
    void setTimeText(const QString &) override {}
    void setLoopText(const QString &) override {}
    void setSpeedText(const QString &) override {}
    void setBusy(bool) override {}
    int64_t nowMs() const override { return clock.elapsed(); }

    QElapsedTimer clock;
    std::vector<qint64> stamps;
    Playback *engine = nullptr;

private:
    int16_t m_value = 0;
};

struct Result
{
    int ticks;
    qint64 interval;
    double measuredMs;
};

Result fadeOnce(const char *fadeTime)
{
    resetShowModule();
    auto scene = ShowScenes().Add(QStringLiteral("1"), QStringLiteral("fade"));
    scene->Loops = 1;
    auto step = scene->Steps()->Add(QStringLiteral("1"), QString::fromLatin1(fadeTime), QStringLiteral("00:00.0"));
    step->SceneChannel()->Add(QStringLiteral("1"), 255, true, 255, 0);

    TimingHost host;
    rt::Timer playTimer, waitTimer, timeTimer;
    bool playing = false;
    Playback engine(host, playTimer, waitTimer, timeTimer, playing);
    host.engine = &engine;
    host.clock.start();

    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!playing)
            loop.quit();
    });
    poll.start(50);
    engine.btnScene_Click(0, 1); // the scene start sends the first level (Prev)
    const qint64 interval = playTimer.interval();
    loop.exec();

    // Writes: the start, one per tick, then the end-of-play reset's write.
    const int ticks = static_cast<int>(host.stamps.size()) - 2;
    const double measured = static_cast<double>(host.stamps[host.stamps.size() - 2] - host.stamps.front()) / 1e6;
    resetShowModule();
    return {ticks, interval, measured};
}

} // namespace

void runFadeTiming()
{
    std::printf("Fade timing with real timers (one channel, Dif 255, speed 10)\n");
    std::printf("%-9s %6s %9s %12s %12s %8s\n", "fade", "ticks", "interval", "expected ms", "measured ms", "error");
    for (const char *fade : {"00:02.6", "00:05.1", "00:10.2"}) {
        const Result r = fadeOnce(fade);
        const double expected = static_cast<double>(r.ticks) * static_cast<double>(r.interval);
        std::printf("%-9s %6d %7lld ms %12.1f %12.1f %7.2f%%\n", fade, r.ticks, static_cast<long long>(r.interval),
                    expected, r.measuredMs, 100.0 * (r.measuredMs - expected) / expected);
    }
}
