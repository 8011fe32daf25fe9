// The show program under load, as a user plays it: the main window (a real
// one when started under xvfb-run by show.sh), our driver library, and an
// olad of its own in a private network namespace that receives the frames.
//  1. 512 one-channel dimmers fade from 0 to full in 00:03.0: frames a
//     second on the wire during the fade (target 44), torn frames (a frame
//     whose 512 levels differ: every dimmer moves alike, so a whole tick
//     has them all equal), the fade's length on the clock against its ticks
//     times its interval (within 2 %) and the GUI thread's busy share.
//  2. 36 moving heads and 8 dimmers with their previews in view: a fade over
//     all 512 channels, its length on the clock, and a screenshot mid-fade
//     of a second fade for the eye (written where the second argument says).
// Without root or a network namespace, the shows run without olad.

#include "model/showmodule.h"
#include "oladsandbox.h"
#include "patch/faderstrip.h"
#include "playback/mainplayback.h"
#include "services/sharedstate.h"
#include "shell/mainwindow.h"

#include "ornscroller.h"

#include "runtime/filelookup.h"
#include "runtime/timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using z5174d::sandbox::Listener;
using Clock = std::chrono::steady_clock;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void patch(FaderStrip &strip, const QString &file, int count)
{
    showdeck::ShowFixtures().Add(QString::number(showdeck::ShowFixtures().Count()), file, 0,
                                 static_cast<int16_t>(count), static_cast<int16_t>(strip.channelCount() + 1));
    strip.PatchFixture(file, count);
}

// One scene of one step: every channel from 0 to full (a fader's Value runs
// the other way: 255 is level 0).
void fadeToFull(const char *fadeTime)
{
    using namespace showdeck;
    while (ShowScenes().Count() > 0)
        ShowScenes().Remove(1);
    auto scene = ShowScenes().Add(QStringLiteral("1"), QStringLiteral("fade"));
    scene->Loops = 1;
    auto step = scene->Steps()->Add(QStringLiteral("1"), QString::fromLatin1(fadeTime), QStringLiteral("00:00.0"));
    for (int i = 0; i < 512; ++i)
        step->SceneChannel()->Add(QString::number(i + 1), 0, true, 255, 255);
}

struct Played
{
    int ticks = 0;
    qint64 interval = 0;
    double measuredMs = 0; // scene start to the last fader change
    double busy = 0;       // GUI thread's processor time per second of the fade
    Clock::time_point begin, end;
};

// Plays scene 1 with the window's own timers until it stops; a screenshot
// half-way when `shot` is given.
Played play(Main &main, const QString &shot = {})
{
    MainPlayback *pb = playbackOf(main);
    Played r;
    QElapsedTimer clock;
    clock.start();
    qint64 lastChange = 0;
    const auto event = main.hooks.Channel_Scroll;
    main.hooks.Channel_Scroll = [&](int index, int value) {
        lastChange = clock.nsecsElapsed();
        if (event)
            event(index, value);
    };
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    bool shotTaken = shot.isEmpty();
    QPixmap picture; // saved once the fade is over: writing it would hold up the ticks
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!shotTaken && clock.elapsed() * 2 >= r.ticks * r.interval) {
            shotTaken = true;
            picture = main.screen()->grabWindow(main.winId());
        }
        if (!shared().Playing)
            loop.quit();
    });
    poll.start(20);
    QApplication::processEvents();
    const double cpu = threadCpuMs();
    r.begin = Clock::now();
    clock.restart();
    pb->btnScene_Click(0, true);
    const qint64 start = clock.nsecsElapsed();
    r.ticks = pb->engine().FadeTicks;
    r.interval = pb->PlayTimer->interval();
    loop.exec();
    r.end = Clock::now();
    const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    r.busy = (threadCpuMs() - cpu) / wall;
    r.measuredMs = static_cast<double>(lastChange - start) / 1e6;
    main.hooks.Channel_Scroll = event;
    if (!picture.isNull())
        picture.save(shot);
    return r;
}

void reportTiming(const Played &r)
{
    const double expected = static_cast<double>(r.ticks * r.interval);
    const double error = r.measuredMs - expected;
    std::printf("  fade: %d ticks of %lld ms = %.0f ms; on the clock %.1f ms (%+.2f %%, target within 2 %%): %s\n",
                r.ticks, static_cast<long long>(r.interval), expected, r.measuredMs, 100.0 * error / expected,
                std::abs(error) <= 0.02 * expected ? "ok" : "MISSED");
    std::printf("  GUI thread busy %.2f s of every second of the fade\n", r.busy);
}

void reportWire(const Played &r, Listener &listener, size_t skip, bool checkTorn)
{
    const auto frames = listener.frames();
    int during = 0, torn = 0;
    for (size_t i = skip; i < frames.size(); ++i) {
        const auto &f = frames[i];
        if (f.when < r.begin || f.when > r.end)
            continue;
        ++during;
        if (checkTorn && f.levels.size() >= 512 &&
            std::any_of(f.levels.begin(), f.levels.begin() + 512, [&](uint8_t v) { return v != f.levels[0]; }))
            ++torn;
    }
    const double seconds = std::chrono::duration<double>(r.end - r.begin).count();
    std::printf("  on the wire: %d frames in %.2f s = %.1f frames/s (target 44)", during, seconds, during / seconds);
    if (checkTorn)
        std::printf(", torn frames: %d", torn);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    const std::string isolation = z5174d::sandbox::isolateNetwork();
    ::unsetenv("Z5174D_LOG");
    ::unsetenv("Z5174D_OLA_UNIVERSE");
    ::unsetenv("Z5174D_OLA_PORT");
    ::setenv("Z5174D_OLA_LOG", "/dev/null", 1);
    if (::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    z5174d::sandbox::Olad olad;
    std::string why = isolation;
    const bool haveOlad = isolation.empty() && olad.start(&why) && olad.patchDummy(1, &why);
    if (!haveOlad) {
        std::printf("no olad of our own (%s): the shows play without it\n", why.c_str());
        if (!isolation.empty())
            ::setenv("Z5174D_OLA_PORT", "1", 1); // nothing may receive our frames
    }
    Listener listener;
    if (haveOlad && !listener.start(1)) {
        std::printf("cannot listen to universe 1\n");
        return 1;
    }

    QApplication app(argc, argv);
    // The driver library and our fixture library lie beside the program.
    rt::setProgramFolder(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    const QString shot = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::printf("Platform %s\n", qPrintable(QGuiApplication::platformName()));
    auto main = std::make_unique<Main>();
    main->Form_Load();
    main->show();
    FaderStrip *strip = FaderStrip::of(*main);
    {
        patch(*strip, QStringLiteral("Dimmer.dmx"), 512);
        QApplication::processEvents();
        fadeToFull("00:03.0");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const size_t skip = haveOlad ? listener.frames().size() : 0;
        std::printf("512 dimmers, 0 to full in 00:03.0:\n");
        const Played r = play(*main);
        reportTiming(r);
        if (haveOlad)
            reportWire(r, listener, skip, true);
    }
    showdeck::resetShowModule(); // New
    strip->clearStrip();
    {
        patch(*strip, QStringLiteral("Moving Head.dmx"), 36);
        const int dimmers = 512 - strip->channelCount();
        patch(*strip, QStringLiteral("Dimmer.dmx"), dimmers);
        strip->showStrip();
        QApplication::processEvents();
        fadeToFull("00:03.0");
        const size_t skip = haveOlad ? listener.frames().size() : 0;
        std::printf("36 moving heads and %d dimmers, previews in view, every channel to full in 00:03.0:\n", dimmers);
        const Played r = play(*main);
        reportTiming(r);
        if (haveOlad)
            reportWire(r, listener, skip, false);
        if (!shot.isEmpty()) {
            // Played once more for the picture: grabbing the window holds up
            // the GUI thread for tens of milliseconds, so this run is not timed.
            for (OrnScroller *fader : strip->Channel)
                fader->setValue(255);
            QApplication::processEvents();
            play(*main, shot);
            std::printf("  screenshot half-way (a second fade, not timed): %s\n", qPrintable(shot));
        }
    }
    main.reset();
    showdeck::resetShowModule();
    listener.stop();
    olad.stop();
    return 0;
}
