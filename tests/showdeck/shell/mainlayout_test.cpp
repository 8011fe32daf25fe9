/*
 * Tests layoutMain(), which computes the place of every piece from a window size and a former
 * layout, with no window involved. The former layout matters because a width that would turn
 * negative is refused and the old one stays, so a result can depend on the pass before. The checks
 * cover a full worked table, that fallback, the rounding of centred pieces and repeated passes.
 */
#include "shell/mainlayout.h"

#include <gtest/gtest.h>

namespace {
PieceRect at(const MainLayout &l, Piece p)
{
    return l[p];
}
} // namespace

TEST(MainLayout, WorkedExampleOnA1024By738WorkArea)
{
    const MainLayout l = layoutMain(1024, 738, MainLayout::design());
    struct Row
    {
        Piece piece;
        int left, top, width, height;
    };
    // The pieces of a band join without gaps: the title bar is 324 + 443 + 257 = 1024, and the
    // toolbar runs 30 + 703 = 733, 733 + 221 = 954, 954 + 40 = 994, where the right frame begins.
    // Panels are centred: (1024 - 200) / 2 = 412 and (738 - 150) / 2 = 294.
    const Row rows[] = {
        {Piece::Image10, 0, 0, 324, 47},       {Piece::Image5, 324, 0, 443, 47},
        {Piece::Image3, 767, 0, 257, 47},      {Piece::Image6, 0, 47, 40, 646},
        {Piece::Image2, 0, 693, 40, 45},       {Piece::Image8, 994, 47, 30, 647},
        {Piece::Image4, 983, 694, 41, 44},     {Piece::Image7, 40, 705, 943, 33},
        {Piece::Image9, 952, 15, 16, 14},      {Piece::Image11, 968, 15, 16, 14},
        {Piece::Image12, 30, 47, 703, 42},     {Piece::Image13, 733, 47, 221, 42},
        {Piece::Image14, 954, 47, 40, 42},     {Piece::Image18, 30, 523, 64, 180},
        {Piece::Image19, 94, 523, 815, 180},   {Piece::Image20, 909, 523, 85, 180},
        {Piece::Image15, 30, 96, 111, 420},    {Piece::Image16, 141, 96, 760, 420},
        {Piece::Image17, 901, 96, 93, 420},    {Piece::ScrollPanel, 44, 125, 938, 361},
        {Piece::Picture4, 412, 294, 200, 150}, {Piece::Picture5, 412, 294, 200, 150},
        {Piece::Picture6, 412, 294, 200, 150}, {Piece::Scene1, 317, 20, 390, 240},
        {Piece::Scene5, 317, 20, 390, 240},    {Piece::Grid, 450, 533, 514, 160},
        {Piece::Picture7, 60, 533, 118, 63},   {Piece::Picture8, 60, 615, 130, 78},
        {Piece::cmdScene, 225, 530, 218, 38},  {Piece::ScenePanel, 228, 570, 217, 121},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(at(l, r.piece), (PieceRect{r.left, r.top, r.width, r.height}))
            << "piece " << static_cast<int>(r.piece);
    }
}

TEST(MainLayout, NegativeWidthsAreRefusedAndTheFormerWidthStays)
{
    // 800 wide: the toolbar band's middle would be -3; it keeps the design
    // width 52 and the right segment follows it.
    const MainLayout l = layoutMain(800, 738, MainLayout::design());
    // The refused width is 800 less the 30 of the right frame, the 40 of the right segment and the
    // 733 where the middle starts: -3.
    EXPECT_EQ(l[Piece::Image13].width, 52);
    EXPECT_EQ(l[Piece::Image14].left, 733 + 52);
    EXPECT_EQ(l[Piece::Image5].width, 800 - 324 - 257);

    // Narrower than the title bar's ends: its middle keeps the width of the
    // previous pass, not a negative one.
    const MainLayout wide = layoutMain(1200, 738, MainLayout::design());
    // Starts from the wide layout, where the middle was 1200 - 324 - 257 = 619. Now 500 - 324 -
    // 257 = -81 is refused, so 619 stays.
    const MainLayout narrow = layoutMain(500, 738, wide);
    EXPECT_EQ(narrow[Piece::Image5].width, wide[Piece::Image5].width);
    // The right end still follows the window's edge, to 243, although it then overlaps the left
    // end.
    EXPECT_EQ(narrow[Piece::Image3].left, 500 - 257);
    for (const PieceRect &r : narrow.rects) {
        EXPECT_GE(r.width, 0);
        EXPECT_GE(r.height, 0);
    }
}

TEST(MainLayout, HalvesFromCentringLandOnTheEvenPixel)
{
    // (1023 - 200) / 2 = 411.5 -> 412; (1025 - 200) / 2 = 412.5 -> 412.
    EXPECT_EQ(layoutMain(1023, 738, MainLayout::design())[Piece::Picture4].left, 412);
    // Rounding halves upwards would give 413 here.
    EXPECT_EQ(layoutMain(1025, 738, MainLayout::design())[Piece::Picture4].left, 412);
    // A short window: the fader band is centred on a gap smaller than itself.
    const MainLayout low = layoutMain(1024, 600, MainLayout::design());
    // The toolbar ends at 47 + 42 = 89 and the lower band starts at 523 - 138 = 385. The offset is
    // (296 - 420) / 2 = -62, so the top is 27, above the toolbar's lower edge.
    EXPECT_EQ(low[Piece::Image15].top, 89 + (385 - 89 - 420) / 2);
}

TEST(MainLayout, SameSizeTwiceGivesTheSameLayout)
{
    // A layout fed back at its own size must not change, or repeated resizes would make pieces
    // drift.
    const MainLayout once = layoutMain(1280, 900, MainLayout::design());
    EXPECT_EQ(layoutMain(1280, 900, once).rects, once.rects);
}
