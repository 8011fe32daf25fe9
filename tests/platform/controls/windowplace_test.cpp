// Where a stored window place is brought back so that its title bar shows,
// and the outer place of windows without a window manager (offscreen, where
// the outer rectangle is the window's own).

#include "controls/windowplace.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(WindowPlaceTest, ATitleBarOffEveryScreenComesOntoTheNearest)
{
    const QList<QRect> two = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    struct Case
    {
        QRect outer;
        QPoint expected;
    };
    const Case cases[] = {
        {QRect(0, 0, 700, 500), {0, 0}},              // on the first screen
        {QRect(1500, 200, 700, 500), {1500, 200}},    // on the second
        {QRect(1000, 100, 700, 500), {1000, 100}},    // across both
        {QRect(-600, 100, 700, 500), {-600, 100}},    // 100 px of the title bar show
        {QRect(-650, 100, 700, 500), {-600, 100}},    // 50 px: pulled in to 100
        {QRect(100, -20, 700, 500), {100, 0}},        // title bar above the screen
        {QRect(100, -5000, 700, 500), {100, 0}},      // far above
        {QRect(200, 1010, 700, 500), {200, 1000}},    // title bar half below
        {QRect(1400, 1050, 700, 500), {1400, 1050}},  // below the first, on the second
        {QRect(1400, 1070, 700, 500), {1400, 1056}},  // title bar half below the second
        {QRect(9000, 300, 700, 500), {3100, 300}},    // right of both: the second
        {QRect(-9000, -9000, 700, 500), {-600, 0}},   // far up left: the first
        {QRect(100, 100, 50, 40), {100, 100}},        // narrower than the part kept
        {QRect(1260, 100, 50, 40), {1260, 100}},      // small, across the two
    };
    for (const Case &c : cases) {
        const QRect r = platform::titleBarOnScreen(c.outer, 24, two);
        EXPECT_EQ(r.topLeft(), c.expected) << c.outer.x() << "," << c.outer.y();
        EXPECT_EQ(r.size(), c.outer.size());
    }
    // No screen to check against: as it is.
    EXPECT_EQ(platform::titleBarOnScreen(QRect(-5000, -5000, 10, 10), 24, {}), QRect(-5000, -5000, 10, 10));
}

TEST(WindowPlaceTest, WithoutAFrameTheOuterPlaceIsTheWindowsOwn)
{
    QWidget w;
    platform::setOuterGeometry(&w, QRect(40, 30, 320, 240));
    EXPECT_EQ(w.geometry(), QRect(40, 30, 320, 240));
    EXPECT_EQ(platform::outerGeometry(&w), QRect(40, 30, 320, 240));
    platform::moveOuter(&w, QPoint(60, 50));
    EXPECT_EQ(platform::outerGeometry(&w), QRect(60, 50, 320, 240));
    platform::resizeOuter(&w, QSize(200, 100));
    EXPECT_EQ(platform::outerGeometry(&w), QRect(60, 50, 200, 100));
    // A child is placed in its parent as it stands.
    QWidget child(&w);
    platform::setOuterGeometry(&child, QRect(5, 6, 70, 80));
    EXPECT_EQ(child.geometry(), QRect(5, 6, 70, 80));
    EXPECT_EQ(platform::outerGeometry(&child), QRect(5, 6, 70, 80));
}

} // namespace
