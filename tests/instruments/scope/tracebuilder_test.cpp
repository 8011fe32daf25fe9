/*
 * Feeds synthetic sample buffers to TraceBuilder::build and checks the screen points it returns. A
 * buffer holds the CH2 block at 0, the CH1 block at 4096 and one spare entry; the last argument
 * selects 1 for CH1 or 2 for CH2. TraceParams chooses the path: plain steps, interpolation,
 * spectrum or math. Points start at x = 10 and run to at most x = 510, and a value v is drawn at y
 * = 20 + 255 - v, so larger values lie higher.
 */
#include "scope/tracebuilder.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The values wrap to 0 at multiples of 256, so the default start sample 1024 reads 0 in either
// block, and the samples after it read 1, 2, 3.
std::vector<int32_t> ramp()
{
    std::vector<int32_t> s(8193);
    for (int i = 0; i < 8193; ++i)
        s[i] = i % 256;
    return s;
}

std::vector<int32_t> flat(int v)
{
    return std::vector<int32_t>(8193, v);
}

TraceParams at1ms()
{
    TraceParams p;
    p.DrawZoom = 5;
    p.HorizScale = {5, 2};
    return p;
}

// Samples per pixel come from mag / interp: {5, 2} advances 2.5 samples for each pixel, {1, 10}
// spreads one sample over ten.
TraceParams at(uint16_t mag, uint16_t interp, uint8_t mode)
{
    TraceParams p;
    p.DrawZoom = mag;
    p.HorizScale = {mag, interp};
    p.InterpMode = mode;
    return p;
}

} // namespace

TEST(TraceBuilder, Kernels)
{
    const auto &k = TraceBuilder::sincKernel();
    EXPECT_EQ(std::accumulate(k.begin(), k.end(), 0), 1007);
    // A sum can't notice entries that change places, so single entries are pinned too; the
    // neighbours 241 and 219 also fix where the peak sits.
    EXPECT_EQ(k[47], 241);
    EXPECT_EQ(k[48], 219);
    EXPECT_EQ(k[94], -6);
    const auto &l = TraceBuilder::linearKernel();
    EXPECT_EQ(std::accumulate(l.begin(), l.end(), 0), 640);
}

TEST(TraceBuilder, OneMsPerDivStepsTwoAndAHalfSamplesPerPixel)
{
    TraceBuilder b;
    const auto s = ramp();
    const auto &pts = b.build(s, at1ms(), 1);
    ASSERT_EQ(pts.size(), 501u);
    EXPECT_EQ(pts[0], QPoint(10, 20 + 255 - (4096 + 1024) % 256));
    // Point 1 lies half-way between samples 1026 and 1027: rounded to even.
    const int v1 = static_cast<int>(std::nearbyint(((4096 + 1026) % 256 + (4096 + 1027) % 256) / 2.0));
    EXPECT_EQ(pts[1], QPoint(11, 20 + 255 - v1));
    EXPECT_EQ(pts.back().x(), 510);
    // CH2 reads its own block.
    EXPECT_EQ(b.build(s, at1ms(), 2)[0].y(), 20 + 255 - 1024 % 256);
}

TEST(TraceBuilder, EndOfBlockStopsShortOfTheRightEdge)
{
    TraceBuilder b;
    TraceParams p = at1ms();
    // With 30 samples left and 2.5 used per pixel, the trace can advance only about 12 pixels.
    p.TraceStart = 4066;
    const auto &pts = b.build(flat(100), p, 1);
    ASSERT_FALSE(pts.empty());
    EXPECT_LT(pts.size(), 20u);
    EXPECT_LT(pts.back().x(), 30);
}

TEST(TraceBuilder, DotsAtHalfMicrosecondHaveInterpolatedOddPoints)
{
    TraceBuilder b;
    // Half a sample per pixel: even points fall on samples, odd ones between two.
    TraceParams p = at(1, 2, 0);
    p.DotJoin = false;
    const auto &pts = b.build(ramp(), p, 2);
    ASSERT_EQ(pts.size(), 501u);
    EXPECT_EQ(pts[1].x(), 11);
    // 0.5 between 0 and 1 rounds to the even 0; 1.5 to 2.
    EXPECT_EQ(pts[1].y(), 20 + 255 - 0);
    EXPECT_EQ(pts[3].y(), 20 + 255 - 2);
    // Dots joined at zoom 1 take the full step.
    p.DotJoin = true;
    const auto &joined = b.build(ramp(), p, 2);
    EXPECT_EQ(joined[1].x(), 12);
    // Two pixels per step across 500 pixels make 250 steps and the starting point.
    EXPECT_EQ(joined.size(), 251u);
}

TEST(TraceBuilder, InterpolationsKeepAFlatSignalFlat)
{
    TraceBuilder b;
    struct Case
    {
        uint8_t mode;
        bool linear;
    };
    for (Case c : {Case{1, true}, Case{2, true}, Case{1, false}, Case{2, false}, Case{3, false}}) {
        // The label packs both settings into one number: 21 is mode 2 with linear interpolation,
        // 30 is mode 3 without.
        SCOPED_TRACE(c.mode * 10 + c.linear);
        TraceParams p = at(c.mode == 3 ? 2 : 1, c.mode == 1 ? 5 : (c.mode == 2 ? 10 : 50), c.mode);
        p.LinearInterp = c.linear;
        const auto &pts = b.build(flat(100), p, 1);
        ASSERT_EQ(pts.size(), 501u);
        for (const QPoint &pt : pts)
            ASSERT_EQ(pt.y(), 20 + 155) << pt.x();
        EXPECT_EQ(pts.front().x(), 10);
        EXPECT_EQ(pts.back().x(), 510);
    }
}

TEST(TraceBuilder, InterpolationsNearTheEndOfTheBlockDrawFewerPoints)
{
    TraceBuilder b;
    TraceParams p = at(1, 10, 2);
    p.TraceStart = 4066; // 30 samples left
    p.LinearInterp = true;
    // At 10 pixels per sample the linear path gets 30 samples' worth of points less 20, which is
    // 280. The sinc path below counts five samples fewer and ends at 230.
    EXPECT_EQ(b.build(flat(100), p, 1).size(), static_cast<size_t>(10 * 30 - 20));
    p.LinearInterp = false;
    EXPECT_EQ(b.build(flat(100), p, 1).size(), static_cast<size_t>(10 * 25 - 20));
    p = at(1, 5, 1);
    p.TraceStart = 4066;
    EXPECT_EQ(b.build(flat(100), p, 2).size(), static_cast<size_t>(10 * 25 / 2 - 10));
    p = at(2, 50, 3);
    p.TraceStart = 4066;
    EXPECT_EQ(b.build(flat(100), p, 1).size(), 60u);
}

// At the last scroll position the interpolating builders read only their
// own block: CH2's trace never takes values from the CH1 block behind it,
// and CH1's never from beyond the buffer.
TEST(TraceBuilder, InterpolationsAtTheLastPositionStayInsideTheirBlock)
{
    TraceBuilder b;
    std::vector<int32_t> s(8193, 0);
    for (int i = 0; i < 4096; ++i)
        s[i] = 100; // CH2; the CH1 block and the spare entry hold 0
    for (bool linear : {true, false})
        for (uint8_t mode : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
            SCOPED_TRACE(testing::Message() << linear << ' ' << int{mode});
            TraceParams p = at(mode == 3 ? 2 : 1, mode == 1 ? 5 : (mode == 2 ? 10 : 50), mode);
            p.LinearInterp = linear;
            p.TraceStart = 4066;
            const auto &pts = b.build(s, p, 2);
            ASSERT_FALSE(pts.empty());
            // A value taken from outside the CH2 block would be 0 and pull the interpolated result
            // below 100, moving the point off row 175.
            for (const QPoint &pt : pts)
                ASSERT_EQ(pt.y(), 20 + 155) << pt.x();
        }
}

// A scroll position before the block draws nothing in both interpolating
// builders, for either channel (CH2 would read before the buffer, CH1 from
// the CH2 half).
TEST(TraceBuilder, InterpolationsBeforeTheBlockDrawNothing)
{
    TraceBuilder b;
    for (bool linear : {true, false})
        for (uint8_t mode : {uint8_t{1}, uint8_t{2}})
            for (int slot : {1, 2}) {
                SCOPED_TRACE(testing::Message() << linear << ' ' << int{mode} << ' ' << slot);
                TraceParams p = at(1, mode == 1 ? 5 : 10, mode);
                p.LinearInterp = linear;
                p.TraceStart = -5;
                EXPECT_TRUE(b.build(flat(100), p, slot).empty());
                // Position 0 is already inside the block and has to draw.
                p.TraceStart = 0;
                EXPECT_FALSE(b.build(flat(100), p, slot).empty());
            }
}

TEST(TraceBuilder, SincOvershootOfClippedSamplesIsLimited)
{
    TraceBuilder b;
    auto s = flat(128);
    // The plateau begins 6 samples after the start and ends 36 after it, so both of its edges lie
    // within the 50 samples shown at 10 pixels each.
    for (int i = 4096 + 1030; i < 4096 + 1060; ++i)
        s[i] = 255;
    TraceParams p = at(1, 10, 2);
    const auto &pts = b.build(s, p, 1);
    int top = 1000;
    for (const QPoint &pt : pts) {
        EXPECT_GE(pt.y(), 20);
        EXPECT_LE(pt.y(), 20 + 255);
        top = std::min(top, pt.y());
    }
    EXPECT_EQ(top, 20); // the overshoot reaches the clip value 255
}

TEST(TraceBuilder, SpectrumColumnsShowTheirMaximum)
{
    TraceBuilder b;
    auto s = flat(0);
    // Column n takes the maximum of entries 1024 + 16n to 1024 + 16(n + 1), both ends included, so
    // entry 1040 counts in two columns. The value 300 is limited to 255, which is row 20.
    s[1024 + 16] = 300; // shared by columns 0 and 1
    s[1024 + 40] = 77;
    TraceParams p;
    p.spectrum = true;
    p.FftStep = 16;
    const auto &pts = b.build(s, p, 2);
    ASSERT_GE(pts.size(), 6u);
    EXPECT_EQ(pts[0], QPoint(10, 20));
    EXPECT_EQ(pts[1], QPoint(11, 20));
    EXPECT_EQ(pts[2].y(), 20);
    // Each column adds two points, so point 4 opens column 2, which spans entries 1056 to 1072 and
    // contains 1064.
    EXPECT_EQ(pts[4].y(), 20 + 255 - 77);
    // Column 191 would start at entry 4080 with only 16 entries left in the block, so columns 0 to
    // 190 are drawn.
    EXPECT_EQ(pts.size(), 2u * 191); // columns stop when fewer than 17 entries remain
}

TEST(TraceBuilder, MathTraces)
{
    TraceBuilder b;
    auto s = flat(127);
    TraceParams p = at1ms();
    p.math.MathPlain = false;
    p.math.MathXY = true;
    const auto &xy = b.build(s, p, 1);
    ASSERT_FALSE(xy.empty());
    // Sample value 127 is the zero line: in XY mode it lands at the middle column, 250 pixels from
    // the left edge, and at row 148.
    EXPECT_EQ(xy[0], QPoint(10 + 250, 20 + 128));
    EXPECT_EQ(xy.size(), 251u); // full steps only

    p.math.MathXY = false;
    p.math.MathSum = true;
    std::fill(s.begin(), s.begin() + 4096, 147);        // CH2 +20
    std::fill(s.begin() + 4096, s.begin() + 8193, 157); // CH1 +30
    // The sum adds each channel's distance from 127, not the raw values: 20 + 30 gives 177, drawn
    // at row 98.
    EXPECT_EQ(b.build(s, p, 1)[5].y(), 20 + 255 - (127 + 50));
    p.MathMvDivCh1 = 5000;
    p.MathMvDivCh2 = 500;
    p.MathRatio = 0.1;
    // CH1, with the larger mV/div, keeps its weight, while CH2's 20 is scaled by MathRatio to 2.
    // The result is 127 + 30 + 2 = 159.
    EXPECT_EQ(b.build(s, p, 1)[5].y(), 20 + 255 - (127 + 30 + 2));
    p.math.MathSum = false;
    p.math.MathDiff = true;
    p.MathRatio = 1;
    p.MathMvDivCh1 = p.MathMvDivCh2;
    std::fill(s.begin(), s.end(), 200);
    // Equal inputs at equal sensitivity cancel, which leaves the zero line at 127 and not at 0.
    EXPECT_EQ(b.build(s, p, 1)[3].y(), 20 + 255 - 127);
}

TEST(TraceBuilder, ShortBufferGivesNoPoints)
{
    TraceBuilder b;
    // A buffer of 100 entries can't hold even one 4096-entry block; the builder answers with an
    // empty trace.
    EXPECT_TRUE(b.build(std::vector<int32_t>(100, 1), at1ms(), 1).empty());
}
