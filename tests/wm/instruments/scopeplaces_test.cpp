// The oscilloscope window and the windows it hands its place to keep their
// outer place and size, to the pixel, however often the user switches,
// recalls settings and starts again.

#include "instruments/recorder/recorderrig.h"
#include "instruments/support/programrig.h"
#include "wm/wmsupport.h"

#include "common/tform_9.h"
#include "remote/tformx1.h"
#include "scope/tform_99.h"

#include "controls/windowplace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::RecorderRig;
using wmtest::settledFrame;
using wmtest::showFramed;

class ScopePlaces : public ::testing::Test
{
protected:
    void SetUp() override { wmtest::requireWindowManager(); }
};

QByteArray placeIni(int left, int top, int width, int height)
{
    return QStringLiteral("[ScopeMainForm_220]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\nHeight=%4\r\n")
        .arg(top)
        .arg(left)
        .arg(width)
        .arg(height)
        .toLatin1();
}

TEST_F(ScopePlaces, AtFirstStartTheTitleBarIsOnTheScreen)
{
    RecorderRig r;
    ASSERT_TRUE(showFramed(r.scope.form.get()));
    EXPECT_TRUE(wmtest::titleBarOnScreen(r.scope.form.get())) << "frame " << wmtest::outerNow(r.scope.form.get()).top();
}

TEST_F(ScopePlaces, AStoredPlaceIsTheOuterFrameAndTopLeftZeroShowsTheTitleBar)
{
    RecorderRig r(false, placeIni(0, 0, 800, 640));
    ASSERT_TRUE(showFramed(r.scope.form.get()));
    const QRect frame = settledFrame(r.scope.form.get());
    EXPECT_EQ(frame, QRect(0, 0, 800, 640));
    EXPECT_TRUE(wmtest::titleBarOnScreen(r.scope.form.get()));
}

TEST_F(ScopePlaces, AStoredPlaceAboveTheScreenIsBroughtBack)
{
    RecorderRig r(false, placeIni(100, -400, 800, 640));
    ASSERT_TRUE(showFramed(r.scope.form.get()));
    const QRect frame = settledFrame(r.scope.form.get());
    EXPECT_TRUE(wmtest::titleBarOnScreen(r.scope.form.get())) << frame.top();
    EXPECT_EQ(frame.left(), 100);
    EXPECT_EQ(frame.size(), QSize(800, 640));
}

TEST_F(ScopePlaces, APlaceStoredOnABiggerScreenOpensWhollyOnThisOne)
{
    // This screen is 1280 x 1024 with no panels: its work area is all of it.
    struct Case
    {
        QRect stored, expected;
    };
    const Case cases[] = {
        {QRect(1050, 350, 900, 700), QRect(380, 324, 900, 700)},   // a quarter shows: moved wholly on
        {QRect(2400, 1500, 800, 640), QRect(480, 384, 800, 640)},  // all off: onto the nearest corner
        {QRect(900, 500, 1600, 1200), QRect(0, 0, 1280, 1024)},    // bigger than the screen: made to fit
        {QRect(600, 100, 900, 700), QRect(600, 100, 900, 700)},    // mostly on: left as the user had it
    };
    for (const Case &c : cases) {
        RecorderRig r(false, placeIni(c.stored.left(), c.stored.top(), c.stored.width(), c.stored.height()));
        ASSERT_TRUE(showFramed(r.scope.form.get()));
        EXPECT_EQ(settledFrame(r.scope.form.get()), c.expected) << c.stored.x() << "," << c.stored.y();
    }
}

TEST_F(ScopePlaces, WaveformParametersComesBackWhereTheUserMovedItInItsFirstRun)
{
    // Nothing stored for the window: the window manager places it first.
    RecorderRig r(false, placeIni(10, 10, 800, 640));
    TForm1 &scope = *r.scope.form;
    ASSERT_TRUE(showFramed(&scope));
    TForm_99 *wave = r.scope.g.Form_99;
    ASSERT_NE(wave, nullptr);
    scope.MoreData1Click();
    ASSERT_TRUE(wave->isVisible());
    settledFrame(wave);

    // Moved by the user each time, then hidden and shown again.
    const struct
    {
        const char *name;
        QPoint moved;
        std::function<void()> hideAndShow;
    } ways[] = {
        {"its View item", {760, 300}, [&] { scope.MoreData1Click(); scope.MoreData1Click(); }},
        {"its Close button", {700, 240}, [&] { wave->Button2Click(); scope.MoreData1Click(); }},
        {"the recorder and back", {820, 340}, [&] { scope.SpeedButton27Click(); r.rec().SpeedButton5Click(); }},
    };
    for (const auto &way : ways) {
        QTest::qWait(300); // a user moves a window a moment after it shows
        wmtest::userMove(wave, way.moved);
        ASSERT_EQ(settledFrame(wave).topLeft(), way.moved) << way.name;
        way.hideAndShow();
        ASSERT_TRUE(wave->isVisible()) << way.name;
        EXPECT_EQ(settledFrame(wave).topLeft(), way.moved) << way.name;
    }
}

TEST_F(ScopePlaces, TheNoteDocksWithItsRightEdgeOnItsOwnersRightEdge)
{
    // The same window serves the scope, the recorder and the Bode plotter;
    // its stored size may be less than its content needs.
    QWidget owner;
    platform::setOuterGeometry(&owner, QRect(100, 80, 760, 600));
    ASSERT_TRUE(showFramed(&owner));
    const QRect ownerFrame = settledFrame(&owner);
    for (const QSize &stored : {QSize(), QSize(295, 263), QSize(480, 300)}) {
        bool shown = false, transparent = false;
        uint16_t x = 0, y = 0;
        TForm_9 note(NoteFields{shown, x, y, transparent}, {}, 263, &owner);
        note.dockTo(ownerFrame, stored);
        ASSERT_TRUE(showFramed(&note));
        const QRect frame = settledFrame(&note);
        EXPECT_EQ(frame.right(), ownerFrame.right()) << stored.width();
        // Below the owner's title bar: its buttons stay free.
        EXPECT_EQ(frame.top(), owner.geometry().top()) << stored.width();
        EXPECT_GE(frame.width(), stored.width());
        // Moved by the user, closed and shown again: at its owner's corner
        // again, as each time it shows.
        QTest::qWait(300); // a user moves a window a moment after it shows
        const QPoint moved(frame.left() - 200, frame.top() + 150);
        wmtest::userMove(&note, moved);
        ASSERT_EQ(settledFrame(&note).topLeft(), moved);
        note.Button3Click();
        ASSERT_TRUE(showFramed(&note));
        EXPECT_EQ(settledFrame(&note).topLeft(), frame.topLeft()) << stored.width();
    }
}

TEST_F(ScopePlaces, ANoteMadeBeforeAnyWindowWasFramedDocksAsWell)
{
    // As at the program's start: the note exists before any window shows.
    bool shown = false, transparent = false;
    uint16_t x = 0, y = 0;
    QWidget owner;
    TForm_9 note(NoteFields{shown, x, y, transparent}, {}, 263, &owner);
    platform::setOuterGeometry(&owner, QRect(300, 120, 760, 600));
    ASSERT_TRUE(showFramed(&owner));
    const QRect ownerFrame = settledFrame(&owner);
    note.dockTo(ownerFrame);
    ASSERT_TRUE(showFramed(&note));
    const QRect frame = settledFrame(&note);
    EXPECT_EQ(frame.right(), ownerFrame.right());
    EXPECT_EQ(frame.top(), owner.geometry().top());
}

TEST_F(ScopePlaces, SwitchesToTheRecorderAndTheSpectrumKeepThePlace)
{
    RecorderRig r(false, placeIni(120, 90, 820, 660));
    TForm1 &scope = *r.scope.form;
    ASSERT_TRUE(showFramed(&scope));
    const QRect start = settledFrame(&scope);
    EXPECT_EQ(start, QRect(120, 90, 820, 660));
    for (int round = 0; round < 3; ++round) {
        scope.SpeedButton27Click();
        ASSERT_TRUE(r.rec().isVisible());
        EXPECT_EQ(settledFrame(&r.rec()), start) << "recorder, round " << round;
        // Back to the spectrum on odd rounds, to the oscilloscope on even ones.
        if (round % 2)
            r.rec().SpeedButton7Click();
        else
            r.rec().SpeedButton5Click();
        ASSERT_TRUE(scope.isVisible());
        EXPECT_EQ(settledFrame(&scope), start) << "scope, round " << round;
    }
}

// The remote command that shows the scope, given while the recorder
// records: the recorder stops and hands over, the scope shows in its place,
// and only the scope shows.
TEST_F(ScopePlaces, TheRemoteShowScopeTakesTheRecordersPlace)
{
    RecorderRig r(false, placeIni(140, 70, 800, 640));
    TForm1 &scope = *r.scope.form;
    ASSERT_TRUE(showFramed(&scope));
    const QRect start = settledFrame(&scope);
    scope.SpeedButton27Click();
    ASSERT_EQ(settledFrame(&r.rec()), start);
    r.press(r.rec().SpeedButtonRun);
    applyRemoteAction(scope, {remote::RemoteAction::ShowScope, 0, true});
    EXPECT_FALSE(r.rec().recording());
    EXPECT_FALSE(r.rec().isVisible());
    ASSERT_TRUE(scope.isVisible());
    EXPECT_EQ(settledFrame(&scope), start);
}

TEST_F(ScopePlaces, RecallsOfSettingsKeepThePlace)
{
    RecorderRig r(false, placeIni(60, 40, 780, 620));
    TForm1 &scope = *r.scope.form;
    ASSERT_TRUE(showFramed(&scope));
    const QRect start = settledFrame(&scope);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("place.set"));
    ASSERT_TRUE(scope.saveSetupTo(path));
    for (int round = 0; round < 3; ++round) {
        scope.recallSetupFrom(path);
        ASSERT_TRUE(scope.isVisible());
        EXPECT_EQ(settledFrame(&scope), start) << "round " << round;
    }
    // A set-up saved while the recorder shows opens the recorder, in place.
    scope.SpeedButton27Click();
    ASSERT_TRUE(scope.saveSetupTo(path));
    r.rec().SpeedButton5Click();
    scope.recallSetupFrom(path);
    ASSERT_TRUE(r.rec().isVisible());
    EXPECT_EQ(settledFrame(&r.rec()), start);
}

TEST_F(ScopePlaces, RestartsKeepWhereTheUserLeftTheWindows)
{
    QByteArray ini = placeIni(10, 10, 800, 640);
    // Where the user put them: the scope, and "Waveform Parameters".
    const QRect scopePlace(210, 130, 790, 655);
    const QRect wavePlace(640, 300, 400, 520);
    for (int start = 0; start < 4; ++start) {
        RecorderRig r(false, ini);
        TForm1 &scope = *r.scope.form;
        ASSERT_TRUE(showFramed(&scope));
        TForm_99 *wave = r.scope.g.Form_99;
        ASSERT_NE(wave, nullptr);
        if (start == 0) {
            platform::setOuterGeometry(&scope, scopePlace);
            platform::setOuterGeometry(wave, wavePlace);
        }
        ASSERT_TRUE(showFramed(wave));
        EXPECT_EQ(settledFrame(&scope), scopePlace) << "start " << start;
        EXPECT_EQ(settledFrame(wave), wavePlace) << "start " << start;
        ASSERT_TRUE(scope.FormClose());
        ini = r.scope.iniText().toLatin1();
        ASSERT_TRUE(ini.contains("Top=130")) << ini.constData();
    }
}

// The Bode plotter that the recorder hid comes back as it stood: at its
// place, minimised if it was, and under the scope, which the user left on
// top when the recorder took the screen, on either way back.
TEST_F(ScopePlaces, TheBodePlotterComesBackAsItStoodUnderTheScope)
{
    for (const bool minimised : {false, true})
        for (const bool spectrum : {false, true}) {
            SCOPED_TRACE(std::string(minimised ? "minimised" : "shown") + (spectrum ? ", spectrum" : ", scope"));
            testsupport::ProgramRig p;
            TForm1 &scope = *p.r.scope.form;
            TBode_plot &plotter = p.bode.window;
            platform::setOuterGeometry(&scope, QRect(40, 40, 800, 640));
            ASSERT_TRUE(showFramed(&scope));
            // Over the scope's right half, as a user may leave it.
            platform::setOuterGeometry(&plotter, QRect(440, 300, 700, 500));
            p.r.scope.entries.showBode();
            ASSERT_TRUE(showFramed(&plotter));
            const QRect plotterPlace = settledFrame(&plotter);
            if (minimised) {
                wmtest::userMinimize(&plotter);
                ASSERT_TRUE(wmtest::waitForWmState(&plotter, wmtest::WmState::Iconic));
            }
            ASSERT_TRUE(wmtest::activate(&scope));

            scope.SpeedButton27Click();
            ASSERT_TRUE(showFramed(&p.r.rec()));
            p.r.press(spectrum ? p.r.rec().SpeedButton7 : p.r.rec().SpeedButton5);
            ASSERT_TRUE(showFramed(&scope));
            ASSERT_TRUE(QTest::qWaitFor([&plotter] { return plotter.isVisible(); }, 2000));
            settledFrame(&plotter);
            if (minimised) {
                QTest::qWait(300);
                EXPECT_EQ(wmtest::wmState(&plotter), wmtest::WmState::Iconic);
                continue;
            }
            ASSERT_TRUE(wmtest::waitForWmState(&plotter, wmtest::WmState::Normal));
            EXPECT_EQ(settledFrame(&plotter), plotterPlace);
            EXPECT_TRUE(wmtest::stackedAbove(&scope, &plotter));
            EXPECT_TRUE(QTest::qWaitForWindowActive(&scope, 2000));
        }
}

} // namespace
