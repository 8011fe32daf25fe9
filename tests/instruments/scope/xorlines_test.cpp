/*
 * Holds the polylines of xorlines against QPainter's, pixel by pixel. One list of figures,
 * hand-picked and random, goes through both drawers on copies of the same picture, and the two
 * images must be equal; in NotXor a second drawing must also give the start picture back. The
 * returned rectangle is checked in a test of its own. The last test lets the display draw its
 * traces, builds the same points again and draws them with QPainter on a copy taken just before.
 */
#include "instruments/support/testkeys.h"
#include "scope/display.h"
#include "scope/globals.h"
#include "scope/scopestate.h"
#include "scope/xorlines.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Points = std::vector<QPoint>;

// The screen's size and a picture with something on it to XOR against.
QImage picture()
{
    QImage img(ScopeDisplay::kWidth, ScopeDisplay::kHeight, QImage::Format_RGB32);
    img.fill(QColor::fromRgb(0x10, 0x20, 0x30));
    // A grey row at 0, 32, 64 and so on puts two different values under the lines, so a drawer
    // that ignored what lies below would show up.
    for (int y = 0; y < img.height(); y += 32)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, 0xFF808080u);
    return img;
}

// How the screen drew its traces before: QPainter with a zero-width pen.
void painterDraw(QImage &img, const Points &pts, QRgb colour, xorlines::Mode mode)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // This operation gives (not source) xor destination. With source 0x40 on 0x30 it is 0xBF xor
    // 0x30 = 0x8F, and once more 0xBF xor 0x8F = 0x30, which is why a second drawing erases the
    // first.
    p.setCompositionMode(mode == xorlines::Mode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                        : QPainter::CompositionMode_Source);
    p.setPen(QPen(QColor::fromRgb(colour), 0));
    // QPainter draws nothing for a polyline of one point, so that case needs drawPoint to be a
    // reference at all.
    if (pts.size() == 1)
        p.drawPoint(pts.front());
    else
        p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
}

// The image comes by value: the caller's picture stays as it was, and one start picture serves all
// the figures.
QImage ownDraw(QImage img, const Points &pts, QRgb colour, xorlines::Mode mode)
{
    xorlines::drawPolyline(img, pts.data(), static_cast<int>(pts.size()), colour, mode);
    return img;
}

// The first pixel that differs, for the failure message.
std::string firstDifference(const QImage &a, const QImage &b)
{
    // Scans row by row, so "first" means the topmost row and then the leftmost column. Both images
    // must have the same size, as b is read at a's coordinates.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    return "none";
}

// A trace as the builders make them: a point every `step` pixels across
// the 500-pixel screen.
Points trace(int step, double periodPx, double amplitude, int top = 20)
{
    Points pts;
    // Both ends are included: step 2 gives 251 points, step 1 gives 501. With the default top the
    // wave swings about row 148, so an amplitude of 120 covers rows 28 to 268.
    for (int x = 10; x <= 510; x += step)
        pts.emplace_back(x, top + 128 + static_cast<int>(std::lround(amplitude * std::sin(x / periodPx))));
    return pts;
}

// A spectrum trace: two pixels a column, spikes from the floor.
Points spectrum()
{
    Points pts;
    std::mt19937 rng(7);
    for (int x = 10; x <= 510; x += 2) {
        // The floor wavers between rows 259 and 270; at x = 50, 100 up to 500 a spike between rows
        // 30 and 69 takes its place.
        int y = 20 + 250 - static_cast<int>(rng() % 12);
        if (x % 50 == 0)
            y = 20 + 10 + static_cast<int>(rng() % 40);
        pts.emplace_back(x, y);
    }
    return pts;
}

struct Figure
{
    const char *name;
    Points points;
};

std::vector<Figure> figures()
{
    // Figures that pass over a pixel more than once matter in NotXor, where a second write undoes
    // the first: joins, closing points and repeated points must be written as often as QPainter
    // writes them. These twenty have the numbers 0 to 19 in the failure messages, the random ones
    // 20 to 319, the short ones 320 to 619.
    std::vector<Figure> f = {
        {"scope 1 ms/div (a point every 2 px)", trace(2, 20, 100)},
        {"scope 0.1 us/div (every pixel)", trace(1, 6, 120)},
        {"scope 20 ms/div, slow wave", trace(2, 400, 60)},
        {"flat trace", trace(2, 1e9, 0)},
        {"full-height square wave", {{10, 19}, {60, 19}, {60, 277}, {110, 277}, {110, 19}, {160, 19}}},
        {"spectrum", spectrum()},
        {"steep lines", {{100, 10}, {101, 290}, {103, 5}, {104, 298}}},
        {"flat lines", {{0, 100}, {521, 101}, {0, 103}, {521, 100}}},
        {"diagonals", {{0, 0}, {298, 298}, {521, 75}, {223, 298}}},
        {"back and forth over one line", {{50, 50}, {200, 120}, {50, 50}, {200, 120}}},
        {"closed figure", {{30, 30}, {90, 35}, {60, 90}, {30, 30}}},
        {"repeated and adjacent points", {{40, 40}, {40, 40}, {41, 40}, {41, 41}, {41, 41}, {45, 43}}},
        {"the picture's four edges", {{0, 0}, {521, 0}, {521, 298}, {0, 298}, {0, 0}}},
        {"along the left and bottom edges", {{0, 298}, {0, 1}, {520, 298}}},
        {"a single point", {{77, 133}}},
        {"a single point at a corner", {{521, 298}}},
        {"a single point off the picture", {{600, 10}}},
        {"clipped at the left and top", {{-40, 150}, {30, 100}, {200, -60}, {250, 40}}},
        {"clipped at the right and bottom", {{480, 200}, {560, 150}, {500, 340}, {300, 250}}},
        {"wholly off the picture", {{-50, -50}, {-10, 400}, {600, 400}}},
    };
    // Random polylines, on the picture and across its edges.
    std::mt19937 rng(70);
    for (int i = 0; i < 300; ++i) {
        // Two of three figures stay within columns 0 to 521 and rows 0 to 298; the third ranges
        // over columns -140 to 659 and rows -150 to 449, so its segments get clipped.
        const bool inside = i % 3 != 0;
        Points pts;
        const int n = 2 + static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) {
            if (inside)
                pts.emplace_back(static_cast<int>(rng() % 522), static_cast<int>(rng() % 299));
            else
                pts.emplace_back(static_cast<int>(rng() % 800) - 140, static_cast<int>(rng() % 600) - 150);
        }
        // Every tenth figure returns to its first point, to cover the join where a closed figure
        // ends.
        if (i % 10 == 0)
            pts.push_back(pts.front());
        f.push_back({inside ? "random on the picture" : "random across the edges", std::move(pts)});
    }
    // Short random polylines in a small area: the joins in all their kinds.
    for (int i = 0; i < 300; ++i) {
        Points pts;
        const int n = 2 + static_cast<int>(rng() % 6);
        // Up to seven points on a 7 by 7 patch, so repeated points, one-pixel steps and
        // overlapping segments come up often.
        for (int k = 0; k < n; ++k)
            pts.emplace_back(200 + static_cast<int>(rng() % 7), 100 + static_cast<int>(rng() % 7));
        if (i % 4 == 0)
            pts.push_back(pts.front());
        f.push_back({"short joins", std::move(pts)});
    }
    return f;
}

} // namespace

TEST(XorLines, SamePixelsAsQPainterAndErasedByDrawingAgain)
{
    const QRgb colour = bgrToRgb(0x00FF40u);
    const QImage start = picture();
    int index = 0;
    for (const Figure &f : figures()) {
        for (xorlines::Mode mode : {xorlines::Mode::NotXor, xorlines::Mode::Copy}) {
            QImage expected = start;
            painterDraw(expected, f.points, colour, mode);
            const QImage drawn = ownDraw(start, f.points, colour, mode);
            // Stops at the first figure that differs; the pixel search runs only when the
            // comparison fails.
            ASSERT_EQ(drawn, expected) << f.name << " #" << index << " mode " << int(mode) << ", first difference at "
                                       << firstDifference(drawn, expected);
            // Copy overwrites what lay beneath, so only NotXor can be undone by drawing again.
            if (mode == xorlines::Mode::NotXor) {
                EXPECT_EQ(ownDraw(drawn, f.points, colour, mode), start) << f.name << " #" << index;
            }
        }
        // Counts figures, not drawings: both modes of a figure share its number.
        ++index;
    }
}

TEST(XorLines, TheRectangleReturnedHoldsEveryPixelWritten)
{
    const QRgb colour = bgrToRgb(0xFFFFFFu);
    const QImage start = picture();
    for (const Figure &f : figures()) {
        QImage img = start;
        const QRect r = xorlines::drawPolyline(img, f.points.data(), static_cast<int>(f.points.size()), colour,
                                               xorlines::Mode::NotXor);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != start.pixel(x, y)) {
                    ASSERT_TRUE(r.contains(x, y)) << f.name << " (" << x << "," << y << ")";
                }
    }
    QImage img = start;
    // No points at all: a null pointer with count 0 must give an empty rectangle.
    EXPECT_TRUE(xorlines::drawPolyline(img, nullptr, 0, colour, xorlines::Mode::NotXor).isEmpty());
}

// The screen's traces through the display, against the QPainter drawing of
// the same points: scope and spectrum, joined and persistent.
TEST(XorLines, TheDisplaysTracesAreQPaintersPicture)
{
    struct Row
    {
        const char *name;
        bool spectrum;
        bool persist;
    };
    for (const Row &row : {Row{"scope", false, false}, Row{"spectrum", true, false}, Row{"persist", false, true}}) {
        // Globals, state and display are made anew for each row, so no setting or trace carries
        // over to the next.
        InstrumentGlobals g;
        ScopeState s;
        ScopeDisplay d(g, s);
        s.DrawZoom = 5;
        g.HorizScale = {5, 2};
        g.DotJoin = true;
        held(g.SpectrumMode) = row.spectrum;
        s.Persist = row.persist;
        g.ScopeClearPending = true;
        d.putsataanko();
        // The upper half of the samples holds a sine within 18 to 238, the lower half a sawtooth
        // from 0 to 252 that repeats every 37 samples.
        for (int i = 0; i < 4096; ++i)
            g.Samples[static_cast<size_t>(4096 + i)] = 128 + static_cast<int>(110 * std::sin(i / 9.0));
        for (int i = 0; i < 4096; ++i)
            g.Samples[static_cast<size_t>(i)] = (i % 37) * 7;
        // A deep copy, taken after the screen is prepared and before the trace, so it holds
        // everything the trace is drawn over.
        const QImage before = d.image().copy();
        d.piirra(1);
        Points pts = d.builder().build(g.Samples, d.traceParams(), 1);
        // Points on the first and last rows of the 256-row range are moved out to the frame's
        // rows, at -1 and +257 from ScreenTop.
        for (QPoint &p : pts) {
            if (p.y() == d.ScreenTop + 255)
                p.setY(d.ScreenTop + 257);
            if (p.y() == d.ScreenTop)
                p.setY(d.ScreenTop - 1);
        }
        QImage expected = before;
        // A persistent trace is copied onto the screen in a colour worked out from CH1's pen and
        // the background; the others are combined with the picture by the pen itself.
        const uint32_t bgr = row.persist ? InstrumentGlobals::xorPen(g.XorPens.XorPenCh1, g.ScopeColors[ColBackground])
                                         : g.XorPens.XorPenCh1;
        painterDraw(expected, pts, bgrToRgb(bgr), row.persist ? xorlines::Mode::Copy : xorlines::Mode::NotXor);
        const uint32_t frame = g.XorPens.BrightGridColor;
        // The frame's two rows are painted last, over any trace pixels moved onto them, across 501
        // columns with both ends included.
        for (int x = d.ScreenLeft; x <= d.ScreenLeft + 500; ++x) {
            expected.setPixel(x, d.ScreenTop + 257, bgrToRgb(frame));
            expected.setPixel(x, d.ScreenTop - 1, bgrToRgb(frame));
        }
        // Without enough points the comparison could pass on two pictures with hardly any trace.
        ASSERT_GT(pts.size(), 100u) << row.name;
        EXPECT_EQ(d.image(), expected) << row.name << ", first difference at " << firstDifference(d.image(), expected);
    }
}
