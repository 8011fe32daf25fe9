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

TEST(WindowPlaceTest, APlaceMostlyOffTheScreensComesWhollyOntoTheNearest)
{
    // A laptop's screen beside a bigger one, each less a panel at its bottom.
    const QList<QRect> two = {QRect(0, 0, 1280, 690), QRect(1280, 0, 1920, 1040)};
    const QList<QRect> one = {QRect(0, 0, 1280, 690)};
    struct Case
    {
        QList<QRect> screens;
        QRect outer, expected;
    };
    const Case cases[] = {
        // Stored on a bigger screen: a quarter shows, so it comes wholly on.
        {one, QRect(1050, 350, 900, 700), QRect(380, 0, 900, 690)},
        {one, QRect(1050, 350, 900, 300), QRect(380, 350, 900, 300)},
        // Mostly on, partly off: left where the user put it.
        {one, QRect(600, 100, 900, 500), QRect(600, 100, 900, 500)},
        {one, QRect(-300, -50, 900, 500), QRect(-300, -50, 900, 500)},
        // Exactly half on still counts as mostly on.
        {one, QRect(830, 0, 900, 400), QRect(830, 0, 900, 400)},
        // Wholly off, far away: onto the nearest screen's near corner.
        {one, QRect(5000, -3000, 400, 300), QRect(880, 0, 400, 300)},
        {one, QRect(-16777215, -16777215, 400, 300), QRect(0, 0, 400, 300)},
        // Bigger than the screen: made to fit only where it is bigger.
        {one, QRect(900, 500, 1600, 400), QRect(0, 290, 1280, 400)},
        // Across two screens, half on each: as it is.
        {two, QRect(830, 100, 900, 500), QRect(830, 100, 900, 500)},
        // Below the small screen and mostly off both: onto the one it
        // touches, the bigger.
        {two, QRect(600, 800, 900, 500), QRect(1280, 540, 900, 500)},
        // No screens, or nothing to place: as it is.
        {{}, QRect(5000, 5000, 400, 300), QRect(5000, 5000, 400, 300)},
        {one, QRect(5000, 5000, 0, 0), QRect(5000, 5000, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::mostlyOnScreen(c.outer, c.screens), c.expected)
            << c.outer.x() << "," << c.outer.y() << " " << c.outer.width() << "x" << c.outer.height();
}

// A window opening beside another: below, right, above, left, the first
// that lies wholly on the work area, in line with the other's edge and slid
// onto the area; below, pushed up onto the area, where none fits.
TEST(WindowPlaceTest, AWindowOpensBesideAnotherWhereItFitsOnTheWorkArea)
{
    const QRect area(0, 0, 1280, 1024);
    struct Case
    {
        const char *name;
        QRect other;
        QSize size;
        QRect area;
        QRect expected;
    };
    const Case cases[] = {
        {"below", QRect(140, 30, 600, 470), QSize(800, 500), area, QRect(140, 500, 800, 500)},
        {"below, slid left onto the area", QRect(700, 0, 300, 200), QSize(800, 500), area,
         QRect(480, 200, 800, 500)},
        {"right", QRect(0, 600, 400, 400), QSize(500, 420), area, QRect(400, 600, 500, 420)},
        {"right, slid up onto the area", QRect(0, 700, 400, 324), QSize(500, 420), area,
         QRect(400, 604, 500, 420)},
        {"above", QRect(800, 600, 480, 424), QSize(900, 500), area, QRect(380, 100, 900, 500)},
        {"left", QRect(900, 300, 380, 500), QSize(880, 700), area, QRect(20, 300, 880, 700)},
        {"nowhere: below, up onto the area", QRect(140, 90, 600, 470), QSize(800, 500), area,
         QRect(140, 524, 800, 500)},
        {"taller than the area: at its top", QRect(0, 0, 600, 470), QSize(800, 1200), area,
         QRect(0, 0, 800, 1200)},
        {"an area less a panel", QRect(140, 30, 600, 470), QSize(800, 500), QRect(0, 0, 1280, 980),
         QRect(140, 480, 800, 500)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::besidePlace(c.other, c.size, c.area), c.expected) << c.name;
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
