// The Bode plot picture: grid, frame bands and the replot's traces.

#include "bode/bodepicture.h"
#include "bode/bodepoint.h"

#include <gtest/gtest.h>

using namespace bode;

namespace {

// The alpha byte is forced to 0xFF, so a comparison with pixelOf() depends on the colour alone.
uint32_t at(const BodePicture &p, int x, int y)
{
    return p.image().pixel(x, y) | 0xFF000000u;
}

std::array<uint32_t, 101> traceColors()
{
    std::array<uint32_t, 101> c{};
    c[0] = 0x000001;
    c[1] = 0xFF0000;
    c[2] = 0x0000FF;
    return c;
}

} // namespace

TEST(BodePicture, GridLinesAndBorder)
{
    BodePicture p;
    PictureColors c;
    PlotSettings s;
    p.grid(c, s);
    // Rows 42 to 258 in steps of 27 px; rows 15 and 285 belong to the border, so i stops at 9.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(at(p, 100, 15 + 27 * i), pixelOf(c.grid)) << i;
    // Row 100 lies between the horizontal lines at 96 and 123, so a grid pixel there can only come
    // from a vertical line.
    for (int x : verticalGridLines(500, 1000, true))
        EXPECT_EQ(at(p, 15 + x, 100), pixelOf(c.grid)) << x;
    EXPECT_EQ(at(p, 15, 100), pixelOf(c.border));
    EXPECT_EQ(at(p, 100, 285), pixelOf(c.border));
    EXPECT_EQ(at(p, 5, 5), pixelOf(c.background));
    s.logScale = false;
    p.grid(c, s);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(at(p, 15 + 50 * i, 100), pixelOf(c.grid)) << i;
}

TEST(BodePicture, FrozenFrameUndoesClampedTraces)
{
    BodePicture p;
    PictureColors c;
    PlotSettings s;
    p.grid(c, s);
    p.texts(c, s);
    const QImage before = p.image().copy();
    p.freezeFrame();
    p.setPen(0x0000FF);
    // A sweep whose points run far above and below the plot area.
    p.startTrace({15, 15 - 30000}, {15, 150});
    p.traceTo({200, 15 + 30000}, nullptr);
    p.traceTo({515, 15 - 30000}, nullptr);
    p.releaseFrame();
    const int m = p.margin();
    for (int y = 0; y < BodePicture::kHeight; ++y)
        for (int x = 0; x < BodePicture::kWidth; ++x) {
            // Only the band around the plot area is compared, as the trace may stay inside it.
            // ASSERT stops at the first wrong pixel instead of reporting thousands.
            if (x < m || y < m || x >= BodePicture::kWidth - m || y >= BodePicture::kHeight - m) {
                ASSERT_EQ(p.image().pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
}

TEST(BodePicture, ReplotCountsTracesAndUsesTheirColours)
{
    // Each trace keeps one level throughout, so it is a horizontal line and column 200 can stand
    // for all of it.
    const QStringList memo = {"  Hz\t Vrms\tdBV\tdeg", "10.0\t1\t17.0", "10000\t1\t17.0",
                              "  Hz\t Vrms\tdBV\tdeg", "10.0\t1\t14.0", "10000\t1\t14.0",
                              "  Hz\t Vrms\tdBV\tdeg", "10.0\t1\t6.0",  "10000\t1\t6.0"};
    BodePicture p;
    PictureColors c;
    PlotSettings s;
    s.multiTrace = true;
    s.dbPerDiv = 10;
    EXPECT_EQ(p.replot(memo, c, s, traceColors()), 3);
    // 5V range, top 20 dBV: 17, 14 and 6 dBV lie 0.3, 0.6 and 1.4 divisions lower.
    EXPECT_EQ(at(p, 200, 15 + 8), pixelOf(0x000001));
    // A division is 27 px: 0.6 * 27 = 16.2 gives 16 here, as 0.3 * 27 = 8.1 gave 8 and 1.4 * 27 =
    // 37.8 gives 38 below.
    EXPECT_EQ(at(p, 200, 15 + 16), pixelOf(0xFF0000));
    EXPECT_EQ(at(p, 200, 15 + 38), pixelOf(0x0000FF));
    s.multiTrace = false;
    EXPECT_EQ(p.replot(memo, c, s, traceColors()), 1);
}

TEST(BodePicture, RangeChangeRedrawsTenTimesHigher)
{
    const QStringList memo = {"  Hz\t Vrms\tdBV\tdeg", "10.0\t0.1\t-20.000", "10000\t0.1\t-20.000"};
    BodePicture p;
    PictureColors c;
    PlotSettings s;  // Volts, 5V: 0.1 V is 1/100 of full scale
    p.replot(memo, c, s, traceColors());
    // 270 px / 100 = 2.7, rounded to 3 px above the bottom edge.
    EXPECT_EQ(at(p, 200, 15 + 270 - 3), pixelOf(c.trace));
    s.att = 13;  // 0.5V: ten times higher
    p.replot(memo, c, s, traceColors());
    // Row 258 is also the lowest grid line, so the trace has to be drawn over the grid.
    EXPECT_EQ(at(p, 200, 15 + 270 - 27), pixelOf(c.trace));
}

TEST(BodePicture, LinesLeaveOutTheirEndPoint)
{
    BodePicture p;
    p.line({10, 10}, {20, 10}, 0);
    EXPECT_EQ(at(p, 19, 10), pixelOf(0));
    EXPECT_EQ(at(p, 20, 10), pixelOf(0xFFFFFF));
    p.line({10, 20}, {20, 20}, 0, true);
    EXPECT_EQ(at(p, 10, 20), pixelOf(0));
    EXPECT_EQ(at(p, 11, 20), pixelOf(0xFFFFFF));
}

TEST(BodePicture, MarkersDrawnTwiceRestoreThePicture)
{
    BodePicture p;
    PictureColors c;
    c.vMarker = 0x00FF00;
    PlotSettings s;
    p.grid(c, s);
    p.texts(c, s);
    const QImage before = p.image().copy();
    p.markerLines(c, 100, 28, -300);
    // On the background the marker shows its own colour; the gaps are untouched.
    EXPECT_EQ(at(p, 16, 28), pixelOf(c.vMarker));
    EXPECT_EQ(at(p, 17, 28), before.pixel(17, 28) | 0xFF000000u);
    EXPECT_EQ(at(p, 100, 16), pixelOf(c.fMarker));
    // Rules out that the last check passes only because no marker was drawn.
    EXPECT_NE(p.image(), before);
    // A second call with the same positions takes the markers away, so moving them means first
    // repeating the call with the old ones.
    p.markerLines(c, 100, 28, -300);
    EXPECT_EQ(p.image(), before);
}
