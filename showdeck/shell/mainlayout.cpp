/*
 * Computes a rectangle for each piece of the main window, first from a fixed table for the
 * designed size, then for a given client size. layoutMain copies the previous layout and has Pass
 * write new positions and some new sizes into the copy. Later statements read back rectangles that
 * earlier ones have just set, so the order of the statements is part of the arithmetic. Sizes that
 * layoutMain does not write come through unchanged from the layout before.
 */
#include "mainlayout.h"

#include "runtime/numbers.h"

#include <limits>

// Seeds the chain of layouts: layoutMain does not set the width of Image10 or the height of Grid,
// for example, so such numbers carry through every later pass, and changing one here shifts the
// pieces computed from it.
MainLayout MainLayout::design()
{
    MainLayout l;
    auto set = [&](Piece p, int left, int top, int w, int h) { l[p] = PieceRect{left, top, w, h}; };
    set(Piece::Image10, 0, 0, 324, 47);
    set(Piece::Image5, 324, 0, 443, 47);
    set(Piece::Image3, 767, 0, 257, 47);
    set(Piece::Image6, 0, 47, 40, 481);
    set(Piece::Image2, 0, 528, 40, 45);
    set(Piece::Image8, 994, 47, 30, 482);
    set(Piece::Image4, 983, 529, 41, 44);
    set(Piece::Image7, 40, 540, 943, 33);
    set(Piece::Image9, 952, 15, 16, 14);
    set(Piece::Image11, 968, 15, 16, 14);
    set(Piece::Image12, 30, 47, 703, 42);
    set(Piece::Image13, 733, 47, 52, 42);
    set(Piece::Image14, 785, 47, 40, 42);
    set(Piece::Image18, 30, 358, 64, 180);
    set(Piece::Image19, 94, 358, 815, 180);
    set(Piece::Image20, 909, 358, 85, 180);
    set(Piece::Image15, 30, 89, 111, 420);
    set(Piece::Image16, 141, 89, 760, 420);
    set(Piece::Image17, 901, 89, 93, 420);
    set(Piece::ScrollPanel, 44, 118, 938, 361);
    set(Piece::Picture4, 412, 211, 200, 150);
    set(Piece::Picture5, 412, 211, 200, 150);
    set(Piece::Picture6, 412, 211, 200, 150);
    for (Piece p : {Piece::Scene1, Piece::Scene2, Piece::Scene3, Piece::Scene4, Piece::Scene5})
        set(p, 317, 20, 390, 240);
    set(Piece::Grid, 450, 368, 514, 160);
    set(Piece::Picture7, 60, 368, 118, 63);
    set(Piece::Picture8, 60, 450, 130, 78);
    set(Piece::cmdScene, 225, 365, 218, 38);
    set(Piece::ScenePanel, 228, 405, 217, 121);
    return l;
}

namespace {

// Positions are worked out in single precision and land on whole pixels,
// halves to the even neighbour; a value no control can take is skipped.
bool toPixels(float v, int &out)
{
    const auto r = rt::roundTo<int>(static_cast<double>(v));
    if (!r)
        return false;
    // Written only on success, so a caller that passes a rectangle's field directly keeps the old
    // value on failure.
    out = *r;
    return true;
}

// Works on the caller's layout through a reference, so a getter returns the pixel value just
// stored, already rounded. Neighbours in a row therefore meet exactly, as the next piece starts
// from the stored edge.
class Pass
{
public:
    explicit Pass(MainLayout &l)
        : m_l(l)
    {}

    // Unlike a size, a position may be negative: a panel 200 wide centred in a width of 100 gets
    // left -50.
    void left(Piece p, float v) { toPixels(v, m_l[p].left); }
    void top(Piece p, float v) { toPixels(v, m_l[p].top); }
    // A negative size is refused: the control keeps its former one.
    void width(Piece p, float v)
    {
        // Rounds into a local first, because writing straight into the field would lose the former
        // width before its sign is known.
        int w = 0;
        if (toPixels(v, w) && w >= 0)
            m_l[p].width = w;
    }
    void height(Piece p, float v)
    {
        int h = 0;
        if (toPixels(v, h) && h >= 0)
            m_l[p].height = h;
    }

    float L(Piece p) const { return static_cast<float>(m_l[p].left); }
    float T(Piece p) const { return static_cast<float>(m_l[p].top); }
    float W(Piece p) const { return static_cast<float>(m_l[p].width); }
    float H(Piece p) const { return static_cast<float>(m_l[p].height); }

private:
    MainLayout &m_l;
};

} // namespace

MainLayout layoutMain(int width, int height, const MainLayout &previous)
{
    MainLayout l = previous;
    Pass s(l);
    const float Wf = static_cast<float>(width);
    const float Hf = static_cast<float>(height);
    using P = Piece;

    s.left(P::Image10, 0);
    s.top(P::Image10, 0);
    s.left(P::Image5, s.L(P::Image10) + s.W(P::Image10));
    s.top(P::Image5, 0);
    // 1024 - 324 - 257 = 443. Below a width of 581 the result is negative and the last width
    // stays, so a small window's layout depends on the sizes before it.
    s.width(P::Image5, Wf - s.W(P::Image10) - s.W(P::Image3));
    s.left(P::Image3, Wf - s.W(P::Image3));
    s.top(P::Image3, 0);
    s.left(P::Image6, 0);
    s.top(P::Image6, s.H(P::Image10));
    s.height(P::Image6, Hf - s.H(P::Image10) - s.H(P::Image2));
    s.left(P::Image2, 0);
    s.top(P::Image2, Hf - s.H(P::Image2));
    s.left(P::Image8, Wf - s.W(P::Image8));
    s.top(P::Image8, s.H(P::Image3));
    s.height(P::Image8, Hf - s.H(P::Image3) - s.H(P::Image4));
    s.left(P::Image4, Wf - s.W(P::Image4));
    s.top(P::Image4, Hf - s.H(P::Image4));
    s.left(P::Image7, s.W(P::Image2));
    s.top(P::Image7, Hf - s.H(P::Image7));
    s.width(P::Image7, Wf - s.W(P::Image2) - s.W(P::Image4));
    s.left(P::Image9, Wf - 72);
    s.top(P::Image9, 15);
    s.left(P::Image11, s.L(P::Image9) + 16);
    s.top(P::Image11, 15);
    s.left(P::Image12, 30);
    s.top(P::Image12, 47);
    s.left(P::Image13, s.L(P::Image12) + s.W(P::Image12));
    s.top(P::Image13, 47);
    // The 60 is a margin of 30 on each side. At 1024 this gives 1024 - 703 - 40 - 60 = 221 in
    // place of the table's 52, so Image14 ends at 994, where Image8 begins.
    s.width(P::Image13, Wf - s.W(P::Image12) - s.W(P::Image14) - 60);
    s.left(P::Image14, s.L(P::Image13) + s.W(P::Image13));
    s.top(P::Image14, 47);
    s.left(P::Image18, 30);
    // Placed from the bottom edge, and before Image15 and Grid, whose tops are computed from this
    // one.
    s.top(P::Image18, Hf - s.H(P::Image18) - 35);
    s.left(P::Image19, s.L(P::Image18) + s.W(P::Image18));
    s.top(P::Image19, s.T(P::Image18));
    s.width(P::Image19, Wf - s.W(P::Image18) - s.W(P::Image20) - 60);
    s.left(P::Image20, s.L(P::Image19) + s.W(P::Image19));
    s.top(P::Image20, s.T(P::Image18));
    s.left(P::Image15, 30);
    // Centres Image15 between the upper and lower bands. At height 573 the gap is 358 - 89 = 269,
    // so 89 + (269 - 420) / 2 = 13.5 is stored as 14; a gap under 420 makes it overlap both bands.
    s.top(P::Image15, s.T(P::Image14) + s.H(P::Image14) +
                          (s.T(P::Image18) - (s.T(P::Image12) + s.H(P::Image12)) - s.H(P::Image15)) / 2);
    s.left(P::Image16, s.L(P::Image15) + s.W(P::Image15));
    s.top(P::Image16, s.T(P::Image15));
    s.width(P::Image16, Wf - s.W(P::Image15) - s.W(P::Image17) - 60);
    s.left(P::Image17, s.L(P::Image16) + s.W(P::Image16));
    s.top(P::Image17, s.T(P::Image15));
    s.left(P::ScrollPanel, 44);
    s.top(P::ScrollPanel, s.T(P::Image15) + 29);
    s.width(P::ScrollPanel, Wf - 86);
    s.height(P::ScrollPanel, s.H(P::Image15) - 59);
    for (P p : {P::Picture4, P::Picture5, P::Picture6}) {
        s.left(p, (Wf - s.W(p)) / 2);
        // At height 573 this is (573 - 150) / 2 = 211.5, stored as 212.
        s.top(p, (Hf - s.H(p)) / 2);
    }
    for (P p : {P::Scene1, P::Scene2, P::Scene3, P::Scene4, P::Scene5}) {
        s.left(p, (Wf - s.W(p)) / 2);
        s.top(p, 20);
    }
    s.left(P::Grid, Wf - s.W(P::Grid) - 60);
    s.top(P::Grid, s.T(P::Image18) + 10);
    s.left(P::Picture7, 60);
    s.top(P::Picture7, s.T(P::Grid));
    s.left(P::Picture8, 60);
    // Lines up the bottom edges of Picture8 and Grid: 368 + 160 - 78 = 450.
    s.top(P::Picture8, s.T(P::Grid) + s.H(P::Grid) - s.H(P::Picture8));
    s.left(P::cmdScene, s.L(P::Grid) - s.W(P::ScenePanel) - 8);
    s.top(P::cmdScene, s.T(P::Grid) - 3);
    s.left(P::ScenePanel, s.L(P::Grid) - s.W(P::ScenePanel) - 5);
    s.top(P::ScenePanel, s.T(P::cmdScene) + s.H(P::cmdScene) + 2);
    return l;
}
