/*
 * Draws the icons and preset pictures with QPainter instead of loading them. A request is checked
 * against its range, then looked up in a cache by picture and size; on a miss, canvas prepares an
 * image with a 100 x 100 coordinate box and a pattern function draws into it. effectPattern picks
 * the kind of picture from the code, passes gobos on to goboPattern, and also serves
 * functionPattern for icons that look like a preset picture. The pattern functions share the
 * painter's pen and brush, so the order of those settings matters within each case.
 */
#include "library/fixturepictures.h"

#include "library/fixturedefinition.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <map>

namespace fixturepictures {

namespace {

constexpr double Pi = 3.14159265358979323846;

const QColor Ink(40, 40, 48);
const QColor Accent(230, 160, 20);

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// Draws in a 100 x 100 box whatever the picture's size.
QImage canvas(int size, QPainter &p, QColor fill = Qt::transparent)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be filled before anything is drawn.
    img.fill(fill);
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale as well: at size 32 the factor is 0.32, and a pen of 3 comes out about one
    // pixel wide.
    p.scale(size / 100.0, size / 100.0);
    return img;
}

// Angles run anticlockwise from three o'clock. The sine is subtracted because y grows downwards:
// polar(44, 90) is (50, 6), near the top edge.
QPointF polar(double r, double degrees)
{
    const double a = degrees * Pi / 180.0;
    return {50 + r * std::cos(a), 50 - r * std::sin(a)};
}

// The head points along the angle, with its base as wide as it is long. Tip (92, 50), angle 0 and
// length 20 put the base corners at (72, 60) and (72, 40).
void arrowHead(QPainter &p, QPointF tip, double degrees, double len = 14)
{
    const double a = degrees * Pi / 180.0;
    const QPointF back(tip.x() - len * std::cos(a), tip.y() + len * std::sin(a));
    const QPointF side(len * 0.5 * std::sin(a), len * 0.5 * std::cos(a));
    p.drawPolygon(QPolygonF{tip, back + side, back - side});
}

// A circular arrow round the centre, turning clockwise or not.
void turnArrow(QPainter &p, double r, bool clockwise)
{
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree. This one runs anticlockwise from 30 to 300 degrees
    // and leaves a quarter open for the head.
    p.drawArc(QRectF(50 - r, 50 - r, 2 * r, 2 * r), 30 * 16, 270 * 16);
    p.setBrush(p.pen().color());
    // The head sits on the arc's start for clockwise and on its end otherwise, pointing along the
    // tangent: 30 - 90 = -60 degrees, or 300 + 90 = 390, which is 30.
    if (clockwise)
        arrowHead(p, polar(r, 30), -60);
    else
        arrowHead(p, polar(r, 300), 30);
}

// Leaves the Ink pen and the fill colour set on the painter; the half-colour picture draws its
// second half with that same pen.
void disc(QPainter &p, QColor c, double r = 44)
{
    p.setPen(QPen(Ink, 3));
    p.setBrush(c);
    p.drawEllipse(QPointF(50, 50), r, r);
}

// ---- gobos: white openings on black -----------------------------------

void goboPattern(QPainter &p, int code)
{
    // The black ground is already painted by effectPattern. Cases start with a white brush and no
    // outline; those that draw lines set their own pen, and those that need a closed spot inside
    // an opening paint it black afterwards.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QPointF c(50, 50);
    switch (code) {
    case 24: // open
        p.drawEllipse(c, 46, 46);
        break;
    case 25: // amoebe
        // The remainders vary the blobs: the horizontal radii run 14, 17, 20, 14, 17 and the
        // vertical ones 11, 15, 11, 15, 11. The circle after the loop fills the middle.
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(polar(18, i * 72 + 10), 14 + i % 3 * 3, 11 + i % 2 * 4);
        p.drawEllipse(c, 16, 16);
        break;
    case 26: // blades
        for (int i = 0; i < 3; ++i) {
            QPainterPath path(c);
            // arcTo first joins the centre to the start of the arc, so closing the path gives a
            // wedge. Three wedges of 50 degrees leave gaps of 70.
            path.arcTo(QRectF(6, 6, 88, 88), i * 120, 50);
            path.closeSubpath();
            p.drawPath(path);
        }
        break;
    case 27: { // crazy twirl
        QPen pen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath path(c);
        // A spiral of two and a half turns, made of 15 degree steps. The radius grows with the
        // angle: 22 at 450 degrees, 44 at 900.
        for (int deg = 0; deg <= 900; deg += 15)
            path.lineTo(polar(deg / 900.0 * 44, deg));
        p.drawPath(path);
        break;
    }
    case 28: // four dots
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(polar(24, 45 + i * 90), 11, 11);
        break;
    case 29: // hypno
        p.setPen(QPen(Qt::white, 5));
        p.setBrush(Qt::NoBrush);
        for (int r = 8; r <= 44; r += 12)
            p.drawEllipse(c, r, r);
        break;
    case 30: // lightning
        p.drawPolygon(QPolygonF{{58, 6}, {28, 54}, {48, 54}, {38, 94}, {74, 40}, {54, 40}, {66, 6}});
        break;
    case 31: // sun wheel
        p.drawEllipse(c, 14, 14);
        for (int i = 0; i < 12; ++i)
            p.drawPolygon(QPolygonF{polar(18, i * 30 - 6), polar(44, i * 30), polar(18, i * 30 + 6)});
        break;
    case 32: // bulls eye
        // Painted from the outside in, since each smaller disc covers the middle of the one
        // before.
        p.drawEllipse(c, 44, 44);
        p.setBrush(Qt::black);
        p.drawEllipse(c, 32, 32);
        p.setBrush(Qt::white);
        p.drawEllipse(c, 20, 20);
        p.setBrush(Qt::black);
        p.drawEllipse(c, 8, 8);
        break;
    case 33: // cross
        p.drawRect(QRectF(42, 8, 16, 84));
        p.drawRect(QRectF(8, 42, 84, 16));
        break;
    case 34: // double T
        p.drawRect(QRectF(14, 12, 72, 12));
        p.drawRect(QRectF(44, 12, 12, 34));
        p.drawRect(QRectF(14, 76, 72, 12));
        p.drawRect(QRectF(44, 54, 12, 34));
        break;
    case 35: // fan
        for (int i = 0; i < 6; ++i) {
            QPainterPath path(c);
            path.arcTo(QRectF(6, 6, 88, 88), i * 60, 30);
            path.closeSubpath();
            p.drawPath(path);
        }
        break;
    case 36: { // footbal
        p.drawEllipse(c, 44, 44);
        p.setBrush(Qt::black);
        QPolygonF pent;
        for (int i = 0; i < 5; ++i)
            pent << polar(13, 90 + i * 72);
        p.drawPolygon(pent);
        for (int i = 0; i < 5; ++i) {
            QPolygonF outer;
            // The corners are worked out by hand because polar only turns round the centre of the
            // box. The small pentagons are centred at radius 34, 36 degrees off the corners of the
            // middle one, so the first lies at 126 degrees.
            for (int k = 0; k < 5; ++k)
                outer << QPointF(polar(34, 90 + i * 72 + 36).x() + 8 * std::cos((90 + k * 72) * Pi / 180),
                                 polar(34, 90 + i * 72 + 36).y() - 8 * std::sin((90 + k * 72) * Pi / 180));
            p.drawPolygon(outer);
        }
        break;
    }
    case 37: // line star
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i)
            p.drawLine(polar(44, i * 22.5), polar(44, i * 22.5 + 180));
        break;
    case 38: // little flower
        for (int i = 0; i < 6; ++i)
            p.drawEllipse(polar(22, i * 60), 12, 12);
        p.drawEllipse(c, 10, 10);
        break;
    case 39: // planets
        p.drawEllipse(c, 14, 14);
        p.drawEllipse(polar(32, 20), 8, 8);
        p.drawEllipse(polar(34, 150), 10, 10);
        p.drawEllipse(polar(30, 260), 6, 6);
        break;
    case 40: { // saw blade
        QPolygonF saw;
        for (int i = 0; i < 24; ++i) {
            // Each tooth has its tip at radius 44 and its notch half a step further at radius 34;
            // 24 teeth of 15 degrees close the circle.
            saw << polar(44, i * 15) << polar(34, i * 15 + 7.5);
        }
        p.drawPolygon(saw);
        p.setBrush(Qt::black);
        p.drawEllipse(c, 12, 12);
        break;
    }
    case 41: { // spades
        QPainterPath path;
        path.moveTo(50, 12);
        path.cubicTo(20, 40, 10, 62, 32, 70);
        path.cubicTo(42, 73, 48, 66, 50, 60);
        path.cubicTo(52, 66, 58, 73, 68, 70);
        path.cubicTo(90, 62, 80, 40, 50, 12);
        p.drawPath(path);
        // The stem is drawn separately because it overlaps the leaf. In one path the default
        // odd-even fill would leave the overlap black.
        p.drawPolygon(QPolygonF{{50, 58}, {40, 88}, {60, 88}});
        break;
    }
    case 42: // spider web
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 8; ++i)
            p.drawLine(c, polar(44, i * 45));
        // Gives rings at 12, 23 and 34; the next would be 45, beyond the ends of the spokes.
        for (int r = 12; r <= 44; r += 11) {
            QPolygonF ring;
            for (int i = 0; i < 8; ++i)
                ring << polar(r, i * 45);
            p.drawPolygon(ring);
        }
        break;
    case 43: // T-cross
        p.drawRect(QRectF(10, 14, 80, 14));
        p.drawRect(QRectF(43, 14, 14, 74));
        break;
    case 44: // three dots
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(polar(24, 90 + i * 120), 13, 13);
        break;
    case 45: { // worms
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        for (int row = 0; row < 4; ++row) {
            QPainterPath path(QPointF(14, 22 + row * 19));
            // The wave repeats about every 44 units, and the row offset shifts it so that the four
            // worms do not run in step.
            for (int x = 14; x <= 86; x += 4)
                path.lineTo(x, 22 + row * 19 + 6 * std::sin((x + row * 17) / 7.0));
            p.drawPath(path);
        }
        break;
    }
    default:
        break;
    }
}

// ---- the other preset pictures ----------------------------------------

void effectPattern(QPainter &p, int code)
{
    const QPen line(Ink, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The colour lookups return an invalid colour outside their own range, and that decides the
    // branch. Code 8 stops here, code 20 fails here and is taken as a half colour, and code 46
    // passes both.
    if (auto c = effectColor(code); c.isValid()) {
        disc(p, c);
        return;
    }
    if (auto [a, b] = halfColors(code); a.isValid()) {
        disc(p, a);
        p.setBrush(b);
        // The second colour covers the upper right half: the chord starts at -45 degrees and spans
        // 180, so the dividing line runs from lower right to upper left.
        p.drawChord(QRectF(6, 6, 88, 88), -45 * 16, 180 * 16);
        return;
    }
    if (fixturetables::isGoboEffect(code)) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(0, 0, 100, 100));
        goboPattern(p, code);
        return;
    }
    switch (code) {
    case 46: // shutter close
        disc(p, rgb(20, 20, 20));
        p.setPen(QPen(rgb(120, 120, 120), 3));
        for (int i = 0; i < 6; ++i)
            p.drawLine(QPointF(50, 50), polar(44, i * 60 + 15));
        break;
    case 47: // strobe
        disc(p, rgb(30, 30, 60));
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(255, 240, 80));
        p.drawPolygon(QPolygonF{{58, 12}, {30, 54}, {48, 54}, {40, 90}, {72, 42}, {54, 42}, {64, 12}});
        break;
    case 48: // shutter open: blades drawn back to the rim
        disc(p, Qt::white);
        p.setPen(QPen(rgb(120, 120, 120), 3));
        for (int i = 0; i < 6; ++i)
            p.drawLine(polar(34, i * 60 + 15), polar(44, i * 60 + 15));
        break;
    case 49: // colour rotation wheel
        p.setPen(QPen(Ink, 2));
        for (int i = 0; i < 8; ++i) {
            // The numbers are effect codes in the order they appear round the wheel, anticlockwise
            // from three o'clock. Eight slices of 45 degrees fill the circle, and the white hub
            // then covers their points.
            p.setBrush(effectColor(std::array{1, 3, 5, 7, 8, 13, 2, 6}[size_t(i)]));
            p.drawPie(QRectF(6, 6, 88, 88), i * 45 * 16, 45 * 16);
        }
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(50, 50), 10, 10);
        break;
    case 50: // gobo rotation wheel
        disc(p, rgb(70, 70, 80));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = 0; i < 6; ++i)
            p.drawEllipse(polar(30, i * 60), 9, 9);
        break;
    case 51: // gobo rotation
        p.setPen(line);
        turnArrow(p, 34, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawEllipse(QPointF(50, 50), 10, 10);
        break;
    case 52: // gobo shake
        p.setPen(line);
        p.setBrush(Ink);
        // Stops 6 units short of each arrow tip, so the round line ends stay behind the points.
        p.drawLine(QPointF(16, 50), QPointF(84, 50));
        arrowHead(p, {90, 50}, 0);
        arrowHead(p, {10, 50}, 180);
        p.drawLine(QPointF(34, 30), QPointF(42, 70));
        p.drawLine(QPointF(58, 30), QPointF(66, 70));
        break;
    case 53: // no effect
        p.setPen(QPen(rgb(200, 30, 30), 8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(50, 50), 38, 38);
        p.drawLine(polar(38, 135), polar(38, 315));
        break;
    case 54: // rotation right
    case 55: // rotation left
        p.setPen(line);
        turnArrow(p, 36, code == 54);
        break;
    case 56: { // dimmer
        // The gradient runs upwards from y = 90 to y = 10, black at the bottom and light at the
        // top, in the coordinates of the 100 box.
        QLinearGradient g(0, 90, 0, 10);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, rgb(255, 250, 210));
        p.setPen(QPen(Ink, 3));
        p.setBrush(g);
        p.drawRect(QRectF(26, 8, 48, 84));
        break;
    }
    default:
        break;
    }
}

// ---- channel-function and effect-kind icons ----------------------------

void functionPattern(QPainter &p, int picture)
{
    const QPen line(Ink, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Ink);
    switch (picture) {
    case 1: // pan
        p.drawLine(QPointF(20, 50), QPointF(80, 50));
        arrowHead(p, {92, 50}, 0, 20);
        arrowHead(p, {8, 50}, 180, 20);
        break;
    case 2: // tilt
        p.drawLine(QPointF(50, 20), QPointF(50, 80));
        arrowHead(p, {50, 8}, 90, 20);
        arrowHead(p, {50, 92}, 270, 20);
        break;
    case 3: // free
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(16, 16, 68, 68), 12, 12);
        break;
    case 4: // dimmer
        // Reusing the preset picture works because it draws in the same box and sets its own pen
        // and brush, whatever was set above.
        effectPattern(p, 56);
        break;
    case 5: // shutter
        disc(p, rgb(60, 60, 60));
        p.setPen(QPen(Qt::white, 4));
        for (int i = 0; i < 6; ++i)
            p.drawLine(polar(14, i * 60), polar(44, i * 60 + 40));
        break;
    case 6: // colour
        // The discs are opaque, so a later one covers the earlier ones where they overlap; the
        // colours do not mix.
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(255, 0, 0));
        p.drawEllipse(QPointF(38, 38), 26, 26);
        p.setBrush(rgb(0, 200, 0));
        p.drawEllipse(QPointF(62, 38), 26, 26);
        p.setBrush(rgb(0, 0, 255));
        p.drawEllipse(QPointF(50, 62), 26, 26);
        break;
    case 7: // colour rotation
        effectPattern(p, 49);
        break;
    case 8: // gobo
        effectPattern(p, 31);
        break;
    case 9: // gobo rotation (wheel)
        effectPattern(p, 50);
        break;
    case 10: // gobo rotation
        effectPattern(p, 51);
        break;
    case 11: // gobo shake
        effectPattern(p, 52);
        break;
    case 12: // half colour
        effectPattern(p, 15);
        break;
    case 13: // no effect
        effectPattern(p, 53);
        break;
    case 14: // pan/tilt speed
        p.drawLine(QPointF(50, 22), QPointF(50, 78));
        p.drawLine(QPointF(22, 50), QPointF(78, 50));
        arrowHead(p, {92, 50}, 0, 16);
        arrowHead(p, {8, 50}, 180, 16);
        arrowHead(p, {50, 8}, 90, 16);
        arrowHead(p, {50, 92}, 270, 16);
        // Drawn after the arrows so that the accent strokes lie on top of them.
        p.setPen(QPen(Accent, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(64, 66), QPointF(88, 66));
        p.drawLine(QPointF(70, 76), QPointF(92, 76));
        p.drawLine(QPointF(64, 86), QPointF(88, 86));
        break;
    default:
        break;
    }
}

// Pictures are drawn once per size and kept; every fader event shows one.
using Cache = std::map<std::pair<int, int>, QImage>;

// Returns the stored picture for this key and size, or draws and stores it. Entries are not
// removed, so each new size adds another set of pictures. A size outside 1 to 1024 gives a null
// image and leaves the map alone.
template <typename Draw> QImage cached(Cache &cache, int key, int size, Draw draw)
{
    if (size < 1 || size > 1024)
        return {};
    auto it = cache.find({key, size});
    if (it != cache.end())
        return it->second;
    QPainter p;
    QImage img = canvas(size, p);
    draw(p);
    // Painting has to be finished before the image is stored: QImage shares its pixels between
    // copies, and an image still being painted on cannot simply be shared.
    p.end();
    cache.emplace(std::pair{key, size}, img);
    return img;
}

} // namespace

// Codes start at 1 and the table at 0, so code 13 reads entry 12, the yellow. Other codes return a
// default QColor, which is invalid; effectPattern relies on that.
QColor effectColor(int code)
{
    static const std::array<QColor, 14> colors{
        rgb(0, 0, 255),     rgb(0, 255, 255),   rgb(0, 190, 0),   rgb(150, 240, 150), rgb(255, 110, 190),
        rgb(140, 30, 190),  rgb(255, 0, 0),     rgb(255, 140, 0), rgb(250, 128, 114), rgb(255, 95, 95),
        rgb(255, 255, 170), rgb(255, 190, 205), rgb(255, 230, 0), rgb(255, 255, 255),
    };
    if (code < 1 || code > 14)
        return {};
    return colors[size_t(code - 1)];
}

// The table holds pairs of whole-colour codes, so a change in effectColor shows up here too. Code
// 20 reads entry 5, the pair 14 and 3, which is white and green.
std::pair<QColor, QColor> halfColors(int code)
{
    static const std::array<std::pair<int, int>, 9> halves{
        {{1, 13}, {2, 3}, {4, 5}, {5, 1}, {6, 1}, {14, 3}, {14, 5}, {13, 3}, {7, 1}}};
    if (code < 15 || code > 23)
        return {};
    const auto [a, b] = halves[size_t(code - 15)];
    return {effectColor(a), effectColor(b)};
}

QImage functionIcon(int picture, int size)
{
    if (picture < 1 || picture > fixturetables::FunctionIconCount)
        return {};
    // Separate from the cache in effectPicture, because the keys overlap: 5 is the shutter icon
    // here and a plain pink disc there.
    static Cache cache;
    return cached(cache, picture, size, [picture](QPainter &p) { functionPattern(p, picture); });
}

QImage effectPicture(int effectCode, int size)
{
    if (effectCode < 1 || effectCode > fixturetables::EffectPictureCount)
        return {};
    static Cache cache;
    return cached(cache, effectCode, size, [effectCode](QPainter &p) { effectPattern(p, effectCode); });
}

QString effectPictureTag(int effectCode)
{
    return fixturetables::effectPictureName(effectCode);
}

} // namespace fixturepictures
