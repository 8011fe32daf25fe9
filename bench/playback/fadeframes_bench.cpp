// The frames of a 3 s fade of 17 one-channel dimmers in the main window, a
// fixed number of them: two ticks a frame by hand (the fade ticks about
// twice a frame), the clock's tenth every fourth frame (as its timer runs
// beside the play timer), a frame's time for the window's pacer, and the
// repaints they leave. The GUI thread's processor time per frame. Under
// callgrind, the instructions of fadeFrames:
//   valgrind --tool=callgrind --toggle-collect='*fadeFrames*' bench_playback frames
// The fixture previews' share (their pictures, drawn before a frame) varies
// from run to run with how the frames fall; compare the painting
// (QWidgetRepaintManager::paintAndFlush) and the paint counts.

#include "model/showmodule.h"
#include "patch/faderstrip.h"
#include "playback/mainplayback.h"
#include "services/framepacer.h"
#include "shell/mainwindow.h"

#include "ourlibrary.h"

#include <QApplication>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr int kDimmers = 17;
constexpr int kRounds = 4;

void buildFade()
{
    using namespace showdeck;
    while (ShowScenes().Count() > 0)
        ShowScenes().Remove(1);
    auto scene = ShowScenes().Add(QStringLiteral("1"), QStringLiteral("fade"));
    scene->Loops = 1;
    auto step = scene->Steps()->Add(QStringLiteral("1"), QStringLiteral("00:03.0"), QStringLiteral("00:00.0"));
    for (int i = 0; i < kDimmers; ++i)
        step->SceneChannel()->Add(QString::number(i + 1), 255, true, 255, 0);
}

// Not inlined: callgrind's --toggle-collect names it.
[[gnu::noinline]] std::vector<double> fadeFrames(MainPlayback &pb)
{
    std::vector<double> frames;
    for (int round = 0; round < kRounds; ++round) {
        pb.btnScene_Click(0, true);
        pb.PlayTimer->setEnabled(false); // the ticks and the clock are run by hand
        pb.TimeTimer->setEnabled(false);
        QApplication::processEvents();
        const int count = pb.engine().FadeTicks / 2;
        for (int f = 0; f < count; ++f) {
            const double cpu = threadCpuMs();
            pb.engine().PlayTimer_Timer();
            pb.engine().PlayTimer_Timer();
            if (f % 4 == 0)
                pb.engine().TimeTimer_Timer();
            // A frame's time between ticks, as the wire paces them: the
            // pacer draws every other one.
            std::this_thread::sleep_for(std::chrono::nanoseconds(FramePacer::FrameNs + 1'000'000));
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            frames.push_back(threadCpuMs() - cpu);
        }
        pb.engine().btnStop_Click(1);
        QApplication::processEvents();
    }
    return frames;
}

} // namespace

void runFadeFrames()
{
    const OurLibrary library;
    if (!library.found()) {
        std::printf("Fade frames: our fixture library was not found\n");
        return;
    }
    Main main;
    main.Form_Load();
    main.show();
    FaderStrip *strip = FaderStrip::of(main);
    patch(*strip, QStringLiteral("Dimmer.dmx"), kDimmers);
    QApplication::processEvents();
    buildFade();
    MainPlayback *pb = playbackOf(main);
    std::printf("Fade frames, %d dimmers, %s window, clock every fourth frame, GUI thread's CPU a frame:\n", kDimmers,
                qPrintable(QGuiApplication::platformName()));
    const std::vector<double> frames = fadeFrames(*pb);
    reportTimes("fade frames", frames, "frames");
    // The window draws every other frame: the median falls between the
    // frames it draws and those it does not, the mean counts both.
    double total = 0;
    for (double ms : frames)
        total += ms;
    std::printf("  %-28s mean %.3f ms\n", "", frames.empty() ? 0.0 : total / double(frames.size()));
    std::printf("\n");
}
