// The trigger-level mark against where the scope triggers: in demo mode
// the trace crosses the level at the trigger point, and on the instrument
// the comparator flips as the level passes the trace, both at the mark.

#include "windowrig.h"

#include "scope/autoset.h"
#include "scope/demosource.h"

#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using testsupport::hardwareIni;
using testsupport::WindowRig;

namespace {

void press(SpeedButton *b)
{
    b->setDown(true);
    b->onClick();
}

// The rows of the level mark: what turning the trigger off takes off the
// picture in the mark's columns. The trigger is on again afterwards.
std::set<int> markRows(WindowRig &rig)
{
    const QImage on = rig.form->display().image();
    press(rig.form->SpeedButton8);
    const QImage off = rig.form->display().image();
    press(rig.form->SpeedButton7);
    std::set<int> rows;
    const int left = rig.form->display().ScreenLeft;
    for (int y = 0; y < on.height(); ++y)
        for (int x = left; x <= left + 4; ++x)
            if (on.pixel(x, y) != off.pixel(x, y))
                rows.insert(y);
    return rows;
}

// The row a sample value is drawn at.
int rowOf(const WindowRig &rig, int value)
{
    return rig.form->display().ScreenTop + 255 - value;
}

// Just below the level's row, as the mark is drawn.
std::set<int> markAt(const WindowRig &rig, int level)
{
    return {rowOf(rig, level) + 1, rowOf(rig, level) + 2};
}

} // namespace

TEST(TriggerMark, DemoTriggersWhereTheTraceCrossesTheMark)
{
    struct Case
    {
        const char *name;
        bool ch1;
        bool rising;
        double at; // the level's place in the source's span, 0 = its lowest
    } cases[] = {
        {"CH1 rising low", true, true, 0.25},   {"CH1 rising high", true, true, 0.8},
        {"CH1 falling low", true, false, 0.3},  {"CH1 falling high", true, false, 0.75},
        {"CH2 rising", false, true, 0.6},       {"CH2 falling", false, false, 0.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        rig.start();
        ASSERT_EQ(rig.g.TimeValue, 100000); // the demo starts at 1ms/div
        rig.form->demo().setRandom([] { return 0; });
        int lo = 255, hi = 0;
        for (int i = 0; i < DemoSource::kPeriod; ++i) {
            const int v = c.ch1 ? rig.form->demo().ch1(i) : rig.form->demo().ch2(i);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        ASSERT_GT(hi - lo, 20);
        const int level = lo + static_cast<int>((hi - lo) * c.at);
        press(c.ch1 ? rig.form->SpeedButton3 : rig.form->SpeedButton4);
        press(c.rising ? rig.form->SpeedButton5 : rig.form->SpeedButton6);
        press(rig.form->SpeedButton7);
        rig.form->TrackBar3->setValue(255 - level);
        rig.run(1);
        ASSERT_EQ(rig.published, 1);

        // The crossing on the chosen edge closest to the trigger point.
        const int base = c.ch1 ? 4096 : 0;
        const auto &s = rig.g.Samples;
        int crossing = -1000;
        for (int n = 900; n < 1150; ++n) {
            const bool up = s[base + n - 1] <= level && s[base + n] > level;
            const bool down = s[base + n - 1] >= level && s[base + n] < level;
            if ((c.rising ? up : down) && std::abs(n - 1024) < std::abs(crossing - 1024))
                crossing = n;
        }
        EXPECT_LE(std::abs(crossing - 1024), 1) << crossing;
        EXPECT_EQ(markRows(rig), markAt(rig, level));
    }
}

TEST(TriggerMark, TheLevelThumbMovesWithTheMark)
{
    WindowRig rig;
    rig.start();
    press(rig.form->SpeedButton7);
    rig.form->TrackBar3->setValue(100);
    const int before = *markRows(rig).begin();
    // Up, by key and by wheel's direction, moves the mark up the screen.
    QTest::keyClick(rig.form->TrackBar3, Qt::Key_Up);
    EXPECT_EQ(rig.form->TrackBar3->value(), 99);
    EXPECT_EQ(*markRows(rig).begin(), before - 1);
    // Drawn the other way up, the thumb of position 0 is at the top.
    EXPECT_TRUE(rig.form->TrackBar3->invertedAppearance());
}

TEST(TriggerMark, InstrumentComparatorFlipsAtTheMark)
{
    // A steady trace at sample value `trace`; the level `offset` counts
    // above it on the screen (negative: below), or AUTOSET's level for a
    // signal spanning `trace` - 60 .. `trace` + 20. On the rising edge the
    // instrument triggers while the trace is above the level, on the
    // falling edge while it is below.
    struct Case
    {
        int trace;
        int offset;
        bool autosetLevel;
    } cases[] = {
        {200, 20, false}, {200, -20, false}, {128, 20, false}, {128, -20, false},
        {60, 20, false},  {60, -20, false},  {200, 0, true},   {90, 0, true},
    };
    for (const Case &c : cases) {
        for (const bool rising : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.trace << " " << c.offset << (c.autosetLevel ? " autoset" : "")
                                            << (rising ? " rising" : " falling"));
            WindowRig rig(true, hardwareIni());
            rig.start();
            auto &fe = rig.emu.frontEnd();
            fe.enabled = true;
            fe.channels[0].gain = 0; // the reading ignores the position
            fe.channels[0].zero = (255 - c.trace) - 128;
            rig.emu.setConstant(128, 128);

            press(rig.form->SpeedButton8);
            ASSERT_TRUE(rig.form->limitedSingle(100));
            ASSERT_EQ(rig.g.Samples[4096 + 1024], c.trace);
            const int level = c.autosetLevel ? 255 - autoset::triggerLevel({c.trace - 60, c.trace + 20})
                                             : c.trace + c.offset;
            press(rig.form->SpeedButton3);
            press(rising ? rig.form->SpeedButton5 : rig.form->SpeedButton6);
            press(rig.form->SpeedButton7);
            rig.form->TrackBar3->setValue(255 - level);
            EXPECT_EQ(markRows(rig), markAt(rig, level));

            const bool traceAbove = rowOf(rig, c.trace) < *markRows(rig).begin();
            EXPECT_EQ(rig.form->limitedSingle(100), rising == traceAbove);
        }
    }
}
