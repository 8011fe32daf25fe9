// The cost of one full repaint of the preview: 64 fixtures from our
// fixture library (56 moving heads and 8 dimmers: one full universe),
// every one in view, each with a fader event since the
// last repaint that left its picture waiting. Timed: the drawing of the 64
// waiting pictures and their hand-over to the window's labels
// (PreviewWindow::presentInView, what the window runs once the events are
// over), and apart from it the window's paint that follows in the event
// loop: with fader events, the faders, readouts and icons they changed and
// the skin under them besides the pictures; with the preview's effects
// alone, the pictures only.

#include "patch/faderstrip.h"
#include "playback/mainplayback.h"
#include "preview/previewwindow.h"
#include "shell/mainwindow.h"

#include "ourlibrary.h"

#include "ornscroller.h"


#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kHeads = 56;
constexpr int kDimmers = 8;
constexpr int kFixtures = kHeads + kDimmers;
constexpr int kRepaints = 300;
// Moving head channels (fader index within the fixture); the dimmers'
// one channel each follows the heads.
constexpr int kChannels = 9;
constexpr int kDimmer = 3, kShutter = 4, kColour = 5;

// Written as the show writes them.
void send(FaderStrip &strip, int fixture, int channel, int level)
{
    const int m = fixture < kHeads ? fixture * kChannels + channel : kHeads * kChannels + fixture - kHeads;
    if (auto *show = strip.main().findChild<MainPlayback *>())
        show->setFaderValue(m, int16_t(255 - level));
}

void report(const char *what, const std::vector<double> &ms)
{
    reportTimes(what, ms, "repaints");
}

// change(r) is the r-th round of fader events, one per fixture.
void measure(const char *what, PreviewWindow &window, const std::function<void(int)> &change)
{
    std::vector<double> drawing, painting;
    bool allDrawn = true;
    for (int r = 0; r < kRepaints; ++r) {
        change(r);
        const int64_t before = window.preview().drawCount();
        QElapsedTimer clock;
        clock.start();
        window.presentInView();
        drawing.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        allDrawn = allDrawn && window.preview().drawCount() - before == kFixtures;
        clock.restart();
        QApplication::processEvents();
        painting.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    if (!allDrawn)
        std::printf("  (%s: not every fixture was drawn on every repaint: some are out of view)\n", what);
    std::printf("%s\n", what);
    report("drawn and handed over", drawing);
    report("the window's paint after", painting);
}

} // namespace

void runRepaint()
{
    const OurLibrary library;
    if (!library.found()) {
        std::printf("Preview repaint: our fixture library was not found\n");
        return;
    }
    {
        Main main;
        main.Form_Load();
        main.show();
        FaderStrip *strip = FaderStrip::of(main);
        PreviewWindow *window = PreviewWindow::of(main);
        patch(*strip, QStringLiteral("Moving Head.dmx"), kHeads);
        patch(*strip, QStringLiteral("Dimmer.dmx"), kDimmers);
        // Wide enough that the strip's view holds all 64.
        main.resize(main.ScrollContent->width() + 400, main.height());
        QApplication::processEvents();
        for (int f = 0; f < kHeads; ++f)
            send(*strip, f, kShutter, 250);
        for (int f = 0; f < kFixtures; ++f)
            send(*strip, f, kDimmer, 255);
        QApplication::processEvents();
        std::printf("Preview repaint, %d fixtures in view (window %d px wide)\n", kFixtures, main.width());
        // Compose, render and blend: the heaviest picture of a fader event
        // (the dimmers, without a colour, change their level).
        measure("a colour change on each", *window, [&](int r) {
            for (int f = 0; f < kHeads; ++f)
                send(*strip, f, kColour, r % 2 ? 30 : 50); // red, blue
            for (int f = kHeads; f < kFixtures; ++f)
                send(*strip, f, kDimmer, 150 + r % 100);
        });
        // Clear and blend only.
        measure("a dimmer change on each", *window, [&](int r) {
            for (int f = 0; f < kFixtures; ++f)
                send(*strip, f, kDimmer, 150 + r % 100);
        });
        // The same colours straight to the preview, no fader moving: what
        // the window paints afterwards is the pictures alone.
        measure("a colour effect on each, no fader", *window, [&](int r) {
            PreviewStates &states = strip->previews;
            for (int f = 0; f < kFixtures; ++f) {
                states.EffectFixture = int16_t(f);
                window->preview().PreviewEffect(int16_t(r % 2 ? 7 : 1), 0); // red, blue
            }
        });
    }
    std::printf("\n");
}
