/*
 * Paints the program's pictures at run time instead of loading them: button faces, slider tracks
 * and caps, the message background, the logo and the icon. The picture functions return new images
 * and keep no state between calls; they build on shared helpers that draw in proportion to a given
 * size or rectangle. Numbered pictures come in pairs, the odd number for the resting look and the
 * even one for hover or pressed. Those with text need the GUI application object to exist first,
 * as Qt's fonts do.
 */
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace artwork {

void verticalGradient(QPainter &p, const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// Measures are fractions of size around c, but the drawing is not centred on c: it reaches 0.42 of
// size above it (plus the outline), 0.62 below and 0.55 to either side. Callers place c with that
// in mind. The painter's pen, brush and hints are restored at the end, so it can be called in the
// middle of another drawing.
void drawLamp(QPainter &p, const QPointF &c, qreal size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath beam;
    beam.moveTo(c + QPointF(-size * 0.18, size * 0.05));
    beam.lineTo(c + QPointF(-size * 0.55, size * 0.62));
    beam.lineTo(c + QPointF(size * 0.55, size * 0.62));
    beam.lineTo(c + QPointF(size * 0.18, size * 0.05));
    beam.closeSubpath();
    // The beam keeps one colour and loses only its opacity, from 220 to 0, so it fades into
    // whatever background is already painted.
    QLinearGradient g(c, c + QPointF(0, size * 0.62));
    g.setColorAt(0, QColor(255, 214, 120, 220));
    g.setColorAt(1, QColor(255, 214, 120, 0));
    p.fillPath(beam, g);
    QRadialGradient head(c + QPointF(0, -size * 0.12), size * 0.32);
    head.setColorAt(0, QColor(240, 246, 250));
    head.setColorAt(1, QColor(90, 120, 150));
    p.setBrush(head);
    // The outline thins with the lamp but not below one pixel: size 62 gives about 2.6, while size
    // 16 would give 0.67 and is raised to 1.
    p.setPen(QPen(QColor(20, 30, 40), std::max<qreal>(1, size / 24)));
    p.drawRoundedRect(QRectF(c.x() - size * 0.26, c.y() - size * 0.42, size * 0.52, size * 0.44), size * 0.08,
                      size * 0.08);
    p.setBrush(kAmber);
    p.setPen(Qt::NoPen);
    // The lens reaches down to 0.05 of size below c, exactly where the beam starts, so the light
    // seems to come out of it.
    p.drawEllipse(c + QPointF(0, -size * 0.02), size * 0.18, size * 0.07);
    p.restore();
}

namespace {

enum class Glyph { New, Open, Save, Insert, Library, Stop, Pause, Play, Previous, Next, Scene, Loop, Help };

// Draws one symbol over whatever r already shows. Shapes are given in fractions of the shorter
// side, measured from the centre of r, so a symbol keeps its proportions at both button sizes and
// stays square in an oblong rectangle.
void drawGlyph(QPainter &p, Glyph glyph, const QRectF &r, const QColor &ink)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(r.width(), r.height());
    const QPointF c = r.center();
    QPen pen(ink, std::max<qreal>(1.5, s / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Offsets from -0.5 to 0.5 span the square: on a 31-pixel button, at(0.22, 0) lies at x = 15.5
    // + 6.82 = 22.32. Positive y points down.
    auto at = [&](qreal x, qreal y) { return QPointF(c.x() + x * s, c.y() + y * s); };
    switch (glyph) {
    case Glyph::New: {
        QPainterPath d;
        d.moveTo(at(-0.22, -0.32));
        d.lineTo(at(0.08, -0.32));
        d.lineTo(at(0.22, -0.18));
        d.lineTo(at(0.22, 0.32));
        d.lineTo(at(-0.22, 0.32));
        d.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawPath(d);
        p.drawLine(at(-0.1, 0.02), at(0.1, 0.02));
        p.drawLine(at(0, -0.08), at(0, 0.12));
        break;
    }
    case Glyph::Open: {
        QPainterPath f;
        f.moveTo(at(-0.32, 0.26));
        f.lineTo(at(-0.32, -0.24));
        f.lineTo(at(-0.12, -0.24));
        f.lineTo(at(-0.06, -0.16));
        f.lineTo(at(0.26, -0.16));
        f.lineTo(at(0.26, -0.04));
        p.drawPath(f);
        QPainterPath lid;
        lid.moveTo(at(-0.32, 0.26));
        lid.lineTo(at(-0.18, -0.04));
        lid.lineTo(at(0.36, -0.04));
        lid.lineTo(at(0.22, 0.26));
        lid.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawPath(lid);
        break;
    }
    case Glyph::Save: {
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(QRectF(at(-0.28, -0.28), at(0.28, 0.28)), s * 0.04, s * 0.04);
        p.drawRect(QRectF(at(-0.14, -0.28), at(0.14, -0.08)));
        p.drawRect(QRectF(at(-0.18, 0.06), at(0.18, 0.28)));
        break;
    }
    case Glyph::Insert: {
        drawLamp(p, at(-0.06, -0.04), s * 0.62);
        // drawLamp has restored the ink pen by now, so the plus sign needs its own amber one.
        p.setPen(QPen(kAmber, std::max<qreal>(1.5, s / 12), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at(0.2, -0.3), at(0.2, -0.1));
        p.drawLine(at(0.1, -0.2), at(0.3, -0.2));
        break;
    }
    case Glyph::Library: {
        p.setBrush(QColor(255, 255, 255, 40));
        for (int i = 0; i < 3; ++i) {
            const qreal x = -0.3 + i * 0.2;
            // The books start at -0.3, -0.1 and 0.1 and are 0.14 wide, which leaves gaps of 0.06.
            // The middle one is shorter: its top is 0.06 lower while all three stand on the shelf
            // line at 0.3.
            p.drawRect(QRectF(at(x, -0.28 + (i == 1 ? 0.06 : 0)), at(x + 0.14, 0.3)));
        }
        p.drawLine(at(-0.34, 0.3), at(0.34, 0.3));
        break;
    }
    case Glyph::Stop:
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(at(-0.18, -0.18), at(0.18, 0.18)), s * 0.03, s * 0.03);
        break;
    case Glyph::Pause:
        p.setBrush(ink);
        p.drawRect(QRectF(at(-0.18, -0.2), at(-0.06, 0.2)));
        p.drawRect(QRectF(at(0.06, -0.2), at(0.18, 0.2)));
        break;
    case Glyph::Play: {
        QPainterPath t;
        t.moveTo(at(-0.14, -0.22));
        t.lineTo(at(0.22, 0));
        t.lineTo(at(-0.14, 0.22));
        t.closeSubpath();
        p.setBrush(ink);
        p.drawPath(t);
        break;
    }
    case Glyph::Previous:
    case Glyph::Next: {
        // One drawing serves both directions, since d mirrors every x offset. For Next the
        // triangles span -0.22 to -0.02 and -0.02 to 0.18, with the bar at 0.2; for Previous the
        // signs are reversed.
        const qreal d = glyph == Glyph::Next ? 1 : -1;
        p.setBrush(ink);
        for (int i = 0; i < 2; ++i) {
            const qreal o = (i == 0 ? -0.12 : 0.08) * d;
            QPainterPath t;
            t.moveTo(at(o - 0.1 * d, -0.17));
            t.lineTo(at(o + 0.1 * d, 0));
            t.lineTo(at(o - 0.1 * d, 0.17));
            t.closeSubpath();
            p.drawPath(t);
        }
        p.drawLine(at(0.2 * d, -0.17), at(0.2 * d, 0.17));
        break;
    }
    case Glyph::Loop: {
        // Qt takes arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // Starting at 30 and running 280 degrees leaves an 80-degree gap on the right, and the
        // arrow head sits at the arc's start.
        p.drawArc(QRectF(at(-0.22, -0.2), at(0.22, 0.2)), 30 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(at(0.14, -0.26));
        head.lineTo(at(0.26, -0.12));
        head.lineTo(at(0.08, -0.08));
        head.closeSubpath();
        p.setBrush(ink);
        p.drawPath(head);
        break;
    }
    case Glyph::Help: {
        p.drawEllipse(c, s * 0.3, s * 0.3);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(std::max(8, static_cast<int>(s * 0.42)));
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    // Nothing is drawn here: toolbarPicture hands this picture to sceneButton, which paints its
    // own dot and caption.
    case Glyph::Scene:
        break;
    }
    p.restore();
}

// A round-cornered button face; the hover face glows amber.
QImage buttonFace(int w, int h, bool hover)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on whole pixels; on whole coordinates,
    // antialiasing would smear it over two rows and lose part of it at the image edge.
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, hover ? QColor(96, 150, 190) : kSteelLight);
    g.setColorAt(1, hover ? QColor(30, 70, 105) : kNavyLight);
    p.setBrush(g);
    p.setPen(QPen(hover ? kAmber : QColor(150, 196, 228), 1));
    p.drawRoundedRect(r, 5, 5);
    return img;
}

QImage toolbarButton(Glyph glyph, int side, bool hover)
{
    QImage img = buttonFace(side, side, hover);
    // The painter inside buttonFace ended when that function returned, so a second one may open on
    // the image. Two active painters on one image are not allowed.
    QPainter p(&img);
    drawGlyph(p, glyph, QRectF(0, 0, side, side), hover ? QColor(255, 236, 190) : kIce);
    return img;
}

QImage sceneButton(bool hover)
{
    QImage img = buttonFace(216, 36, hover);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(220, 40, 40));
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    // The dot ends at x = 29, which leaves 9 pixels before the caption's rectangle at 38. Both are
    // laid out for the fixed 216 by 36 face.
    p.drawEllipse(QPointF(22, 18), 7, 7);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(hover ? QColor(255, 236, 190) : kIce);
    p.drawText(QRectF(38, 0, 170, 36), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Record a new Scene"));
    return img;
}

} // namespace

// Numbers 1 to 26 map to 13 pictures with two looks each: 15 and 16 both give k = 8, the Play
// glyph, plain and hovered. Any other number returns a null image. The order of the glyph table is
// therefore part of the numbering, and a new entry also needs the bound and the special cases for
// k adjusted.
QImage toolbarPicture(int n)
{
    if (n < 1 || n > 26)
        return {};
    const int k = (n + 1) / 2;
    const bool hover = n % 2 == 0;
    static const Glyph glyphs[13] = {Glyph::New,   Glyph::Open,  Glyph::Save, Glyph::Insert,   Glyph::Library,
                                     Glyph::Stop,  Glyph::Pause, Glyph::Play, Glyph::Previous, Glyph::Next,
                                     Glyph::Scene, Glyph::Loop,  Glyph::Help};
    if (k == 11)
        return sceneButton(hover);
    const bool transport = (k >= 6 && k <= 10) || k == 12;
    return toolbarButton(glyphs[k - 1], transport ? 37 : 31, hover);
}

// Pairs choose the symbol: 1 and 2 a low line, 3 and 4 a square, 5 and 6 a cross. Other numbers
// return a null image. The red face belongs to the resting cross alone; pressed, all three share
// the same dark gradient.
QImage titleButtonPicture(int n)
{
    if (n < 1 || n > 6)
        return {};
    const bool pressed = n % 2 == 0;
    QImage img = canvas(16, 14);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const bool close = n >= 5;
    QLinearGradient g(0, 0, 0, 14);
    g.setColorAt(0, pressed ? QColor(20, 40, 60) : (close ? QColor(200, 70, 60) : kSteelLight));
    g.setColorAt(1, pressed ? QColor(40, 70, 100) : (close ? QColor(130, 30, 25) : kNavyLight));
    p.setBrush(g);
    p.setPen(QPen(QColor(180, 210, 235, 180), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 13), 3, 3);
    p.setPen(QPen(kIce, 1.6, Qt::SolidLine, Qt::RoundCap));
    // A pressed symbol moves 0.6 pixels right and down, so that it appears to sink with the
    // button.
    const qreal o = pressed ? 0.6 : 0;
    if (n <= 2) {
        p.drawLine(QPointF(4.5 + o, 9.5 + o), QPointF(11.5 + o, 9.5 + o));
    } else if (n <= 4) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4.5 + o, 3.5 + o, 7, 7));
    } else {
        p.drawLine(QPointF(5 + o, 4 + o), QPointF(11 + o, 10 + o));
        p.drawLine(QPointF(11 + o, 4 + o), QPointF(5 + o, 10 + o));
    }
    return img;
}

namespace {

// Needs at least one tick interval, since the tick positions divide by ticks; it draws ticks + 1
// marks, including both ends.
QImage track(int w, int h, int ticks)
{
    QImage img = canvas(w, h, kBlue);
    QPainter p(&img);
    const int mid = w / 2;
    // The groove the knob runs in.
    p.fillRect(QRect(mid - 1, 2, 2, h - 4), QColor(8, 24, 40));
    p.setPen(QColor(70, 140, 185));
    p.drawLine(mid + 1, 2, mid + 1, h - 3);
    p.setPen(QColor(150, 200, 230));
    for (int i = 0; i <= ticks; ++i) {
        // Multiplying before dividing keeps the marks spread to the end in whole numbers: height
        // 92 with 10 ticks gives y = 3, 45 and 88 for i = 0, 5 and 10.
        const int y = 3 + (h - 7) * i / ticks;
        // The first, middle and last marks are longer when ticks is even. The inner test avoids a
        // remainder by zero when ticks is 1.
        const int len = (i % (ticks / 2 == 0 ? 1 : ticks / 2) == 0) ? 3 : 2;
        p.drawLine(1, y, len, y);
        p.drawLine(w - 1 - len, y, w - 2, y);
    }
    return img;
}

QImage cap(int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    verticalGradient(p, QRectF(0, 0, w, h), QColor(200, 214, 228), QColor(104, 128, 152));
    p.setPen(QColor(40, 56, 72));
    // Qt's one-pixel outline extends one pixel past the given width and height, so w - 1 and h - 1
    // keep it inside the image. No brush is set, so the gradient stays visible.
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(QColor(240, 246, 250));
    p.drawLine(1, h / 2, w - 2, h / 2);
    return img;
}

} // namespace

QImage faderTrack()
{
    return track(20, 92, 10);
}

QImage faderCap()
{
    return cap(12, 8);
}

QImage speedTrack()
{
    return track(12, 57, 4);
}

QImage speedCap()
{
    return cap(8, 5);
}

QImage messageBackground(int height)
{
    // A lower height is raised to 200, so the image can be taller than asked for. At 200 the text
    // area is 136 high and ends at 140.5, leaving about 60 pixels for the buttons below it.
    height = std::max(height, 200);
    QImage img = canvas(301, height, kNavy);
    QPainter p(&img);
    verticalGradient(p, QRectF(0, 0, 301, height), kSteel, kNavy);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 196, 228, 170), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 2, 296, height - 4), 10, 10);
    // The text area, which grows with the window, and the button strip.
    p.setBrush(QColor(255, 255, 255, 22));
    p.setPen(QPen(QColor(150, 196, 228, 90), 1));
    p.drawRoundedRect(QRectF(12.5, 4.5, 272, height - 64), 6, 6);
    return img;
}

QImage splashLogo()
{
    QImage img = canvas(519, 82);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    // The one-pixel inset is half the outline's width of 2, so the outline just reaches the image
    // edge without being cut.
    plate.addRoundedRect(QRectF(1, 1, 517, 80), 14, 14);
    QLinearGradient g(0, 0, 0, 82);
    g.setColorAt(0, kSteel);
    g.setColorAt(1, kNavy);
    p.fillPath(plate, g);
    p.setPen(QPen(QColor(150, 196, 228), 2));
    p.drawPath(plate);
    drawLamp(p, QPointF(52, 36), 62);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(40);
    p.setFont(f);
    // The dark copy, two pixels right and down, must be painted first to lie behind the bright
    // title as its shadow.
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(QRectF(102, 2, 400, 56), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("DMX-Showdeck"));
    p.setPen(kIce);
    p.drawText(QRectF(100, 0, 400, 56), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("DMX-Showdeck"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(kAmber);
    p.drawText(QRectF(102, 52, 400, 22), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("light shows over DMX512"));
    return img;
}

QImage programImage(int side)
{
    QImage img = canvas(side, side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(1, 1, side - 2, side - 2), side * 0.18, side * 0.18);
    QLinearGradient g(0, 0, 0, side);
    g.setColorAt(0, kSteelLight);
    g.setColorAt(1, kNavy);
    p.fillPath(plate, g);
    // The centre is above the middle because the lamp reaches further down than up: it then spans
    // about 0.08 to 0.92 of the height and 0.06 to 0.94 of the width.
    drawLamp(p, QPointF(side / 2.0, side * 0.42), side * 0.8);
    return img;
}

QIcon programIcon()
{
    QIcon icon;
    // Each size is painted on its own rather than scaled from one image, so line widths with a
    // lower limit stay visible at 16 pixels. QPixmap needs the GUI application object to exist.
    for (int side : {16, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(programImage(side)));
    return icon;
}

} // namespace artwork
