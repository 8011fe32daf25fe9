#include "faderfixtures.h"
#include "raster.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QTest>

#include <vector>

namespace {

// A horizontal fader 100 x 20 on black, no centre line, range 0..255.
struct Horizontal
{
    OrnScroller fader;
    Horizontal()
    {
        fader.resize(100, 20);
        fader.setBackColor(0x000000);
        fader.setCenterLine(false);
        fader.setMaxValue(255);
        fader.setFloodColor(0x0000FF); // red
        fader.setFloodWidth(4);
        fader.setFloodUse(true);
        fader.UpdateScroller();
    }
    QImage grab() { return fader.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Two channel faders read from one bag, changed by `change`: one is
// written as a fade writes it, the other redrawn in full after each write.
struct Pair
{
    OrnScroller written, redrawn;
    explicit Pair(void (*change)(oscroller::MemoryPropertyBag &))
    {
        oscroller::MemoryPropertyBag bag = fadertest::channelFaderBag();
        change(bag);
        for (OrnScroller *f : {&written, &redrawn}) {
            EXPECT_TRUE(f->ReadProperties(bag));
            f->UpdateScroller();
        }
    }
};

int blend(int src, int dst, int alpha)
{
    return (src * alpha + dst * (255 - alpha) + 127) / 255;
}

} // namespace

TEST(FaderPainting, FloodBarIsBlendedAtItsAlpha)
{
    const struct
    {
        qint16 transparency;
        int red; // of the bar over black, -1 for no bar
    } cases[] = {{100, 255}, {50, 128}, {25, 64}, {0, 0}, {110, 255}, {129, -1}, {-20, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.transparency);
        Horizontal h;
        h.fader.setFloodTransparency(c.transparency);
        h.fader.setValue(87); // knob Left 29.68
        EXPECT_NEAR(h.fader.knobGeometry().left(), 29.68, 0.005);
        const QImage image = h.grab();
        // The bar runs from x 0 to the knob's left edge, rows 8 to 11.
        for (int x : {0, 15, 29})
            for (int y : {8, 11}) {
                const QRgb p = image.pixel(x, y);
                EXPECT_NEAR(qRed(p), c.red < 0 ? 0 : c.red, 1) << x << "," << y;
                EXPECT_EQ(qGreen(p), 0);
            }
        EXPECT_EQ(image.pixel(15, 7), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(15, 12), qRgb(0, 0, 0));
        // The setting itself is kept as given.
        EXPECT_EQ(h.fader.FloodTransparency(), c.transparency);
    }
}

TEST(FaderPainting, KnobStandsAtItsOffsetWithItsRegion)
{
    Horizontal h;
    h.fader.setFloodUse(false);
    h.fader.setValue(87);
    const QImage image = h.grab();
    // Knob 13 x 23 at Left 29.68 -> 30 and Top 10 - 11.5 -> -2 (halves to even).
    const QImage knob = h.fader.KnobPicture();
    EXPECT_EQ(image.pixel(30, 0), knob.pixel(0, 2));
    EXPECT_EQ(image.pixel(35, 10), knob.pixel(5, 12));
    // Rows 21 and 22 of the knob lie below its 21-row picture: the knob's face.
    EXPECT_EQ(image.pixel(40, 18), knob.pixel(10, 20));
    EXPECT_EQ(image.pixel(40, 19), oscroller::oleToRgb(0x8000000F));
    // Column 11 is the knob's own face, column 12 lies outside its region.
    EXPECT_EQ(image.pixel(41, 10), oscroller::oleToRgb(0x8000000F));
    EXPECT_EQ(image.pixel(42, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(29, 10), qRgb(0, 0, 0));
    // The last region built is the knob's, one pixel narrower than the knob.
    EXPECT_EQ(h.fader.ResultRegion(), QRegion(0, 0, 12, 23));

    // At the ends of the range the knob meets the ends of the track.
    h.fader.setValue(0);
    EXPECT_FLOAT_EQ(h.fader.knobGeometry().left(), 0);
    h.fader.setValue(255);
    EXPECT_FLOAT_EQ(h.fader.knobGeometry().left(), 87);
}

TEST(FaderPainting, ChannelFaderPixels)
{
    QWidget window;
    OrnScroller channel(&window);
    ASSERT_TRUE(channel.ReadProperties(fadertest::channelFaderBag()));
    channel.setValue(100);
    // Knob 13 x 9 centred across (Left 4), Top 100 * 84 / 255 = 32.94.
    EXPECT_FLOAT_EQ(channel.knobGeometry().left(), 4);
    EXPECT_NEAR(channel.knobGeometry().top(), 32.94, 0.005);
    const QImage image = channel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage track = fadertest::trackPicture(20, 92);
    const QImage cap = fadertest::capPicture(12, 8);
    EXPECT_EQ(image.pixel(5, 34), cap.pixel(1, 1));
    EXPECT_EQ(image.pixel(15, 40), cap.pixel(11, 7));
    // Flood bar from the knob's lower edge (41.94 -> 42) to the bottom, x 8..11,
    // FloodColor 0xF7D0BB at alpha 128 over the track picture.
    for (int y : {42, 60, 91})
        for (int x : {8, 11}) {
            const QRgb under = track.pixel(x, y), got = image.pixel(x, y);
            EXPECT_NEAR(qRed(got), blend(0xBB, qRed(under), 128), 1) << x << "," << y;
            EXPECT_NEAR(qGreen(got), blend(0xD0, qGreen(under), 128), 1);
            EXPECT_NEAR(qBlue(got), blend(0xF7, qBlue(under), 128), 1);
        }
    // The knob covers rows 33..41; its last row lies below the 8-row cap.
    EXPECT_EQ(image.pixel(8, 41), oscroller::oleToRgb(0x8000000F));
    EXPECT_EQ(image.pixel(3, 41), track.pixel(3, 41));
    EXPECT_EQ(image.pixel(7, 60), track.pixel(7, 60));
    EXPECT_EQ(image.pixel(12, 60), track.pixel(12, 60));
    // The bottom row and right column lie beyond the picture: BackColor.
    EXPECT_EQ(image.pixel(0, 92), oscroller::oleToRgb(10248448));
    EXPECT_EQ(image.pixel(20, 0), oscroller::oleToRgb(10248448));
    // At the top of the range the bar runs to the very end of the track.
    channel.setValue(255);
    EXPECT_FLOAT_EQ(channel.knobGeometry().top(), 84);
}

TEST(FaderPainting, CentreLines)
{
    Horizontal h;
    h.fader.setFloodUse(false);
    h.fader.setCenterLineColor(0x00FF00);
    h.fader.setMinMaxBorder(5);
    h.fader.setCenterLine(true);
    // From x 5 to x 93, the end pixel left out, on row 10.
    const QImage &surface = h.fader.surfaceImage();
    for (int x = 5; x <= 92; ++x)
        EXPECT_EQ(surface.pixel(x, 10), qRgb(0, 255, 0)) << x;
    EXPECT_EQ(surface.pixel(4, 10), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(93, 10), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(50, 9), qRgb(0, 0, 0));
    // On screen the knob (at the track's far end) lies over the line's end.
    h.fader.setValue(255);
    const QImage shown = h.grab();
    for (int x : {5, 40, 81})
        EXPECT_EQ(shown.pixel(x, 10), qRgb(0, 255, 0)) << x;
    EXPECT_EQ(shown.pixel(4, 10), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(94, 10), qRgb(0, 0, 0));

    // Vertical: the full height at x = SW / 2 (10.5 -> 10).
    oscroller::MemoryPropertyBag bag = fadertest::channelFaderBag();
    bag.set("CenterLine", true);
    bag.set("CenterLineColor", 0x00FF00);
    bag.set("FloodUse", false);
    OrnScroller channel;
    ASSERT_TRUE(channel.ReadProperties(bag));
    for (int y = 0; y < 93; ++y)
        EXPECT_EQ(channel.surfaceImage().pixel(10, y), qRgb(0, 255, 0)) << y;
    // The line lies over the flood bar.
    channel.setFloodUse(true);
    channel.setValue(0);
    EXPECT_EQ(channel.surfaceImage().pixel(10, 60), qRgb(0, 255, 0));
}

TEST(FaderPainting, GradientsCoverBackgroundAndKnob)
{
    Horizontal h;
    h.fader.setFloodUse(false);
    h.fader.setGradientColor1(0x0000FF);
    h.fader.setGradientColor2(0xFF0000);
    h.fader.setGradientUse(true);
    QImage expected(100, 20, QImage::Format_RGB32);
    expected.fill(Qt::black);
    EXPECT_EQ(h.fader.drawgradient(expected, 100, 20, 0, 0x0000FF, 0xFF0000), 204);
    EXPECT_EQ(h.fader.surfaceImage(), expected);
    // The gradient stays through value changes.
    h.fader.setValue(200);
    EXPECT_EQ(h.fader.surfaceImage(), expected);

    h.fader.setKnobGradientColor1(0x00FF00);
    h.fader.setKnobGradientColor2(0x00FF00);
    h.fader.setKnobGradientUse(true);
    h.fader.setValue(0);
    const QImage image = h.grab();
    EXPECT_EQ(image.pixel(3, 5), qRgb(0, 255, 0)); // knob face under its gradient
    EXPECT_NE(image.pixel(50, 5), qRgb(0, 255, 0));
}

TEST(FaderPainting, RoundedCornersShapeTheWindow)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::yellow);
    window.setPalette(pal);
    window.resize(120, 40);
    Horizontal h;
    h.fader.setParent(&window);
    h.fader.move(10, 10);
    h.fader.setCornerRadius(12);
    window.show();
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(10, 10), QColor(Qt::yellow).rgb());
    EXPECT_EQ(image.pixel(60, 20), qRgb(0, 0, 0));
    EXPECT_FALSE(h.fader.mask().isEmpty());
    h.fader.setCornerRadius(0);
    EXPECT_TRUE(h.fader.mask().isEmpty());
}

TEST(FaderPainting, AlphaBlendMethodAlwaysReturnsZero)
{
    OrnScroller fader;
    QImage dest(4, 4, QImage::Format_RGB32);
    dest.fill(Qt::black);
    QImage src(4, 4, QImage::Format_RGB32);
    src.fill(Qt::white);
    EXPECT_EQ(fader.AlphaBlend(dest, 0, 0, 4, 4, src, 0, 0, 4, 4, 255), 0);
    EXPECT_EQ(dest.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(fader.AlphaBlend(dest, 0, 0, -4, 4, src, 0, 0, 4, 4, 255), 0);
    EXPECT_EQ(fader.AlphaBlend(dest, 0, 0, 4, 4, src, 2, 2, 4, 4, 255), 0);
}

TEST(FaderPainting, OddSizesPaintWithoutHarm)
{
    // Degenerate sizes and settings: no crash, the value rules still hold.
    for (QSize size : {QSize(0, 0), QSize(1, 1), QSize(5, 300), QSize(300, 3)}) {
        OrnScroller fader;
        fader.resize(size);
        fader.setMinMaxBorder(20000);
        fader.setFloodUse(true);
        fader.setFloodWidth(-3);
        fader.setKnobWidth(-5);
        fader.setKnobHeight(500);
        fader.setCornerRadius(32767);
        fader.setKnobCornerRadius(-32768);
        fader.setGradientUse(true);
        fader.setGradientAngle(-32768);
        fader.setKnobGradientUse(true);
        fader.setValue(12);
        EXPECT_EQ(fader.Value(), 12);
        (void)fader.grab();
        (void)fader.renderImage();
    }
}

TEST(FaderPainting, ARoundedKnobLeavesTheTrackShowingInItsCorners)
{
    Horizontal h;
    h.fader.setKnobGradientColor1(0x00FF00);
    h.fader.setKnobGradientColor2(0x00FF00);
    h.fader.setKnobGradientUse(true);
    h.fader.setKnobCornerRadius(8);
    h.fader.resize(100, 40); // the whole knob in view
    h.fader.UpdateScroller();
    for (qint16 value : {0, 100, 255}) {
        SCOPED_TRACE(value);
        h.fader.setValue(value);
        const QImage shown = h.grab();
        EXPECT_EQ(shown, h.fader.renderImage().convertToFormat(QImage::Format_RGB32));
        QRect knob;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == qRgb(0, 255, 0))
                    knob |= QRect(x, y, 1, 1);
        ASSERT_FALSE(knob.isEmpty());
        EXPECT_EQ(shown.pixel(knob.center()), qRgb(0, 255, 0));
        EXPECT_NE(shown.pixel(knob.topLeft()), qRgb(0, 255, 0)) << "the corner shows the track";
        EXPECT_NE(shown.pixel(knob.bottomRight()), qRgb(0, 255, 0));
    }
}

TEST(FaderPainting, RepaintsShowTheBackingImageWhateverAutoRedrawSays)
{
    for (bool autoRedraw : {false, true}) {
        SCOPED_TRACE(autoRedraw);
        QWidget window;
        OrnScroller channel(&window);
        ASSERT_TRUE(channel.ReadProperties(fadertest::channelFaderBag()));
        channel.setAutoRedraw(autoRedraw);
        channel.setValue(100);
        window.show();
        const QImage painted = channel.renderImage().convertToFormat(QImage::Format_RGB32);
        // Covered and uncovered, whole or in part: the same pixels again.
        window.hide();
        window.show();
        channel.repaint(QRect(0, 30, 21, 20));
        channel.repaint();
        EXPECT_EQ(channel.grab().toImage().convertToFormat(QImage::Format_RGB32), painted);
        EXPECT_EQ(channel.Value(), 100);
    }
}

TEST(FaderPainting, ValueWritesBetweenTwoPaintsShowTheLastValueAsAFullRedrawDoes)
{
    // A value write only marks the surface; what is read or painted after a
    // run of writes is what a full redraw at the last value draws.
    const std::vector<std::vector<qint16>> runs = {{0}, {255, 17, 200, 128}, {40, 41, 42, 43, 255}, {128, 0}};
    for (const auto &run : runs) {
        OrnScroller written;
        ASSERT_TRUE(written.ReadProperties(fadertest::channelFaderBag()));
        for (qint16 v : run)
            written.setValue(v);
        OrnScroller redrawn;
        ASSERT_TRUE(redrawn.ReadProperties(fadertest::channelFaderBag()));
        redrawn.setValue(run.back());
        redrawn.UpdateScroller();
        EXPECT_EQ(written.grab().toImage(), redrawn.grab().toImage()) << run.size();
        EXPECT_EQ(written.surfaceImage(), redrawn.surfaceImage()) << run.size();
        EXPECT_EQ(written.renderImage(), redrawn.renderImage()) << run.size();
    }
}

TEST(FaderPainting, AWrittenFloodBarIsTheBarAFullRedrawBlends)
{
    // A value write copies its bar from the clear with the flood blended
    // over the bar's whole band; a full redraw blends the bar itself. Both
    // must give the same pixels, through changes of colour, transparency
    // and size between writes.
    using Bag = void (*)(oscroller::MemoryPropertyBag &);
    using Change = void (*)(OrnScroller &);
    const Bag vertical = [](oscroller::MemoryPropertyBag &) {};
    const Bag horizontal = [](oscroller::MemoryPropertyBag &bag) {
        bag.set("Direction", 0);
        bag.set("Picture", fadertest::trackPicture(120, 24));
        bag.set("GradientUse", true);
        bag.set("FloodTransparency", 35);
    };
    const struct
    {
        const char *name;
        Bag bag;
        Change between; // after the first writes, before the last
    } cases[] = {
        {"channel fader", vertical, [](OrnScroller &) {}},
        {"new flood colour", vertical, [](OrnScroller &f) { f.setFloodColor(0x00FF00); }},
        {"new transparency", vertical, [](OrnScroller &f) { f.setFloodTransparency(80); }},
        {"resized", vertical, [](OrnScroller &f) { f.resize(f.width() + 6, f.height() + 30); }},
        {"horizontal over a gradient", horizontal, [](OrnScroller &f) { f.setFloodColor(0x123456); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair(c.bag);
        OrnScroller &written = pair.written, &redrawn = pair.redrawn;
        ASSERT_EQ(written.Direction(), c.bag == horizontal ? 0 : 1);
        for (qint16 v : {0, 200, 37})
            written.setValue(v);
        (void)written.surfaceImage(); // drawn here, before the change
        c.between(written);
        c.between(redrawn);
        for (qint16 v : {255, 128, 3}) {
            written.setValue(v);
            redrawn.setValue(v);
            redrawn.UpdateScroller();
            EXPECT_EQ(written.surfaceImage(), redrawn.surfaceImage()) << v;
        }
    }
}

TEST(FaderPainting, AFadesWritesRedrawOnlyWhereTheBarMovedAndShowWhatAFullRedrawShows)
{
    // Through a fade the surface is drawn after every write, and each draw
    // changes only the rows (columns) where the bar grew or shrank: every
    // picture is still the one a full redraw makes, centre line included,
    // also after a drag, which paints over the surface its own way.
    using Bag = void (*)(oscroller::MemoryPropertyBag &);
    const struct
    {
        const char *name;
        Bag bag;
    } cases[] = {
        {"channel fader with a centre line",
         [](oscroller::MemoryPropertyBag &bag) {
             bag.set("CenterLine", true);
             bag.set("CenterLineColor", 0x00FFFF);
         }},
        {"horizontal over a gradient, centre line and borders",
         [](oscroller::MemoryPropertyBag &bag) {
             bag.set("Direction", 0);
             bag.set("Picture", fadertest::trackPicture(120, 24));
             bag.set("GradientUse", true);
             bag.set("CenterLine", true);
             bag.set("MinMaxBorder", 5);
         }},
    };
    std::vector<qint16> fade;
    for (int v = 0; v <= 255; v += 5)
        fade.push_back(qint16(v));
    for (int v = 255; v >= 0; v -= 9)
        fade.push_back(qint16(v));
    fade.insert(fade.end(), {128, 128, 129, 0, 255, 3});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair(c.bag);
        OrnScroller &written = pair.written, &redrawn = pair.redrawn;
        written.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&written));
        for (size_t i = 0; i < fade.size(); ++i) {
            if (i == fade.size() / 2) {
                // A drag of the knob by a few pixels.
                const QRectF k = written.knobGeometry();
                const QPoint on = k.center().toPoint();
                QTest::mousePress(&written, Qt::LeftButton, {}, on);
                QTest::mouseMove(&written, on + QPoint(3, 3));
                QTest::mouseRelease(&written, Qt::LeftButton, {}, on + QPoint(3, 3));
            }
            written.setValue(fade[i]);
            redrawn.setValue(fade[i]);
            redrawn.UpdateScroller();
            ASSERT_EQ(written.surfaceImage(), redrawn.surfaceImage()) << "write " << i << ", value " << fade[i];
        }
    }
}

TEST(FaderPainting, WhatIsPaintedIsTheSurfaceWithTheKnobOnItWhereverTheKnobStands)
{
    // A paint copies one picture made of the surface and the knob; the
    // knob laid on by the control's own drawing is the reference, also
    // where the knob runs over the control's edges.
    const struct
    {
        const char *name;
        QSize size;
        qint16 knobHeight;
    } cases[] = {
        {"channel fader", {20, 92}, 9},
        {"knob taller than the track", {20, 30}, 40},
        {"narrow control", {6, 92}, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OrnScroller fader;
        ASSERT_TRUE(fader.ReadProperties(fadertest::channelFaderBag()));
        fader.resize(c.size);
        fader.setKnobHeight(c.knobHeight);
        fader.setKnobCornerRadius(3);
        fader.UpdateScroller();
        for (qint16 v : {0, 1, 128, 254, 255, 60}) {
            fader.setValue(v);
            EXPECT_EQ(fader.grab().toImage().convertToFormat(QImage::Format_RGB32),
                      fader.renderImage().convertToFormat(QImage::Format_RGB32))
                << v;
        }
    }
}

TEST(FaderPainting, AWriteThatLeavesTheKnobOnItsPixelAsksForNoRepaintButStillTellsItsValue)
{
    OrnScroller fader;
    ASSERT_TRUE(fader.ReadProperties(fadertest::channelFaderBag()));
    fader.show();
    QApplication::processEvents();
    // Two neighbouring values that put the knob on the same pixel.
    auto pixel = [&](qint16 v) {
        fader.setValue(v);
        return qRound(fader.knobGeometry().top());
    };
    qint16 v = 10;
    while (v < 240 && pixel(v) != pixel(qint16(v + 1)))
        ++v;
    ASSERT_LT(v, 240);

    struct Paints : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    fader.setValue(v);
    QApplication::processEvents();
    fader.installEventFilter(&paints);
    std::vector<qint16> told;
    QObject::connect(&fader, &OrnScroller::Scroll, [&](qint16 value) { told.push_back(value); });

    fader.setValue(qint16(v + 1));
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(told, std::vector<qint16>{qint16(v + 1)});
    OrnScroller redrawn;
    ASSERT_TRUE(redrawn.ReadProperties(fadertest::channelFaderBag()));
    redrawn.setValue(qint16(v + 1));
    redrawn.UpdateScroller();
    EXPECT_EQ(fader.grab().toImage(), redrawn.grab().toImage());

    // A new colour redraws the whole fader; the next write on the same pixel
    // shows it.
    fader.setFloodColor(0x00FF00);
    redrawn.setFloodColor(0x00FF00);
    fader.setValue(v);
    redrawn.setValue(v);
    redrawn.UpdateScroller();
    EXPECT_EQ(fader.grab().toImage(), redrawn.grab().toImage());

    paints.count = 0;
    fader.setValue(qint16(v + 40));
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
}
