/*
 * Drives a fader with QTest mouse events and checks three things together: the order and arguments
 * of the events EventLog records, the resulting value, and where the knob stands. Value and
 * position are two views of one state: a drag moves the knob, its position is rounded to a whole
 * value, and the knob is set back to the place of that value. Presses on the knob and on the track
 * take different paths, and so do the left and right buttons, so the expected event lists differ.
 */
#include "faderfixtures.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QTest>
#include <QToolTip>

using fadertest::EventLog;

namespace {

// A shown horizontal fader 100 x 20, range 0..255, knob 13 x 23 at value 0.
struct Horizontal
{
    OrnScroller fader;
    Horizontal(qint16 min = 0, qint16 max = 255, qint16 border = 0)
    {
        fader.resize(100, 20);
        fader.setMaxValue(max);
        fader.setMinValue(min);
        fader.setMinMaxBorder(border);
        // Comes after both limits and the border, so the start value lies in the final range and
        // the knob is placed with them set.
        fader.setValue(min);
        fader.show();
        // EXPECT, because GoogleTest's fatal ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fader));
        fader.UpdateScroller();
    }
};

// The point inside the knob at knob coordinates (x, y), in the fader's.
QPoint onKnob(const OrnScroller &f, int x, int y)
{
    const QRectF k = f.knobGeometry();
    // nearbyint rounds halves to even: a knob 23 high centred in 20 rows has its top at 10 - 11.5
    // = -1.5, taken as -2, so knob row 12 is fader row 10.
    return QPoint(qRound(k.left()) + x, int(std::nearbyint(k.top())) + y);
}

} // namespace

TEST(FaderMouse, KnobDrag)
{
    Horizontal h;
    EventLog log(h.fader);
    QTest::mousePress(&h.fader, Qt::LeftButton, {}, onKnob(h.fader, 5, 12));
    // The arguments are button, shift state, then x and y, here in knob coordinates.
    EXPECT_EQ(log.events, QStringList{"MouseDown(1,0,5,12)"});
    log.clear();
    // 20 pixels to the right: offset 20 -> 20 * 255 / 87 = 58.6 -> 59.
    QTest::mouseMove(&h.fader, QPoint(25, 10));
    EXPECT_EQ(log.events, (QStringList{"Scroll(59)", "Scroll(59)"}));
    EXPECT_EQ(h.fader.Value(), 59);
    EXPECT_NEAR(h.fader.knobGeometry().left(), 59 * 87 / 255.0, 0.001); // snapped to the value
    log.clear();
    QTest::mouseRelease(&h.fader, Qt::LeftButton, {}, QPoint(25, 10));
    // 25 - 20 = 5 and 10 + 2 = 12: the knob has followed the pointer, so the release reports the
    // same knob point as the press.
    EXPECT_EQ(log.events, (QStringList{"Scroll(59)", "AfterScroll(59)", "AfterScroll(59)", "MouseUp(1,0,5,12)"}));
    EXPECT_EQ(h.fader.Value(), 59);
    // The drag has ended: moving over the knob moves nothing.
    log.clear();
    QTest::mouseMove(&h.fader, onKnob(h.fader, 6, 10));
    QTest::mouseMove(&h.fader, onKnob(h.fader, 2, 10));
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(h.fader.Value(), 59);
}

TEST(FaderMouse, DragPastTheEndsStopsAtTheBorders)
{
    Horizontal h(0, 255, 5);
    QTest::mousePress(&h.fader, Qt::LeftButton, {}, onKnob(h.fader, 3, 10));
    // Grabbed at knob x 3, the pointer asks for left 99 - 3 = 96, which is held at 100 - 13 - 5 =
    // 82.
    QTest::mouseMove(&h.fader, QPoint(99, 10));
    EXPECT_FLOAT_EQ(h.fader.knobGeometry().left(), 100 - 13 - 5);
    EXPECT_EQ(h.fader.Value(), 255);
    QTest::mouseMove(&h.fader, QPoint(0, 10));
    QTest::mouseMove(&h.fader, QPoint(0, 10));
    EXPECT_FLOAT_EQ(h.fader.knobGeometry().left(), 5);
    EXPECT_EQ(h.fader.Value(), 0);
    QTest::mouseRelease(&h.fader, Qt::LeftButton, {}, QPoint(0, 10));
    EXPECT_EQ(h.fader.Value(), 0);
}

TEST(FaderMouse, ReleaseOnTheKnobAndOtherButtons)
{
    Horizontal h;
    h.fader.setValue(100);
    EventLog log(h.fader);
    QTest::mouseClick(&h.fader, Qt::LeftButton, {}, onKnob(h.fader, 4, 4));
    EXPECT_EQ(log.names(), (QStringList{"MouseDown", "Scroll", "AfterScroll", "AfterScroll", "MouseUp"}));
    EXPECT_EQ(log.events[1], "Scroll(100)");

    // Middle button: the press reports, the release ends any drag.
    log.clear();
    QTest::mouseClick(&h.fader, Qt::MiddleButton, Qt::ShiftModifier, onKnob(h.fader, 4, 4));
    EXPECT_EQ(log.events, (QStringList{"MouseDown(4,1,4,4)", "Scroll(100)", "AfterScroll(100)", "AfterScroll(100)",
                                       "MouseUp(4,1,4,4)"}));
}

TEST(FaderMouse, RightClickOnTheKnob)
{
    Horizontal h;
    h.fader.setValue(40);
    EventLog log(h.fader);
    QTest::mousePress(&h.fader, Qt::RightButton, {}, onKnob(h.fader, 2, 3));
    // The press alone runs the whole closing sequence, and MouseUp comes before MouseDown.
    EXPECT_EQ(log.events, (QStringList{"Scroll(40)", "AfterScroll(40)", "AfterScroll(40)", "MouseUp(2,0,2,3)",
                                       "MouseDown(2,0,2,3)"}));
    QTest::mouseRelease(&h.fader, Qt::RightButton, {}, onKnob(h.fader, 2, 3));
    // The log was not cleared, so these are totals of press and release: the release adds one
    // Scroll, two AfterScroll and one MouseUp, but no MouseDown.
    EXPECT_EQ(log.count("Scroll(40)"), 2);
    EXPECT_EQ(log.count("AfterScroll(40)"), 4);
    EXPECT_EQ(log.names().count("MouseUp"), 2);
    EXPECT_EQ(log.names().count("MouseDown"), 1);
}

TEST(FaderMouse, LeftPressOnTheTrackThenDrag)
{
    Horizontal h;
    EventLog log(h.fader);
    // Centred on x 60: Left 53.5 -> 156.8 -> 157.
    QTest::mousePress(&h.fader, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(log.events, (QStringList{"Scroll(157)", "Scroll(157)", "MouseDown(1,0,0,0)", "MouseDown(1,0,60,10)"}));
    // The first move puts the knob's near edge under the pointer: about half
    // a knob further on.
    log.clear();
    QTest::mouseMove(&h.fader, QPoint(61, 10));
    // The press logged a knob MouseDown at (0,0), and the drag keeps that edge under the pointer.
    // Rounding to a whole value shifts the knob by at most half of 87 / 255 = 0.34 pixels.
    EXPECT_NEAR(h.fader.knobGeometry().left(), 61, 1.0);
    EXPECT_EQ(log.names(), (QStringList{"Scroll", "Scroll"}));
    // The release reaches the knob, in knob coordinates.
    log.clear();
    const QPoint at(65, 10);
    // Worked out before the release, from where the move left the knob: 61 * 255 / 87 = 178.8 ->
    // 179 puts it at 61.07, so the release is expected at (65 - 61, 10 + 2) = (4,12).
    const QPoint inKnob = at - QPoint(qRound(h.fader.knobGeometry().left()), int(std::nearbyint(-1.5)));
    QTest::mouseRelease(&h.fader, Qt::LeftButton, {}, at);
    EXPECT_EQ(log.names(), (QStringList{"Scroll", "AfterScroll", "AfterScroll", "MouseUp"}));
    EXPECT_EQ(log.events.last(), QString("MouseUp(1,0,%1,%2)").arg(inKnob.x()).arg(inKnob.y()));
}

TEST(FaderMouse, TrackPressesNearTheEnds)
{
    Horizontal h(0, 255, 5);
    // Centring the 13-wide knob on x 2 would give left -4.5; the border holds it at 5. At x 98 it
    // would be 91.5, held at 82.
    QTest::mouseClick(&h.fader, Qt::LeftButton, {}, QPoint(2, 10));
    EXPECT_FLOAT_EQ(h.fader.knobGeometry().left(), 5);
    EXPECT_EQ(h.fader.Value(), 0);
    QTest::mouseClick(&h.fader, Qt::LeftButton, {}, QPoint(98, 10));
    EXPECT_FLOAT_EQ(h.fader.knobGeometry().left(), 100 - 13 - 5);
    EXPECT_EQ(h.fader.Value(), 255);
}

TEST(FaderMouse, RightPressAndReleaseOnTheTrack)
{
    Horizontal h;
    h.fader.setValue(200);
    EventLog log(h.fader);
    QTest::mousePress(&h.fader, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(log.events, (QStringList{"Scroll(200)", "AfterScroll(200)", "AfterScroll(200)", "MouseUp(2,0,10,10)",
                                       "MouseDown(2,0,10,10)"}));
    log.clear();
    QTest::mouseRelease(&h.fader, Qt::RightButton, {}, QPoint(10, 10));
    // On the track the release brings one AfterScroll and no MouseUp, unlike a release on the
    // knob.
    EXPECT_EQ(log.events, (QStringList{"Scroll(200)", "AfterScroll(200)"}));
}

TEST(FaderMouse, RangeEndsOnBothTrackDirections)
{
    // Horizontal 10..20.
    Horizontal h(10, 20);
    QTest::mousePress(&h.fader, Qt::LeftButton, {}, onKnob(h.fader, 1, 5));
    QTest::mouseMove(&h.fader, QPoint(99, 5));
    QTest::mouseRelease(&h.fader, Qt::LeftButton, {}, QPoint(99, 5));
    EXPECT_EQ(h.fader.Value(), 20);
    QTest::mousePress(&h.fader, Qt::LeftButton, {}, onKnob(h.fader, 1, 5));
    QTest::mouseMove(&h.fader, QPoint(0, 5));
    QTest::mouseRelease(&h.fader, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(h.fader.Value(), 10);

    // The speed fader: 1 at the top, 20 at the bottom.
    OrnScroller speed;
    ASSERT_TRUE(speed.ReadProperties(fadertest::speedFaderBag()));
    speed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&speed));
    EventLog log(speed);
    QTest::mousePress(&speed, Qt::LeftButton, {}, onKnob(speed, 3, 2));
    QTest::mouseMove(&speed, QPoint(6, 0));
    QTest::mouseMove(&speed, QPoint(6, 0));
    EXPECT_EQ(speed.Value(), 1);
    EXPECT_FLOAT_EQ(speed.knobGeometry().top(), 0);
    QTest::mouseRelease(&speed, Qt::LeftButton, {}, QPoint(6, 0));
    EXPECT_EQ(speed.Value(), 1);
    QTest::mousePress(&speed, Qt::LeftButton, {}, onKnob(speed, 3, 2));
    QTest::mouseMove(&speed, QPoint(6, 57));
    EXPECT_EQ(speed.Value(), 20);
    // The travel is 58 - 6 = 52: grabbed at knob y 2, the pointer asks for top 57 - 2 = 55 and
    // gets 52.
    EXPECT_FLOAT_EQ(speed.knobGeometry().top(), 58 - 6);
    QTest::mouseRelease(&speed, Qt::LeftButton, {}, QPoint(6, 57));
    EXPECT_EQ(speed.Value(), 20);
    EXPECT_EQ(log.events.last(), "MouseUp(1,0,4,5)");
    // The log still holds both drags, so a Scroll one step beyond either end, even a passing one,
    // would show here.
    for (const QString &e : log.events)
        EXPECT_FALSE(e.startsWith("Scroll(0") || e.contains("Scroll(21"));
}

TEST(FaderMouse, DragStepPaintsADenserBar)
{
    QWidget window;
    OrnScroller channel(&window);
    ASSERT_TRUE(channel.ReadProperties(fadertest::channelFaderBag()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    channel.setValue(0);
    QTest::mousePress(&channel, Qt::LeftButton, {}, onKnob(channel, 3, 3));
    QTest::mouseMove(&channel, QPoint(7, 40));
    const qint16 dragged = channel.Value();
    // Read before the release, while the surface still carries the drag's own painting. The knob
    // covers about y 37 to 46, so (9,80) lies in the bar below it.
    const QRgb afterDrag = channel.surfaceImage().pixel(9, 80);
    QTest::mouseRelease(&channel, Qt::LeftButton, {}, QPoint(7, 40));
    channel.setValue(dragged);
    const QRgb afterSet = channel.surfaceImage().pixel(9, 80);
    const QRgb under = fadertest::trackPicture(20, 92).pixel(9, 80);
    // Twice at alpha 128: about three quarters of the flood colour.
    EXPECT_NEAR(qRed(afterSet), (0xBB + qRed(under)) / 2, 1);
    // One blend gives (F + u) / 2 and a second on top of it (3F + u) / 4; the tolerance is 2
    // because two roundings add up.
    EXPECT_NEAR(qRed(afterDrag), (3 * 0xBB + qRed(under)) / 4, 2);
}

TEST(FaderMouse, DisabledFaderIgnoresTheMouse)
{
    Horizontal h;
    h.fader.Enabled(false);
    EventLog log(h.fader);
    QTest::mouseClick(&h.fader, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(h.fader.Value(), 0);
}

TEST(FaderMouse, CaptionIsTheKnobsTooltip)
{
    Horizontal h;
    h.fader.setCaption("Dimmer 1");
    QHelpEvent overKnob(QEvent::ToolTip, onKnob(h.fader, 3, 10), h.fader.mapToGlobal(onKnob(h.fader, 3, 10)));
    // Sent directly, so there is no hover delay and the text can be read as soon as the call
    // returns.
    QApplication::sendEvent(&h.fader, &overKnob);
    EXPECT_EQ(QToolTip::text(), "Dimmer 1");
}

TEST(FaderMouse, ValueTakenBackFromTheKnobIsTheValueThatPlacedIt)
{
    // Every whole value of the channel faders (0..255) and of the speed fader
    // (1..20): a right click takes the value from where the knob stands.
    const struct
    {
        const char *name;
        oscroller::MemoryPropertyBag bag;
    } faders[] = {{"channel", fadertest::channelFaderBag()}, {"speed", fadertest::speedFaderBag()}};
    for (const auto &f : faders) {
        SCOPED_TRACE(f.name);
        QWidget window;
        OrnScroller fader(&window);
        ASSERT_TRUE(fader.ReadProperties(f.bag));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EventLog log(fader);
        for (int v = fader.MinValue().toInt(); v <= fader.MaxValue(); ++v) {
            fader.setValue(qint16(v));
            log.clear();
            QTest::mouseClick(&fader, Qt::RightButton, {}, onKnob(fader, 2, 2));
            // On the channel fader a value step is 84 / 255 = 0.33 pixels, so neighbouring values
            // can share a pixel; the value comes back exactly only if the fraction of the knob's
            // position is kept.
            EXPECT_EQ(fader.Value(), v);
            // Two come from the press and two from the release.
            EXPECT_EQ(log.count(QString("AfterScroll(%1)").arg(v)), 4) << v;
        }
    }
}

TEST(FaderMouse, AHandlerMayDeleteTheFader)
{
    // Hosts unload faders: a handler that deletes the fader ends its event
    // sequence at once, for every event of every mouse sequence and put.
    using Action = std::function<void(OrnScroller *)>;
    const struct
    {
        const char *name;
        Action act;
    } actions[] = {
        {"drag",
         [](OrnScroller *f) {
             const QPoint from = onKnob(*f, 3, 3);
             // Set before the press, which may already delete the fader; the pointer then turns
             // null and the move is skipped.
             QPointer<OrnScroller> alive(f);
             QTest::mousePress(f, Qt::LeftButton, {}, from);
             if (alive)
                 QTest::mouseMove(f, from + QPoint(27, 0));
         }},
        {"press on the knob", [](OrnScroller *f) { QTest::mousePress(f, Qt::LeftButton, {}, onKnob(*f, 3, 3)); }},
        {"track press", [](OrnScroller *f) { QTest::mousePress(f, Qt::LeftButton, {}, QPoint(60, 10)); }},
        {"right click on the knob",
         [](OrnScroller *f) { QTest::mousePress(f, Qt::RightButton, {}, onKnob(*f, 3, 3)); }},
        {"right click on the track", [](OrnScroller *f) { QTest::mousePress(f, Qt::RightButton, {}, QPoint(60, 10)); }},
        {"Value out of range", [](OrnScroller *f) { f->setValue(300); }},
        {"MaxValue below Value", [](OrnScroller *f) { f->setMaxValue(-5); }},
        {"MinValue", [](OrnScroller *f) { f->setMinValue(-3); }},
        {"picture", [](OrnScroller *f) { f->setPicture(fadertest::trackPicture(30, 40)); }},
    };
    const char *events[] = {"Scroll", "AfterScroll", "MouseUp", "MouseDown"};
    for (const auto &a : actions) {
        // Nine actions with four events make 36 runs. An action need not raise the event; the
        // fader then lives to the end of the run.
        for (const char *event : events) {
            SCOPED_TRACE(QString("%1, deleted in %2").arg(a.name, event).toStdString());
            auto *fader = new OrnScroller;
            fader->resize(100, 20);
            fader->setMaxValue(255);
            fader->setValue(100);
            fader->show();
            QPointer<OrnScroller> alive(fader);
            auto deleteIn = [&](const char *name) {
                if (alive && qstrcmp(name, event) == 0)
                    delete alive.data();
            };
            // These connections have no receiver object; Qt drops them when the fader, their
            // sender, is destroyed.
            QObject::connect(fader, &OrnScroller::Scroll, [&] { deleteIn("Scroll"); });
            QObject::connect(fader, &OrnScroller::AfterScroll, [&] { deleteIn("AfterScroll"); });
            QObject::connect(fader, &OrnScroller::MouseUp, [&] { deleteIn("MouseUp"); });
            QObject::connect(fader, &OrnScroller::MouseDown, [&] { deleteIn("MouseDown"); });
            // Under the address sanitizer any later use of the fader fails.
            a.act(fader);
            if (alive) // the release ends every sequence
                QTest::mouseRelease(fader, Qt::LeftButton, {}, QPoint(60, 10));
            // Null if a handler has deleted the fader, and deleting null does nothing.
            delete alive.data();
        }
    }
}
