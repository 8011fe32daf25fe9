// The preview on the real main window, offscreen: our moving head patched
// from the library, its faders moved, the preview picture read back.

#include "library/fixturefile.h"
#include "showdeck/support/hand.h"
#include "model/showmodule.h"
#include "patch/faderstrip.h"
#include "patch/insertpanel.h"
#include "preview/previewwindow.h"
#include "services/dmxdriver.h"
#include "shell/mainwindow.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"
#include "showdeck/support/ourfixtures.h"
#include "showdeck/support/ourlibraryfixture.h"

#include "controls/modal.h"
#include "controls/picturebutton.h"
#include "controls/workarea.h"
#include "ornscroller.h"
#include "runtime/filelookup.h"
#include "runtime/timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <utility>

namespace {

class PreviewWindowTest : public OurLibraryTest
{
protected:
    void SetUp() override
    {
        OurLibraryTest::SetUp();
        ASSERT_TRUE(PreviewWindow::of(*main));
    }

    void patchMovingHead() { strip->PatchFixture(QStringLiteral("Moving Head.dmx"), 1); }

    // The fixtures whose pictures show, from the lowest to the topmost.
    std::vector<int> shownInStackingOrder(int fixtures) const
    {
        std::vector<int> order;
        for (const QObject *child : strip->stage->children())
            for (int f = 0; f < fixtures; ++f)
                if (child == strip->Picture1[size_t(f)] && !strip->Picture1[size_t(f)]->isHidden())
                    order.push_back(f);
        return order;
    }

    // Fader m to the position that sends DMX level d.
    void send(int m, int d) { hand::set(strip->main(), m, int16_t(255 - d)); }

    // What the window shows once the event loop has run (pictures are drawn
    // after the events that change them).
    QImage shown(int f = 0) const
    {
        QCoreApplication::processEvents();
        return strip->Picture1.at(size_t(f))->pixmap().toImage();
    }
    QRgb centre(int f = 0) const { return shown(f).pixel(50, 50); }

    // The lit pixels of fixture f's picture that the stage does not show at
    // least as bright: hidden under another picture, or off the stage.
    int hiddenLight(int f) const
    {
        const QImage own = shown(f);
        const QImage onStage = strip->stage->grab().toImage();
        const QPoint at = strip->Picture1.at(size_t(f))->pos();
        int lit = 0, hidden = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x) {
                const QRgb c = own.pixel(x, y);
                if (qGray(c) < 32)
                    continue;
                ++lit;
                const QPoint p = at + QPoint(x, y);
                const QRgb s = onStage.rect().contains(p) ? onStage.pixel(p) : qRgb(0, 0, 0);
                hidden += qRed(s) < qRed(c) || qGreen(s) < qGreen(c) || qBlue(s) < qBlue(c);
            }
        EXPECT_GT(lit, 0) << "fixture " << f << " shows no light";
        return hidden;
    }
};

// Moving head channels (fader index): 0 pan, 1 tilt, 2 speed, 3 dimmer,
// 4 shutter, 5 colour, 6 colour rotation, 7 gobo, 8 gobo rotation.
constexpr int Pan = 0, Tilt = 1, Dimmer = 3, Shutter = 4, Colour = 5, ColourWheel = 6, GoboRotation = 8;

} // namespace

TEST_F(PreviewWindowTest, TheImageListHoldsOurPictures)
{
    EXPECT_EQ(main->ImageList1.count(), 45);
    EXPECT_EQ(main->ImageList1.maskColor(), QColor(255, 255, 255));
}

TEST_F(PreviewWindowTest, ShutterOpenDimmerFullAndAColourShowTheColour)
{
    patchMovingHead();
    const FixturePreviewState *s = strip->previews.at(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->DimmerLevel, 0);
    EXPECT_FALSE(s->LightOn);

    send(Shutter, 250);
    EXPECT_TRUE(s->LightOn);
    send(Dimmer, 255);
    EXPECT_EQ(s->DimmerLevel, 255);
    send(Colour, 50); // "Blue"
    EXPECT_EQ(s->FixtureColor, 1);
    EXPECT_EQ(centre(), qRgb(0, 0, 255));
    // Behind the open gobo the corners stay dark.
    EXPECT_EQ(shown().pixel(1, 1), qRgb(0, 0, 0));

    // Half the dimmer: about half the blue.
    send(Dimmer, 128);
    EXPECT_NEAR(qBlue(centre()), 128, 1);
    // Shutter closed: black.
    send(Shutter, 5);
    EXPECT_EQ(centre(), qRgb(0, 0, 0));
}

// New, then more heads than the universe holds: those patched before the
// refusal show their present state (dark), although the message drew a
// frame while the stage was hidden, and they follow their faders.
TEST_F(PreviewWindowTest, AfterARefusedPatchThePicturesShowThePresentState)
{
    main->show();
    patchMovingHead();
    send(Shutter, 250);
    send(Dimmer, 255);
    send(Colour, 50);
    ASSERT_EQ(centre(), qRgb(0, 0, 255));
    shared().Modified = false;
    main->btnNew->setValue(true);
    ASSERT_EQ(strip->channelCount(), 0);

    auto *panel = main->findChild<InsertPanel *>();
    ASSERT_TRUE(panel);
    panel->chooseFixtureFile = [this](const QString &) -> std::optional<QString> {
        return library(QStringLiteral("Moving Head.dmx"));
    };
    main->btnInsert->setValue(true);
    panel->Text2->setText(QStringLiteral("60"));
    messages.reset(); // the message window itself, with the frames it lets through
    int refused = 0;
    {
        platform::ScopedModalScript answer([&](QDialog &dialog) {
            ++refused;
            QTest::qWait(50);
            if (auto *form = qobject_cast<frmMessage *>(&dialog))
                form->Command1->setValue(true);
        });
        panel->btnOK_Click();
    }
    ASSERT_EQ(refused, 1);
    ASSERT_GT(strip->channelCount(), 0);
    panel->SSCommand5_Click();
    EXPECT_EQ(centre(), qRgb(0, 0, 0));

    send(Shutter, 250);
    send(Dimmer, 255);
    send(Colour, 50);
    EXPECT_EQ(centre(), qRgb(0, 0, 255));
}

TEST_F(PreviewWindowTest, PanMovesThePictureAlongTheNameLabel)
{
    patchMovingHead();
    const QRect label = strip->DMXname[0]->geometry();
    send(Pan, 255);
    EXPECT_EQ(strip->Picture1[0]->x(), label.x());
    send(Pan, 0);
    EXPECT_NEAR(strip->Picture1[0]->geometry().right(), label.right(), 1);
    send(Tilt, 0);
    EXPECT_GT(strip->Picture1[0]->y(), 0);
    EXPECT_LE(strip->Picture1[0]->y(), strip->stage->height() - strip->Picture1[0]->height());
    send(Tilt, 255);
    EXPECT_EQ(strip->Picture1[0]->y(), 0);
}

// Neighbouring dimmers, whose pictures overlap: each lit one shows whole,
// whatever its neighbour shows, the first one too at the stage's edge.
TEST_F(PreviewWindowTest, NeighbouringDimmersShowEveryLitPictureWhole)
{
    strip->PatchFixture(QStringLiteral("Dimmer.dmx"), 3);
    main->show();
    ASSERT_TRUE(strip->Picture1[0]->geometry().intersects(strip->Picture1[1]->geometry()));
    EXPECT_EQ(strip->Picture1[0]->x(), 0) << "the first picture starts at the stage's edge";
    const std::array<int, 3> cases[] = {{255, 0, 0}, {0, 255, 0}, {255, 0, 255}, {255, 255, 255}, {0, 100, 0}};
    for (const auto &levels : cases) {
        SCOPED_TRACE(::testing::PrintToString(levels));
        for (int f = 0; f < 3; ++f)
            send(f, levels[size_t(f)]);
        for (int f = 0; f < 3; ++f) {
            if (levels[size_t(f)] > 0) {
                EXPECT_EQ(hiddenLight(f), 0) << "fixture " << f;
            }
        }
    }
}

// A fade of neighbouring dimmers, as the window shows it from frame to
// frame: one held at full stays whole while the others fade up beside it,
// and as all of them fade, the window shows the lighter of the pictures
// wherever they overlap.
TEST_F(PreviewWindowTest, ALitDimmerStaysWholeThroughAFadeOfItsNeighbours)
{
    constexpr int Dimmers = 5, Held = 2;
    strip->PatchFixture(QStringLiteral("Dimmer.dmx"), Dimmers);
    main->show();
    QCoreApplication::processEvents();
    // What the window shows of the stage, and the lighter of the pictures
    // at their places on black.
    auto onScreen = [&] {
        QCoreApplication::processEvents();
        const QRect at(strip->stage->mapTo(main.get(), QPoint(0, 0)), strip->stage->size());
        return main->screen()->grabWindow(main->winId()).toImage().copy(at).convertToFormat(QImage::Format_RGB32);
    };
    auto lighter = [&] {
        QImage all(strip->stage->size(), QImage::Format_RGB32);
        all.fill(Qt::black);
        QPainter p(&all);
        p.setCompositionMode(QPainter::CompositionMode_Lighten);
        for (int f = 0; f < Dimmers; ++f)
            p.drawImage(strip->Picture1[size_t(f)]->pos(), shown(f));
        return all;
    };
    const struct
    {
        const char *name;
        bool held;
    } fades[] = {{"the others fade up beside one at full", true}, {"all fade up together", false}};
    for (const auto &fade : fades) {
        SCOPED_TRACE(fade.name);
        for (int f = 0; f < Dimmers; ++f)
            send(f, fade.held && f == Held ? 255 : 0);
        for (int level = 0; level <= 255; level += 17) {
            SCOPED_TRACE(level);
            for (int f = 0; f < Dimmers; ++f)
                if (!fade.held || f != Held)
                    send(f, level);
            EXPECT_EQ(onScreen(), lighter());
            if (fade.held) {
                EXPECT_EQ(hiddenLight(Held), 0);
            }
        }
    }
}

// A tick of a fade that moves some dimmers of a row has the stage draw
// their places alone, once, however many neighbours their pictures overlap;
// a dimmer at the level it had draws nothing.
TEST_F(PreviewWindowTest, ATickDrawsThePlacesOfTheDimmersItChangedAlone)
{
    constexpr int Dimmers = 17;
    strip->PatchFixture(QStringLiteral("Dimmer.dmx"), Dimmers);
    main->show();
    for (int f = 0; f < Dimmers; ++f)
        send(f, 120);
    QCoreApplication::processEvents();
    struct Paints : QObject
    {
        int count = 0;
        QRegion region;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) {
                ++count;
                region += static_cast<QPaintEvent *>(e)->region();
            }
            return false;
        }
    } paints;
    strip->stage->installEventFilter(&paints);
    const struct
    {
        const char *name;
        std::vector<int> changed;
    } ticks[] = {{"one", {8}}, {"two apart", {3, 10}}, {"neighbours", {4, 5, 6}}, {"none", {}}};
    int level = 130;
    for (const auto &tick : ticks) {
        SCOPED_TRACE(tick.name);
        paints.count = 0;
        paints.region = QRegion();
        QRegion places;
        for (int f : tick.changed) {
            send(f, level);
            places += strip->Picture1[size_t(f)]->geometry();
        }
        level += 10;
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.count, tick.changed.empty() ? 0 : 1);
        EXPECT_EQ(paints.region, places);
    }
    strip->stage->removeEventFilter(&paints);
}

// Two narrow fixtures with a pan channel: pan slides a picture over its
// neighbour's, and a lit picture stays whole at every step.
TEST_F(PreviewWindowTest, APanningPictureNeitherHidesNorIsHiddenByADarkNeighbour)
{
    FixtureDefinition d = ourfixtures::dimmer();
    d.Name = QStringLiteral("Pan Dimmer");
    d.ChannelList.insert(d.ChannelList.begin(), FixtureChannel{fixturetables::FunctionPan, fixturetables::functionName(fixturetables::FunctionPan), {}});
    ASSERT_TRUE(writeFixtureFile(library(QStringLiteral("Pan Dimmer.dmx")), d));
    strip->PatchFixture(QStringLiteral("Pan Dimmer.dmx"), 2);
    main->show();
    constexpr int PanOf[] = {0, 2}, DimmerOf[] = {1, 3};
    const struct
    {
        int lit, panning;
    } cases[] = {{0, 1}, {1, 0}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::pair(c.lit, c.panning)));
        for (int f = 0; f < 2; ++f) {
            send(PanOf[f], 0);
            send(DimmerOf[f], f == c.lit ? 255 : 0);
        }
        int overlapped = 0;
        for (int level = 0; level <= 255; level += 15) {
            send(PanOf[c.panning], level);
            overlapped += strip->Picture1[0]->geometry().intersects(strip->Picture1[1]->geometry());
            EXPECT_EQ(hiddenLight(c.lit), 0) << "pan " << level;
        }
        EXPECT_GT(overlapped, 0);
    }
}

// Heads lie apart: once pan moves one (as from their patch on), each
// picture draws itself and Qt copies a moved one; one moved over its
// neighbour has the stage draw them, and a new patch until one moves.
TEST_F(PreviewWindowTest, PannedPicturesApartDrawThemselvesOverlappingTheStageDraws)
{
    constexpr int Heads = 3, Channels = 9;
    strip->PatchFixture(QStringLiteral("Moving Head.dmx"), Heads);
    main->show();
    auto drawnByStage = [&] {
        std::vector<bool> by;
        for (int f = 0; f < Heads; ++f)
            by.push_back(strip->Picture1[size_t(f)]->drawnByStage());
        return by;
    };
    const std::vector<bool> stage(Heads, true), themselves(Heads, false);
    send(Channels + Shutter, 250);
    send(Channels + Dimmer, 255);
    send(Pan, 255);
    send(Channels + Tilt, 0);
    EXPECT_EQ(drawnByStage(), themselves);
    EXPECT_EQ(hiddenLight(1), 0);
    // Over its neighbour's picture: the stage shows the lighter.
    strip->Picture1[0]->move(strip->Picture1[1]->pos() + QPoint(30, 0));
    EXPECT_EQ(drawnByStage(), stage);
    EXPECT_EQ(hiddenLight(1), 0);
    send(Pan, 0);
    EXPECT_EQ(drawnByStage(), themselves);
    strip->clearStrip();
    strip->PatchFixture(QStringLiteral("Dimmer.dmx"), 1);
    EXPECT_TRUE(strip->Picture1[0]->drawnByStage()) << "a new patch";
}

TEST_F(PreviewWindowTest, PicturesOutOfViewAreHiddenAndDrawnOnceScrolledIn)
{
    constexpr int Heads = 30, Channels = 9;
    strip->PatchFixture(QStringLiteral("Moving Head.dmx"), Heads);
    main->show();
    QCoreApplication::processEvents();
    QScrollBar *bar = main->ScrollPanel->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int last = Heads - 1;
    EXPECT_FALSE(strip->Picture1[0]->isHidden());
    EXPECT_TRUE(strip->Picture1[size_t(last)]->isHidden());

    // Blue on the last head while it is out of view: drawn once it shows.
    send(last * Channels + Shutter, 250);
    send(last * Channels + Dimmer, 255);
    send(last * Channels + Colour, 50);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(strip->Picture1[0]->isHidden());
    ASSERT_FALSE(strip->Picture1[size_t(last)]->isHidden());
    EXPECT_EQ(centre(last), qRgb(0, 0, 255));

    // Pictures that come into view below those shown go beneath them: the
    // pictures shown lie one above the other in the fixtures' order.
    const std::vector<int> before = shownInStackingOrder(Heads);
    bar->setValue(bar->maximum() - 400);
    const std::vector<int> after = shownInStackingOrder(Heads);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_LT(after.front(), before.front());
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));

    // Back to the start: the first head shows again, also in its place.
    bar->setValue(0);
    EXPECT_FALSE(strip->Picture1[0]->isHidden());
    EXPECT_TRUE(strip->Picture1[size_t(last)]->isHidden());
    EXPECT_LT(strip->stage->children().indexOf(strip->Picture1[0]),
              strip->stage->children().indexOf(strip->Picture1[1]));
}

TEST_F(PreviewWindowTest, APictureThatWaitedOutOfViewIsDrawnWhenAWiderStripShowsIt)
{
    constexpr int Heads = 30, Channels = 9;
    strip->PatchFixture(QStringLiteral("Moving Head.dmx"), Heads);
    main->show();
    QCoreApplication::processEvents();
    int beyond = 0;
    while (beyond < Heads && !strip->Picture1[size_t(beyond)]->isHidden())
        ++beyond;
    ASSERT_LT(beyond, Heads - 1);

    // Blue on the first head out of view, through two frames of a fade's
    // worth of changes on the heads in view too.
    for (int level : {100, 255}) {
        send(beyond * Channels + Shutter, 250);
        send(beyond * Channels + Dimmer, level);
        send(beyond * Channels + Colour, 50);
        send(Dimmer, level);
        EXPECT_NE(centre(beyond), qRgb(0, 0, 255));
    }
    // The strip's panel grows (as it does with the window, on a wider screen).
    main->ScrollPanel->resize(main->ScrollPanel->width() + 300, main->ScrollPanel->height());
    QCoreApplication::processEvents();
    ASSERT_FALSE(strip->Picture1[size_t(beyond)]->isHidden());
    EXPECT_EQ(centre(beyond), qRgb(0, 0, 255));
}

TEST_F(PreviewWindowTest, ColourWheelAnimatesWithTheFixturesOwnTimer)
{
    patchMovingHead();
    send(Shutter, 250);
    send(Dimmer, 255);
    send(ColourWheel, 200);
    rt::Timer *t = strip->ColorTimer.at(0);
    ASSERT_TRUE(t->isEnabled());
    EXPECT_EQ(t->interval(), 200 - (200 - 128) * 2 + 100);
    // The first colour of the moving head is white, the second red.
    t->fire();
    EXPECT_EQ(strip->previews.at(0)->FixtureColor, 14);
    t->fire();
    EXPECT_EQ(strip->previews.at(0)->FixtureColor, 7);
    EXPECT_EQ(centre(), qRgb(255, 0, 0));

    // Rotation at the very end of its range (32..111: speed -37) runs at
    // the fastest interval.
    send(GoboRotation, 111);
    EXPECT_TRUE(strip->GoboTimer.at(0)->isEnabled());
    EXPECT_EQ(strip->GoboTimer.at(0)->interval(), 1);
    strip->GoboTimer.at(0)->fire();
    EXPECT_EQ(strip->previews.at(0)->GoboAngle, 10);
}

TEST_F(PreviewWindowTest, NewThenPatchAgainShowsNothingStale)
{
    patchMovingHead();
    send(Shutter, 250);
    send(Dimmer, 255);
    send(Colour, 50);
    ASSERT_EQ(centre(), qRgb(0, 0, 255));
    strip->clearStrip();
    patchMovingHead();
    EXPECT_EQ(centre(), qRgb(0, 0, 0));
    EXPECT_FALSE(strip->ColorTimer.at(0)->isEnabled());
}

TEST_F(PreviewWindowTest, ManyFaderEventsBetweenTwoPaintsDrawThePictureOnce)
{
    patchMovingHead();
    send(Shutter, 250);
    send(Colour, 50); // "Blue"
    QCoreApplication::processEvents();
    FixturePreview &preview = PreviewWindow::of(*main)->preview();
    const int64_t before = preview.drawCount();
    for (int tick = 0; tick < 100; ++tick)
        send(Dimmer, 100 + tick);
    EXPECT_EQ(preview.drawCount(), before) << "nothing drawn inside the events";
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.drawCount(), before + 1);
    EXPECT_NEAR(qBlue(centre()), 199, 1);

    // The same picture drawn again leaves the shown one as it is; another
    // one takes its place.
    QLabel *picture = strip->Picture1.at(0);
    const qint64 key = picture->pixmap().cacheKey();
    send(Dimmer, 198);
    send(Dimmer, 199);
    QCoreApplication::processEvents();
    EXPECT_EQ(picture->pixmap().cacheKey(), key);
    send(Dimmer, 150);
    QCoreApplication::processEvents();
    EXPECT_NE(picture->pixmap().cacheKey(), key);
    EXPECT_LT(qBlue(centre()), 199);
}
