#include "scope/display.h"
#include "scope/globals.h"
#include "scope/scopestate.h"
#include "instruments/support/testkeys.h"

#include <gtest/gtest.h>

namespace {

struct Screen
{
    Screen()
        : d(g, s)
    {
        s.DrawZoom = 5;
        g.HorizScale = {5, 2};
        g.ScopeClearPending = true;
        d.putsataanko();
    }
    QRgb px(int x, int y) const { return d.image().pixel(x, y); }

    InstrumentGlobals g;
    ScopeState s;
    ScopeDisplay d;
};

void sine(InstrumentGlobals &g, int base)
{
    for (int i = 0; i < 4096; ++i)
        g.Samples[base + i] = 128 + static_cast<int>(100 * std::sin(i / 40.0));
}

} // namespace

TEST(ScopeDisplay, Geometry)
{
    Screen sc;
    EXPECT_EQ(sc.d.ScreenLeft, 10);
    EXPECT_EQ(sc.d.ScreenTop, 20);
    EXPECT_EQ(sc.d.ScreenRight, 510);
    EXPECT_EQ(sc.d.ScreenBottom, 277);
    EXPECT_EQ(sc.d.TextLineY, 279);
    EXPECT_EQ(sc.d.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(sc.d.image().size(), QSize(522, 299));
}

TEST(ScopeDisplay, GridFrameAndTicks)
{
    Screen sc;
    const QRgb grid = bgrToRgb(sc.g.XorPens.GridColor);
    const QRgb frame = bgrToRgb(sc.g.XorPens.BrightGridColor);
    const QRgb bg = bgrToRgb(0);
    EXPECT_EQ(sc.px(10 + 50, 20 + 100), grid); // vertical line
    EXPECT_EQ(sc.px(10 + 37, 20 + 96), grid);  // horizontal line
    EXPECT_EQ(sc.px(10 + 37, 20 + 97), bg);
    EXPECT_EQ(sc.px(10 + 30, 20 + 127), grid); // tick on the centre line
    EXPECT_EQ(sc.px(10 + 249, 20 + 6), grid);  // tick on the centre vertical
    EXPECT_EQ(sc.px(9, 100), frame);
    EXPECT_EQ(sc.px(511, 100), frame);
    EXPECT_EQ(sc.px(200, 19), frame);
    EXPECT_EQ(sc.px(200, 277), frame);
    EXPECT_EQ(sc.px(5, 5), bg);
}

TEST(ScopeDisplay, DrawingATraceTwiceRestoresThePictureByteForByte)
{
    for (bool dotJoin : {true, false}) {
        Screen sc;
        sc.g.DotJoin = dotJoin;
        sc.s.TimeDivText = QStringLiteral("1ms");
        sc.s.VoltsDivTextCh1 = QStringLiteral("5V");
        sc.g.ScopeClearPending = true;
        sc.d.putsataanko();
        const QImage grid = sc.d.image().copy();
        sine(sc.g, 4096);
        sc.d.piirra(1);
        EXPECT_NE(sc.d.image(), grid);
        sc.d.piirra(1);
        EXPECT_EQ(sc.d.image(), grid) << "dotJoin " << dotJoin;
        // Both slots and the trigger mark through the erase/draw pair.
        sine(sc.g, 0);
        // The position changes only between an erase and a draw.
        sc.d.poisto();
        sc.g.TraceStart = 900;
        sc.d.piirrot();
        EXPECT_TRUE(sc.s.TrigMarkDrawn);
        sc.d.poisto();
        EXPECT_EQ(sc.d.image(), grid);
    }
}

TEST(ScopeDisplay, ErasingNeedsNotTheSamplesTheTracesWereDrawnFrom)
{
    // Run takes records the screen does not show: the samples change
    // between a drawing and its erase, and the erase still restores.
    for (bool dotJoin : {true, false}) {
        Screen sc;
        sc.g.DotJoin = dotJoin;
        const QImage grid = sc.d.image().copy();
        sine(sc.g, 0);
        sine(sc.g, 4096);
        sc.d.piirrot();
        for (int i = 0; i < 2 * 4096; ++i)
            sc.g.Samples[i] = 255 - sc.g.Samples[i];
        sc.d.poisto();
        EXPECT_EQ(sc.d.image(), grid) << "dotJoin " << dotJoin;
        // The next drawing is of the new samples.
        sc.d.piirrot();
        Screen fresh;
        fresh.g.DotJoin = dotJoin;
        fresh.g.Samples = sc.g.Samples;
        fresh.d.piirrot();
        EXPECT_EQ(sc.d.image(), fresh.d.image()) << "dotJoin " << dotJoin;
    }
}

TEST(ScopeDisplay, ClippedSamplesLandOnTheFrameLines)
{
    Screen sc;
    const QImage grid = sc.d.image().copy();
    for (int v : {0, 255}) {
        std::fill(sc.g.Samples.begin() + 4096, sc.g.Samples.end(), v);
        sc.d.piirra(1);
        // The trace lies on the frame, which is whole again after drawing.
        EXPECT_EQ(sc.d.image(), grid) << v;
        sc.d.piirra(1);
        EXPECT_EQ(sc.d.image(), grid) << v;
    }
    std::fill(sc.g.Samples.begin() + 4096, sc.g.Samples.end(), 1);
    sc.d.piirra(1);
    EXPECT_NE(sc.px(100, 20 + 254), grid.pixel(100, 20 + 254));
}

TEST(ScopeDisplay, DefaultPensOnBlackShowPaleColours)
{
    Screen sc;
    std::fill(sc.g.Samples.begin(), sc.g.Samples.end(), 200);
    sc.d.piirra(1);
    EXPECT_EQ(sc.px(105, 20 + 55), bgrToRgb(0x7FFFFF));
    sc.d.piirra(1);
    std::fill(sc.g.Samples.begin(), sc.g.Samples.end(), 201);
    sc.d.piirra(2);
    EXPECT_EQ(sc.px(105, 20 + 54), bgrToRgb(0x7FFF7F));
    // Pens by the rule on a white background draw the colour itself.
    sc.g.ScopeColors[ColBackground] = 0xFFFFFF;
    sc.g.recomputePens();
    EXPECT_EQ(sc.g.XorPens.XorPenCh1Base, 0x00FFFFu);
    sc.g.ScopeClearPending = true;
    sc.d.putsataanko();
    sc.d.piirra(1);
    EXPECT_EQ(sc.px(105, 20 + 54), bgrToRgb(0x00FFFF));
}

TEST(ScopeDisplay, TriggerPointMarkOnlyWhenSample1024IsOnScreen)
{
    Screen sc;
    const QImage grid = sc.d.image().copy();
    sc.s.TrigMarkDrawn = false;
    sc.g.TraceStart = 1024;
    sc.d.viiva();
    EXPECT_EQ(sc.d.image(), grid);
    sc.g.TraceStart = 1024 - 5 * 40; // 40 points of 2 pixels before the trigger
    sc.d.viiva();
    EXPECT_NE(sc.px(10 + 80, 20 + 253), grid.pixel(10 + 80, 20 + 253));
    EXPECT_EQ(sc.px(10 + 80, 20 + 245), grid.pixel(10 + 80, 20 + 245));
    sc.d.viiva();
    EXPECT_EQ(sc.d.image(), grid);
}

TEST(ScopeDisplay, ZeroLevelMarksAndDegenerateCalibration)
{
    Screen sc;
    held(sc.g.PositionCh1) = -20;
    EXPECT_EQ(sc.d.zeroLevel(1), 88);
    sc.g.DemoMode = false;
    // Readings 32/128/224 at DAC values 62/128/192: zero at DAC 128 is 128.
    // The fit through the default points puts DAC 128 at 128.99.
    sc.g.OffsetDacCh1 = 128;
    EXPECT_EQ(sc.d.zeroLevel(1), 129);
    EXPECT_EQ(sc.g.FittedZeroCh1, 129);
    EXPECT_EQ(sc.g.ZeroCh1, 129);
    int warnings = 0;
    QString text;
    sc.d.setHooks({{},
                   [&](const QString &t) {
                       ++warnings;
                       text = t;
                   },
                   {}});
    sc.g.calAd(1, 2) = sc.g.calAd(1, 0);
    sc.g.OffsetDacCh1 = 40;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sc.d.zeroLevel(1), 129); // the last valid zero stays
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(text, QStringLiteral("LPT port communication error. Calibration failed."));
    // Another degenerate set (a new calibration that failed too) is
    // reported once more; the last valid zero still stands.
    sc.g.calAd(1, 1) = sc.g.calAd(1, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sc.d.zeroLevel(1), 129);
    EXPECT_EQ(warnings, 2);
    // CH2 is skipped silently.
    sc.g.calAd(2, 1) = sc.g.calAd(2, 0);
    EXPECT_EQ(sc.d.zeroLevel(2), 128);
    EXPECT_EQ(warnings, 2);
}

TEST(ScopeDisplay, TextsAreOpaqueAndEraseInTheBackground)
{
    Screen sc;
    const QImage grid = sc.d.image().copy();
    sc.d.TulostaTeksti(QStringLiteral("1ms"), 462, 0xFFFF00, 3);
    EXPECT_NE(sc.d.image(), grid);
    sc.d.TulostaTeksti(QStringLiteral("1ms"), 462, 0, 3);
    EXPECT_EQ(sc.d.image(), grid);
}

TEST(ScopeDisplay, XyGridIsASquare)
{
    Screen sc;
    sc.s.Math.MathPlain = false;
    sc.s.Math.MathXY = true;
    sc.g.ScopeClearPending = true;
    sc.d.putsataanko();
    const QRgb grid = bgrToRgb(sc.g.XorPens.GridColor);
    EXPECT_EQ(sc.px(10 + 122, 100), grid);
    EXPECT_EQ(sc.px(10 + 378, 100), grid);
    EXPECT_EQ(sc.px(10 + 121, 100), grid); // inner frame
    EXPECT_EQ(sc.px(10 + 50, 100), bgrToRgb(0));
}

TEST(ScopeDisplay, PaperLookAndLongTexts)
{
    Screen sc;
    sc.s.PaperColors = true;
    sc.s.TimeDivText = QString(80, QLatin1Char('W'));
    sc.g.ScopeClearPending = true;
    sc.d.putsataanko();
    EXPECT_EQ(sc.px(5, 250), bgrToRgb(0xFFFFFF));
    EXPECT_EQ(sc.px(10 + 50, 100), bgrToRgb(0xC0C0C0));
    EXPECT_EQ(sc.px(9, 100), bgrToRgb(0xC0C0C0));
    // Traces are copied in black.
    sc.g.XorPens.XorPenCh1 = 0;
    std::fill(sc.g.Samples.begin(), sc.g.Samples.end(), 200);
    sc.d.piirra(1);
    EXPECT_EQ(sc.px(105, 20 + 55), bgrToRgb(0));
    sc.s.PaperGreyGrid = true;
    sc.g.ScopeClearPending = true;
    sc.d.putsataanko();
    EXPECT_EQ(sc.px(10 + 50, 100), bgrToRgb(0x808080));
    EXPECT_EQ(slotText(QString(80, QLatin1Char('x'))).size(), 50);
}
