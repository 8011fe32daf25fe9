// The cost of one playback tick in the main window with 512 channel faders
// all moving: the Value writes, the fader events and the driver calls.

#include "model/showmodule.h"
#include "playback/mainplayback.h"
#include "shell/dmxdriver.h"
#include "shell/mainwindow.h"
#include "shell/sharedstate.h"

#include "ornscroller.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFaders = 512;
constexpr int kRounds = 8;
constexpr int kTicksPerRound = 250;

void buildStrip(Main &main)
{
    // Patching's fader event when it is attached; otherwise what it does
    // for the driver: the level out on the fader's channel.
    if (!main.hooks.Channel_Scroll)
        main.hooks.Channel_Scroll = [](int index, int value) { dmx().SetData(index + 1, 255 - value); };
    main.Channel[0]->show();
    for (int i = static_cast<int>(main.Channel.size()); i < kFaders; ++i) {
        auto *f = OrnScroller::copyOf(*main.Channel[0], main.ScrollContent);
        f->move(8 + i * 24, 215);
        f->show();
        QObject::connect(f, &OrnScroller::Scroll, &main, [&main, i](qint16 v) { main.Channel_Scroll(i, v); });
        main.Channel.push_back(f);
    }
}

void buildShow()
{
    using namespace showdeck;
    resetShowModule();
    auto scene = ShowScenes().Add(QStringLiteral("1"), QStringLiteral("all"));
    scene->Loops = 1;
    auto step = scene->Steps()->Add(QStringLiteral("1"), QStringLiteral("00:10.0"), QStringLiteral("00:00.0"));
    auto levels = step->SceneChannel();
    for (int i = 0; i < kFaders; ++i)
        levels->Add(QString::number(i + 1), 255, true, 255, 0);
}

} // namespace

void runTickCost()
{
    Main main;
    main.Form_Load();
    main.show();
    buildStrip(main);
    QApplication::processEvents();
    buildShow();
    MainPlayback *pb = playbackOf(main);

    std::vector<double> ticks;
    for (int round = 0; round < kRounds; ++round) {
        pb->btnScene_Click(0, true);
        pb->PlayTimer->setEnabled(false); // ticks are run by hand below
        for (int t = 0; t < kTicksPerRound; ++t) {
            QElapsedTimer clock;
            clock.start();
            pb->engine().PlayTimer_Timer();
            ticks.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        pb->engine().btnStop_Click(1);
        QApplication::processEvents();
    }
    std::sort(ticks.begin(), ticks.end());
    const auto at = [&](double q) { return ticks[static_cast<size_t>(q * static_cast<double>(ticks.size() - 1))]; };
    std::printf("Tick cost, %d faders moving, fader events and driver calls included (%zu ticks)\n", kFaders,
                ticks.size());
    std::printf("  median %.3f ms   p90 %.3f ms   max %.3f ms\n\n", at(0.5), at(0.9), ticks.back());
    showdeck::resetShowModule();
}
