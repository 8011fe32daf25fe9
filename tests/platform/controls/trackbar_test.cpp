#include "controls/trackbar.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include <functional>

using platform::TrackBar;

namespace {

void wheel(QWidget *w, int delta)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent e(at, w->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

// A vertical bar has its minimum at the top, and every way of moving it
// moves the thumb where the user points: up by Up, Page Up, the wheel turned
// away and a click above the thumb; down by the others.
TEST(TrackBar, AVerticalBarMovesItsThumbWhereTheUserPoints)
{
    struct Case
    {
        const char *name;
        std::function<void(TrackBar &)> act;
        int up; // +1: the thumb moves up the screen and the value falls
    } cases[] = {
        {"Up", [](TrackBar &b) { QTest::keyClick(&b, Qt::Key_Up); }, 1},
        {"Down", [](TrackBar &b) { QTest::keyClick(&b, Qt::Key_Down); }, -1},
        {"Page Up", [](TrackBar &b) { QTest::keyClick(&b, Qt::Key_PageUp); }, 1},
        {"Page Down", [](TrackBar &b) { QTest::keyClick(&b, Qt::Key_PageDown); }, -1},
        {"wheel away", [](TrackBar &b) { wheel(&b, 120); }, 1},
        {"wheel back", [](TrackBar &b) { wheel(&b, -120); }, -1},
        {"click above the thumb",
         [](TrackBar &b) { QTest::mouseClick(&b, Qt::LeftButton, {}, {b.width() / 2, platform::thumbRect(b).top() - 4}); }, 1},
        {"click below the thumb",
         [](TrackBar &b) { QTest::mouseClick(&b, Qt::LeftButton, {}, {b.width() / 2, platform::thumbRect(b).bottom() + 4}); },
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TrackBar bar(Qt::Vertical);
        bar.setRange(-128, 127);
        bar.resize(30, 200);
        bar.setValue(0);
        bar.show();
        const int y = platform::thumbRect(bar).top();
        c.act(bar);
        EXPECT_EQ(bar.value() < 0, c.up > 0) << bar.value();
        EXPECT_NE(bar.value(), 0);
        EXPECT_EQ(platform::thumbRect(bar).top() < y, c.up > 0) << y << " to " << platform::thumbRect(bar).top();
    }
}

TEST(TrackBar, TheMinimumIsAtTheTopAndAHorizontalBarIsQts)
{
    TrackBar bar(Qt::Vertical);
    bar.setRange(0, 255);
    bar.resize(30, 200);
    bar.setValue(0);
    const int top = platform::thumbRect(bar).top();
    bar.setValue(255);
    EXPECT_GT(platform::thumbRect(bar).top(), top);

    TrackBar across(Qt::Horizontal);
    EXPECT_FALSE(across.invertedAppearance());
    EXPECT_FALSE(across.invertedControls());
}
