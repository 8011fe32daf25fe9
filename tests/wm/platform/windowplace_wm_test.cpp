// Outer places under a window manager: a window put somewhere has its frame
// there, whether it was never shown, is shown, or was hidden again, and reads
// back the place it was given.

#include "wm/wmsupport.h"

#include "controls/windowplace.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace {

using wmtest::settledFrame;
using wmtest::showFramed;

class WindowPlaceWm : public ::testing::Test
{
protected:
    void SetUp() override { wmtest::requireWindowManager(); }
};

TEST_F(WindowPlaceWm, TheFirstWindowEverShownGetsItsOuterPlace)
{
    // No framed window to learn the frame from: the size is put right once
    // the window manager has framed it.
    QWidget w;
    platform::setOuterGeometry(&w, QRect(0, 0, 500, 400));
    ASSERT_TRUE(showFramed(&w));
    EXPECT_EQ(settledFrame(&w), QRect(0, 0, 500, 400));
    EXPECT_TRUE(wmtest::titleBarOnScreen(&w));
    EXPECT_EQ(platform::outerGeometry(&w), QRect(0, 0, 500, 400));
}

TEST_F(WindowPlaceWm, PlacesHoldForNewShownAndHiddenWindows)
{
    QWidget framed;
    framed.resize(200, 150);
    ASSERT_TRUE(showFramed(&framed));
    const QMargins frame = platform::frameMargins(&framed);
    ASSERT_GT(frame.top(), 0);

    // Never shown: the frame is taken from the framed window, and the
    // place reads back as given before and after the window shows.
    QDialog fresh;
    platform::setOuterGeometry(&fresh, QRect(300, 200, 420, 330));
    EXPECT_EQ(platform::outerGeometry(&fresh), QRect(300, 200, 420, 330));
    ASSERT_TRUE(showFramed(&fresh));
    EXPECT_EQ(settledFrame(&fresh), QRect(300, 200, 420, 330));
    EXPECT_EQ(platform::frameMargins(&fresh), frame);

    // Shown: moved and resized in place.
    platform::setOuterGeometry(&fresh, QRect(50, 60, 480, 360));
    EXPECT_EQ(settledFrame(&fresh), QRect(50, 60, 480, 360));

    // Hidden: placed while hidden, it shows there; read while hidden, it
    // gives its outer place.
    fresh.hide();
    EXPECT_EQ(platform::outerGeometry(&fresh), QRect(50, 60, 480, 360));
    platform::setOuterGeometry(&fresh, QRect(500, 300, 400, 300));
    EXPECT_EQ(platform::outerGeometry(&fresh), QRect(500, 300, 400, 300));
    ASSERT_TRUE(showFramed(&fresh));
    EXPECT_EQ(settledFrame(&fresh), QRect(500, 300, 400, 300));

    // Handed from one window to another and back, nothing creeps.
    for (int round = 0; round < 3; ++round) {
        platform::setOuterGeometry(&framed, platform::outerGeometry(&fresh));
        settledFrame(&framed);
        platform::setOuterGeometry(&fresh, platform::outerGeometry(&framed));
        EXPECT_EQ(settledFrame(&fresh), QRect(500, 300, 400, 300)) << "round " << round;
    }
}

TEST_F(WindowPlaceWm, APlaceOffTheScreenComesBackWithItsTitleBar)
{
    QWidget w;
    w.resize(300, 200);
    ASSERT_TRUE(showFramed(&w));
    const QRect screen = w.screen()->availableGeometry();
    for (const QPoint &at : {QPoint(200, -300), QPoint(-2000, 100), QPoint(5000, 5000)}) {
        platform::setOuterGeometry(&w, QRect(at, QSize(400, 300)));
        const QRect frame = settledFrame(&w);
        EXPECT_TRUE(wmtest::titleBarOnScreen(&w)) << at.x() << "," << at.y();
        EXPECT_TRUE(screen.intersects(frame)) << at.x() << "," << at.y();
        EXPECT_EQ(frame.size(), QSize(400, 300));
    }
}

} // namespace
