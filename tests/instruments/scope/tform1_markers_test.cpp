// The oscilloscope window's markers, mouse and math display, driven as a
// user drives them: menu items, mouse events on the picture, the math button.

#include "windowrig.h"

#include "scope/timebase.h"
#include "instruments/support/testkeys.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::WindowRig;

namespace {

constexpr int L = 10;
constexpr int T = 20;
constexpr int Bottom = 277;

// Pixels that differ between two pictures along a column or a row.
int changedInColumn(const QImage &a, const QImage &b, int x, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

int changedInRow(const QImage &a, const QImage &b, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x <= x1; ++x)
        n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The trace area with its frame.
QImage inFrame(const QImage &image)
{
    return image.copy(QRect(L - 1, T - 1, 503, 259));
}

uint32_t bgrOf(QObject *o)
{
    return static_cast<uint32_t>(o->property("bgr").toULongLong());
}

struct Started
{
    Started() { rig.start(); }
    // The test's mouse keeps a button down from a press never released, and
    // a widget of a later test would take its own press for a chord.
    ~Started()
    {
        for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (held & b)
                QTest::mouseRelease(f().Image1, b);
    }
    TForm1 &f() { return *rig.form; }
    ScopeState &s() { return rig.form->state(); }
    QImage image() { return rig.form->display().image().copy(); }
    // A fresh clear and redraw of the same state.
    QImage freshClear()
    {
        rig.g.ScopeClearPending = true;
        f().putsataanko();
        f().piirrot();
        return image();
    }
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(f().Image1, b, {}, QPoint(x, y));
        held |= b;
    }
    void move(int x, int y) { QTest::mouseMove(f().Image1, QPoint(x, y)); }
    void release(int x, int y)
    {
        QTest::mouseRelease(f().Image1, Qt::LeftButton, {}, QPoint(x, y));
        held &= ~Qt::MouseButtons(Qt::LeftButton);
    }
    WindowRig rig;
    Qt::MouseButtons held;
};

} // namespace

TEST(ScopeMarkers, DsoMarkersOnDrawDottedLinesAndReadoutsOffRestoresThePicture)
{
    Started w;
    ASSERT_TRUE(w.f().View1->actions().contains(w.f().Markers1));
    ASSERT_TRUE(w.f().View1->actions().contains(w.f().MarkersFFTSpectralDensity1));
    EXPECT_FALSE(w.f().MarkersFFTSpectralDensity1->isEnabled());
    const QImage before = w.image();
    w.f().Markers1->trigger();
    EXPECT_TRUE(w.f().Markers1->isChecked());
    EXPECT_TRUE(w.s().DsoMarkersOn);
    const QImage on = w.image();
    for (int x : {L + 16, L + 484}) {
        const int n = changedInColumn(before, on, x, T + 1, Bottom - 1);
        EXPECT_GT(n, 60) << x;
        EXPECT_LT(n, 256) << x; // dotted
        EXPECT_EQ(changedInColumn(before, on, x, T - 1, T), 0) << x;
        EXPECT_EQ(changedInColumn(before, on, x, Bottom, Bottom), 0) << x; // end excluded
    }
    for (int y : {T + 16, T + 240}) {
        const int n = changedInRow(before, on, y, L + 1, L + 499);
        EXPECT_GT(n, 100) << y;
        EXPECT_LT(n, 499) << y;
        EXPECT_EQ(changedInRow(before, on, y, L + 500, L + 501), 0) << y;
    }
    // 1ms, 468 pixels apart; 1.5V, 224 pixels apart.
    EXPECT_EQ(w.s().TimeMarkerText1, QStringLiteral("dt: 9.36ms"));
    EXPECT_EQ(w.s().TimeMarkerText2, QStringLiteral("1/dt: 106.84Hz"));
    EXPECT_TRUE(w.s().VoltMarkerText.startsWith(QStringLiteral("dV: 10.50V  ("))) << w.s().VoltMarkerText.toStdString();
    EXPECT_GT(changedInRow(before, on, 285, L, L + 340), 0); // written on the bottom row

    w.f().Markers1->trigger();
    EXPECT_FALSE(w.s().DsoMarkersOn);
    EXPECT_EQ(w.image(), before);
}

TEST(ScopeMarkers, MarkersSurviveAClearAndFollowTheChannelPen)
{
    Started w;
    w.f().Markers1Click();
    const QImage shown = w.image();
    EXPECT_EQ(w.freshClear(), shown);
    // Acquisitions redraw the traces only; the markers stay whole.
    w.rig.run(3);
    EXPECT_EQ(inFrame(w.image()), inFrame(w.freshClear()));
    // CH1 off: the voltage lines change to CH2's pen without leftovers.
    w.f().CH1on->press();
    EXPECT_FALSE(w.rig.g.Ch1On);
    const QImage afterOff = w.image();
    EXPECT_EQ(inFrame(w.freshClear()), inFrame(afterOff));
}

TEST(ScopeMarkers, MousePicksTheNearestMarkerAndDragsItWithinTheScreen)
{
    Started w;
    w.f().Markers1Click();

    // As far from time marker 1 as from voltage marker 1: the time marker.
    w.press(L + 16 + 10, T + 16 + 10);
    EXPECT_TRUE(w.s().MarkerDragging);
    EXPECT_EQ(w.s().DragTarget, 1);
    w.move(900, 50);
    EXPECT_EQ(w.s().TimeMarker1X, L + 500);
    EXPECT_EQ(w.s().TimeMarkerText1, QStringLiteral("dt: 0.32ms")); // follows each move
    w.move(-40, 50);
    EXPECT_EQ(w.s().TimeMarker1X, L);
    w.move(200, 50);
    EXPECT_EQ(w.s().TimeMarker1X, 200);
    w.release(200, 50);
    EXPECT_FALSE(w.s().MarkerDragging);
    EXPECT_EQ(w.s().TimeMarkerText1, QStringLiteral("dt: 5.88ms"));
    const QImage dropped = w.image();
    EXPECT_EQ(inFrame(w.freshClear()), inFrame(dropped));

    // Voltage marker 2, held at the top and bottom of the screen.
    w.press(L + 250, T + 238);
    EXPECT_EQ(w.s().DragTarget, 4);
    w.move(L + 250, 2000);
    EXPECT_EQ(w.s().VoltMarker2Y, T + 256);
    w.move(L + 250, -5);
    EXPECT_EQ(w.s().VoltMarker2Y, T);
    w.move(L + 250, T + 100);
    w.release(L + 250, T + 100);
    EXPECT_EQ(w.s().VoltMarker2Y, T + 100);
    EXPECT_EQ(inFrame(w.freshClear()), inFrame(w.image()));
}

TEST(ScopeMarkers, TiesBetweenTheTimeMarkersTakeMarkerOne)
{
    Started w;
    w.s().TimeMarker1X = L + 200;
    w.s().TimeMarker2X = L + 220;
    w.f().Markers1Click();
    w.press(L + 210, T + 128);
    EXPECT_EQ(w.s().DragTarget, 1);
    w.release(L + 210, T + 128);
}

TEST(ScopeMarkers, WhileDraggingTheTakenLineIsSolid)
{
    Started w;
    const QImage plain = w.image();
    w.f().Markers1Click();
    w.press(L + 484, T + 128);
    EXPECT_EQ(w.s().DragTarget, 2);
    w.move(L + 300, T + 128);
    // Every pixel of the solid line differs from the picture without markers.
    EXPECT_EQ(changedInColumn(plain, w.image(), L + 300, T + 1, Bottom - 1), Bottom - 1 - T);
    // A press while the drag is open (its release lost) first puts it down.
    w.press(L + 16, T + 128);
    EXPECT_EQ(w.s().TimeMarker2X, L + 300);
    EXPECT_EQ(w.s().DragTarget, 1);
    w.release(L + 16, T + 128);
    EXPECT_EQ(inFrame(w.freshClear()), inFrame(w.image()));

    // A clear while a marker is held (a Run pass with "PERSIST", a
    // colour change) draws the held line solid, so the drag goes on cleanly.
    w.press(L + 250, T + 240);
    EXPECT_EQ(w.s().DragTarget, 4);
    w.move(L + 250, T + 200);
    const QImage held = w.image();
    EXPECT_EQ(inFrame(w.freshClear()), inFrame(held));
    w.move(L + 250, T + 180);
    w.release(L + 250, T + 180);
    EXPECT_EQ(inFrame(w.freshClear()), inFrame(w.image()));
}

TEST(ScopeMarkers, RightClickPlacesTheNote)
{
    Started w;
    int shown = 0, redrawn = 0;
    bool visible = false;
    w.rig.entries.showNoteWindow = [&] { ++shown; };
    w.rig.entries.noteWindowVisible = [&] { return visible; };
    w.rig.entries.redrawNote = [&] { ++redrawn; };
    w.press(100, 50, Qt::RightButton);
    EXPECT_EQ(w.s().NoteX, 100);
    EXPECT_EQ(w.s().NoteY, 50);
    EXPECT_EQ(shown, 1);

    w.s().NoteShown = true;
    w.press(120, 70, Qt::RightButton); // note shown, its window hidden
    EXPECT_EQ(w.s().NoteX, 100);
    EXPECT_EQ(shown, 2);
    visible = true;
    redrawn = 0;
    w.press(200, 60, Qt::RightButton);
    EXPECT_EQ(w.s().NoteX, 200);
    EXPECT_EQ(w.s().NoteY, 60);
    EXPECT_GE(redrawn, 1);
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(w.s().MarkerDragging);
}

TEST(ScopeMarkers, SpectrumMarkers)
{
    Started w;
    w.f().SpeedButton05v1Click(); // 0.5V: top of the spectrum 0 dBV
    held(w.rig.g.SpectrumMode) = true;
    w.f().MarkersFFT1->setEnabled(true);
    w.f().MarkersFFT1->trigger();
    EXPECT_TRUE(w.s().FftMarkersOn);
    EXPECT_EQ(w.s().FftLevel2Y, -300);
    EXPECT_EQ(w.s().FftLevelText, QStringLiteral("V: -5.00dBV"));
    EXPECT_EQ(w.s().FftMarkerX, L + 16);
    EXPECT_TRUE(w.s().FftMarkerDrawn);
    EXPECT_EQ(w.s().FftMarkerText, QStringLiteral("f: 17.58kHz")); // entry 1152 at 1ms
    w.f().SpeedButton1p5v1Click(); // a range change rewrites the level
    EXPECT_EQ(w.s().FftLevelText, QStringLiteral("V: 4.54dBV"));
    w.f().SpeedButton05v1Click();
    EXPECT_EQ(w.s().FftLevelText, QStringLiteral("V: -5.00dBV"));
    const QImage withLine = w.image();
    w.f().fft_viiva_off();
    EXPECT_FALSE(w.s().FftMarkerDrawn);
    EXPECT_GT(changedInColumn(withLine, w.image(), L + 16, T + 1, Bottom - 1), 60);
    w.f().fft_viiva_on();
    EXPECT_EQ(w.image(), withLine);

    // Level marker 2 off the screen is never taken.
    for (int y : {0, 5, T, T + 100, 298}) {
        w.press(L + 400, y);
        EXPECT_NE(w.s().DragTarget, 4) << y;
        w.release(L + 400, y);
    }
    EXPECT_EQ(w.s().FftLevel2Y, -300);

    // The frequency marker follows the mouse, entry and readout with it.
    w.press(L + 20, T + 128);
    EXPECT_EQ(w.s().DragTarget, 1);
    w.move(L + 90, T + 128);
    EXPECT_EQ(w.s().FftMarkerX, L + 90);
    EXPECT_EQ(w.s().FftMarkerPos, 1024 + 720);
    EXPECT_EQ(w.s().FftMarkerText, QStringLiteral("f: 26.61kHz"));
    w.release(L + 90, T + 128);
    EXPECT_TRUE(w.s().FftMarkerDrawn);
    EXPECT_EQ(inFrame(w.freshClear()), inFrame(w.image()));

    // f && dV: two level markers and their distance.
    w.f().MarkersFFTdBf1->setEnabled(true);
    w.f().MarkersFFTdBf1->trigger();
    EXPECT_FALSE(w.f().MarkersFFT1->isChecked());
    EXPECT_TRUE(w.f().MarkersFFTdBf1->isChecked());
    EXPECT_EQ(w.s().FftLevelText, QStringLiteral("dV: 70.00dB"));
    w.f().MarkersFFTdBf1->trigger();
    EXPECT_FALSE(w.s().FftMarkersOn);
}

// ---- Math ----

struct MathCase
{
    const char *name;
    QAction *TForm1::*item;
    bool MathMode::*flag;
    const char *caption;
    bool trace; // a math trace in the CH1 slot (not invert)
};

namespace {

const MathCase kMathCases[] = {
    {"XY", &TForm1::XYplot1, &MathMode::MathXY, "XY Plot", true},
    {"Sum", &TForm1::CH1CH21, &MathMode::MathSum, "CH1+CH2", true},
    {"Diff", &TForm1::CH1CH22, &MathMode::MathDiff, "CH1-CH2", true},
    {"Invert", &TForm1::InvertCH21, &MathMode::MathInvert, "Invert CH2", false},
};

void expectPlain(Started &w)
{
    TForm1 &f = w.f();
    const auto &m = w.s().Math;
    const auto &p = w.rig.g.XorPens;
    const auto &c = w.rig.g.ScopeColors;
    EXPECT_TRUE(m.MathPlain);
    EXPECT_FALSE(m.MathXY || m.MathSum || m.MathDiff || m.MathInvert);
    EXPECT_TRUE(f.SpeedButton21->isHidden());
    EXPECT_EQ(p.XorPenCh1, p.XorPenCh1Base);
    EXPECT_EQ(p.XorPenCh2, p.XorPenCh2Base);
    for (SpeedButton *b : {f.SpeedButtonCh1, f.SpeedButtonCh2, f.CH1on, f.CH2on})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(f.SpeedButtonCh1->isDown());
    EXPECT_FALSE(f.SpeedButtonCh2->isDown());
    EXPECT_TRUE(f.CH1on->isDown());
    EXPECT_TRUE(f.CH2on->isDown());
    EXPECT_TRUE(f.TimeDivButtons[timeBaseIndex("0.2us")]->isEnabled());
    EXPECT_TRUE(f.TimeDivButtons[timeBaseIndex("0.1us")]->isEnabled());
    EXPECT_TRUE(f.Markers1->isEnabled());
    EXPECT_EQ(bgrOf(f.LabelCh1), c[ColCh1]);
    EXPECT_EQ(bgrOf(f.LabelCh2), c[ColCh2]);
}

} // namespace

// One math mode, from the plain display.
class ScopeMath : public ::testing::TestWithParam<int>
{
protected:
    const MathCase &mc = kMathCases[GetParam()];
    Started w;
    TForm1 &f = w.f();
    const MathMode &m = w.s().Math;
    const InstrumentGlobals::Pens &p = w.rig.g.XorPens;
    const bool invert = !mc.trace;
    const bool xy = mc.flag == &MathMode::MathXY;
};

TEST_P(ScopeMath, ItemOnAndOffAgain)
{
    SCOPED_TRACE(mc.name);
    const auto &c = w.rig.g.ScopeColors;
    const bool sumOrDiff = mc.flag == &MathMode::MathSum || mc.flag == &MathMode::MathDiff;

    (f.*mc.item)->trigger();
    EXPECT_TRUE((f.*mc.item)->isChecked());
    EXPECT_TRUE(m.*mc.flag);
    EXPECT_EQ(int(m.MathXY) + int(m.MathSum) + int(m.MathDiff) + int(m.MathInvert), 1);
    EXPECT_FALSE(m.MathPlain);
    EXPECT_FALSE(f.SpeedButton21->isHidden());
    EXPECT_EQ(f.SpeedButton21->text(), QString::fromLatin1(mc.caption));
    EXPECT_TRUE(f.SpeedButton21->isDown());
    EXPECT_EQ(p.XorPenCh1, invert ? p.XorPenCh1Base : p.XorPenMath1);
    EXPECT_EQ(p.XorPenCh2, invert ? p.XorPenMath2 : p.XorPenCh2Base);
    for (SpeedButton *b : {f.SpeedButtonCh1, f.SpeedButtonCh2}) {
        EXPECT_EQ(b->isDown(), !invert);
        EXPECT_EQ(b->isEnabled(), invert);
    }
    for (SpeedButton *b : {f.CH1on, f.CH2on}) {
        EXPECT_EQ(b->isDown(), invert);
        EXPECT_EQ(b->isEnabled(), invert);
    }
    EXPECT_EQ(f.TimeDivButtons[timeBaseIndex("0.2us")]->isEnabled(), !sumOrDiff);
    EXPECT_EQ(f.TimeDivButtons[timeBaseIndex("0.1us")]->isEnabled(), !sumOrDiff);
    EXPECT_TRUE(w.rig.g.Ch1On);
    EXPECT_TRUE(w.rig.g.Ch2On);
    EXPECT_EQ(f.Markers1->isEnabled(), !xy);
    EXPECT_EQ(bgrOf(f.LabelCh1), c[ColCh1]);
    EXPECT_EQ(bgrOf(f.LabelCh2), invert ? c[ColMath2] : c[ColCh2]);
    // The stopped trace is on the screen again in the new mode.
    EXPECT_TRUE(w.s().Ch1Drawn);
    EXPECT_EQ(w.s().Ch2Drawn, invert);

    (f.*mc.item)->trigger();
    EXPECT_FALSE((f.*mc.item)->isChecked());
    expectPlain(w);
}

TEST_P(ScopeMath, MathButtonUpAndDown)
{
    SCOPED_TRACE(mc.name);
    (f.*mc.item)->trigger();

    f.SpeedButton21->press(); // up: the channels as measured
    EXPECT_FALSE(f.SpeedButton21->isDown());
    EXPECT_TRUE(m.MathPlain);
    EXPECT_TRUE(m.*mc.flag);
    EXPECT_EQ(p.XorPenCh1, p.XorPenCh1Base);
    EXPECT_EQ(p.XorPenCh2, p.XorPenCh2Base);
    EXPECT_TRUE(f.SpeedButtonCh1->isEnabled());
    EXPECT_TRUE(f.SpeedButtonCh2->isEnabled());
    EXPECT_FALSE(f.SpeedButtonCh2->isDown());
    EXPECT_TRUE(f.CH2on->isDown());
    EXPECT_TRUE(f.Markers1->isEnabled());
    if (!xy) {
        EXPECT_EQ(f.TimeDivButtons[timeBaseIndex("0.1us")]->isEnabled(), invert);
    }
    EXPECT_TRUE(w.s().Ch1Drawn);
    EXPECT_TRUE(w.s().Ch2Drawn);

    if (!invert)
        f.Markers1->trigger(); // markers on while the channels show
    f.SpeedButton21->press(); // down: the math trace again
    EXPECT_TRUE(f.SpeedButton21->isDown());
    EXPECT_FALSE(m.MathPlain);
    EXPECT_EQ(p.XorPenCh1, invert ? p.XorPenCh1Base : p.XorPenMath1);
    EXPECT_EQ(p.XorPenCh2, invert ? p.XorPenMath2 : p.XorPenCh2Base);
    EXPECT_EQ(f.SpeedButtonCh1->isEnabled(), invert);
    EXPECT_EQ(f.SpeedButtonCh2->isEnabled(), invert);
    EXPECT_EQ(f.CH2on->isEnabled(), invert);
    EXPECT_TRUE(f.CH2on->isDown());
    // The XY plot carries no DSO markers.
    EXPECT_EQ(f.Markers1->isEnabled(), !xy);
    EXPECT_EQ(w.s().DsoMarkersOn, !invert && !xy);
    EXPECT_TRUE(w.s().Ch1Drawn);

    f.endMathMode();
    EXPECT_FALSE(f.SpeedButton21->isDown());
    EXPECT_TRUE(m.MathPlain);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScopeMath, ::testing::Range(0, 4),
                         [](const auto &info) { return std::string(kMathCases[info.param].name); });

TEST(ScopeMathModes, SumLeavesTheInterpolatedTimeBases)
{
    Started w;
    w.f().TimeDivButtons[timeBaseIndex("0.1us")]->setDown(true);
    w.f().SpeedButton01usClick();
    w.f().CH1CH21->trigger();
    EXPECT_TRUE(w.f().TimeDivButtons[timeBaseIndex("0.5us")]->isDown());
    EXPECT_EQ(w.rig.g.TimeValue, 250);
    EXPECT_EQ(w.s().TimeDivText, QStringLiteral("0.5us"));
}

TEST(ScopeMathModes, XySwitchesTheMarkersOffUntilItEnds)
{
    Started w;
    w.f().Markers1->trigger();
    w.f().XYplot1->trigger();
    EXPECT_FALSE(w.s().DsoMarkersOn);
    EXPECT_FALSE(w.f().Markers1->isChecked());
    EXPECT_FALSE(w.f().Markers1->isEnabled());
    w.f().CH1CH21->trigger(); // another mode ends XY
    EXPECT_TRUE(w.f().Markers1->isEnabled());
    EXPECT_FALSE(w.s().Math.MathXY);
}

TEST(ScopeMathModes, VoltageReadoutTakesTheCoarserChannelAtOnce)
{
    Started w;
    w.f().SpeedButton5v1Click();
    w.f().SpeedButton05v2Click();
    w.s().VoltMarker1Y = T + 120;
    w.s().VoltMarker2Y = T + 136;
    w.f().Markers1->trigger();
    w.f().CH1CH22->trigger();
    EXPECT_EQ(w.s().VoltMarkerText, QStringLiteral("dV: 2.50V"));
    // Written in the math colour.
    const QImage img = w.image();
    const QRgb math = bgrToRgb(w.rig.g.ScopeColors[ColMath1]);
    bool found = false;
    for (int x = L; x < L + 60 && !found; ++x)
        for (int y = 279; y < 291 && !found; ++y)
            found = img.pixel(x, y) == math;
    EXPECT_TRUE(found);
}

TEST(ScopeMathModes, AFullScaleSumClipsOnTheFrame)
{
    Started w;
    std::fill(w.rig.g.Samples.begin(), w.rig.g.Samples.end(), 255);
    w.f().CH1CH21->trigger();
    const QImage img = w.image();
    const QRgb frame = bgrToRgb(w.rig.g.XorPens.BrightGridColor);
    for (int x = L; x <= L + 500; ++x)
        ASSERT_EQ(img.pixel(x, T - 1), frame) << x; // the frame line is whole
    // Nothing of the trace inside the grid's top row but the grid itself.
    EXPECT_EQ(inFrame(img), inFrame(w.freshClear()));
}

TEST(ScopeMathModes, TheCalibrationLeavesNoMathModeBehind)
{
    Started w;
    w.f().Markers1->trigger();
    w.f().CH1CH21->trigger();
    w.f().mathOff();
    expectPlain(w);
    EXPECT_FALSE(w.f().CH1CH21->isChecked());
    EXPECT_TRUE(w.s().Ch1Drawn);
    // A mode chosen afterwards starts as from the plain display.
    w.f().CH1CH22->trigger();
    EXPECT_FALSE(w.f().SpeedButton21->isHidden());
    EXPECT_TRUE(w.f().SpeedButton21->isDown());
    EXPECT_TRUE(w.s().Math.MathDiff);
}
