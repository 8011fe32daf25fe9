// The cost of one playback tick in the main window with 512 patched channel
// faders all moving (36 moving heads and 8 dimmers from our fixture
// library): the Value writes, the fader events with their presets, and the
// driver calls, with the fixture preview hooked and without it.

#include "model/showmodule.h"
#include "patch/faderstrip.h"
#include "playback/mainplayback.h"
#include "preview/previewwindow.h"
#include "shell/mainwindow.h"
#include "services/sharedstate.h"

#include "ourlibrary.h"


#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFaders = 512;
constexpr int kRounds = 6;
constexpr int kTicksPerRound = 250;

void buildShow()
{
    using namespace showdeck;
    while (ShowScenes().Count() > 0)
        ShowScenes().Remove(1);
    auto scene = ShowScenes().Add(QStringLiteral("1"), QStringLiteral("all"));
    scene->Loops = 1;
    // 255 units in 2.5 s at 10 ms: every fader moves on every tick.
    auto step = scene->Steps()->Add(QStringLiteral("1"), QStringLiteral("00:02.5"), QStringLiteral("00:00.0"));
    auto levels = step->SceneChannel();
    for (int i = 0; i < kFaders; ++i)
        levels->Add(QString::number(i + 1), 255, true, 255, 0);
}

// With a preview, the drawing of its waiting pictures after each tick (what
// the window does once the tick's events are over) is timed on its own.
std::vector<double> measure(MainPlayback &pb, PreviewWindow *preview = nullptr, std::vector<double> *drawing = nullptr)
{
    std::vector<double> ticks;
    for (int round = 0; round < kRounds; ++round) {
        pb.btnScene_Click(0, true);
        pb.PlayTimer->setEnabled(false); // the ticks are run by hand below
        for (int t = 0; t < kTicksPerRound; ++t) {
            QElapsedTimer clock;
            clock.start();
            pb.engine().PlayTimer_Timer();
            ticks.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            if (preview && drawing) {
                clock.restart();
                preview->presentInView();
                drawing->push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
        }
        pb.engine().btnStop_Click(1);
        QApplication::processEvents();
    }
    std::sort(ticks.begin(), ticks.end());
    return ticks;
}

// The engine alone over plain fader values, for the share of the tick that
// is playback's own arithmetic.
class PlainHost : public showdeck::playback::WindowlessHost
{
public:
    std::vector<int16_t> values = std::vector<int16_t>(kFaders, 0);
    int faderCount() const override { return kFaders; }
    int16_t faderValue(int i) const override { return values[static_cast<size_t>(i)]; }
    void setFaderValue(int i, int16_t v) override { values[static_cast<size_t>(i)] = v; }
    int16_t speedValue() const override { return 10; }
    int64_t nowMs() const override { return 0; }
};

std::vector<double> measureEngineAlone()
{
    PlainHost host;
    rt::Timer play, wait, time;
    bool playing = false;
    showdeck::playback::Playback engine(host, play, wait, time, playing);
    std::vector<double> ticks;
    for (int round = 0; round < kRounds; ++round) {
        engine.btnScene_Click(0, 1);
        play.setEnabled(false);
        for (int t = 0; t < kTicksPerRound; ++t) {
            QElapsedTimer clock;
            clock.start();
            engine.PlayTimer_Timer();
            ticks.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        engine.btnStop_Click(1);
    }
    std::sort(ticks.begin(), ticks.end());
    return ticks;
}

struct PaintedTicks
{
    std::vector<double> wall; // on the clock, waits for the display server included
    std::vector<double> cpu;  // the GUI thread's own processor time
};

// In a real window: the tick and then the events it leaves (repaints of the
// faders, counters and previews) until the event loop is idle again: the
// GUI thread's time per tick.
PaintedTicks measureWithPaint(MainPlayback &pb)
{
    PaintedTicks ticks;
    for (int round = 0; round < kRounds; ++round) {
        pb.btnScene_Click(0, true);
        pb.PlayTimer->setEnabled(false);
        QApplication::processEvents();
        for (int t = 0; t < kTicksPerRound; ++t) {
            QElapsedTimer clock;
            clock.start();
            const double cpu = threadCpuMs();
            pb.engine().PlayTimer_Timer();
            QApplication::processEvents();
            ticks.cpu.push_back(threadCpuMs() - cpu);
            ticks.wall.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        pb.engine().btnStop_Click(1);
        QApplication::processEvents();
    }
    std::sort(ticks.wall.begin(), ticks.wall.end());
    std::sort(ticks.cpu.begin(), ticks.cpu.end());
    return ticks;
}

void report(const char *what, const std::vector<double> &ticks)
{
    reportTimes(what, ticks, "ticks");
}

} // namespace

void runTickCost()
{
    const OurLibrary library;
    if (!library.found()) {
        std::printf("Tick cost: our fixture library was not found\n");
        return;
    }
    {
        Main main;
        main.Form_Load();
        main.show();
        FaderStrip *strip = FaderStrip::of(main);
        MainPlayback *pb = playbackOf(main);
        patch(*strip, QStringLiteral("Moving Head.dmx"), 36);
        patch(*strip, QStringLiteral("Dimmer.dmx"), kFaders - strip->channelCount());
        QApplication::processEvents();
        buildShow();
        std::printf("Tick cost, %zu patched faders moving, fader events and driver calls included\n",
                    main.Channel.size());
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            // A real window (bench/playback/window.sh starts it under xvfb-run).
            std::printf("In a real window (%s), the strip scrolled to its start, tick and its repaints:\n",
                        qPrintable(QGuiApplication::platformName()));
            const PaintedTicks shown = measureWithPaint(*pb);
            report("preview shown", shown.wall);
            report("  GUI thread's CPU", shown.cpu);
            const auto effect = strip->PreviewEffect;
            strip->PreviewEffect = nullptr;
            const PaintedTicks without = measureWithPaint(*pb);
            report("without preview", without.wall);
            report("  GUI thread's CPU", without.cpu);
            strip->PreviewEffect = effect;
        }
        std::vector<double> drawing;
        report("preview hooked", measure(*pb, PreviewWindow::of(main), &drawing));
        report("  its drawing after", drawing);
        const auto preview = strip->PreviewEffect;
        strip->PreviewEffect = nullptr;
        report("without preview", measure(*pb));
        strip->PreviewEffect = preview;
    }
    report("engine alone", measureEngineAlone());
    std::printf("\n");
}
