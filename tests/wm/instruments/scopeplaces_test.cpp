// The oscilloscope window and the windows it hands its place to keep their
// outer place and size, to the pixel, however often the user switches,
// recalls settings and starts again.

#include "instruments/recorder/recorderrig.h"
#include "wm/wmsupport.h"

#include "scope/tform_99.h"

#include "controls/windowplace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
