/*
 * Paints the library window's pictures with QPainter each time they are asked for, on images that
 * artwork::canvas supplies. The public functions turn a picture number, step or size into drawing
 * choices, and the numbered and sized ones answer a value out of range with a null QImage. The
 * helpers for the type pictures take the side length s and place shapes as fractions of it,
 * painting later shapes over earlier ones. They leave pen and brush changed in the shared painter,
 * so whatever draws next has to set its own.
 */
#include "library/libraryartwork.h"

#include "services/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace libraryartwork {

namespace {

using artwork::canvas;
using artwork::kAmber;
using artwork::kIce;
using artwork::kNavy;
using artwork::kSteel;
using artwork::kSteelLight;

// The cone is built along the x axis and then moved and turned by the painter, so the gradient
// turns with it. spread is half the width at the far end; the near end is 6 wide. save and restore
// keep the shift and rotation away from what the caller draws afterwards.
void beamCone(QPainter &p, QPointF from, qreal length, qreal spread, qreal angle)
{
    p.save();
    p.translate(from);
    p.rotate(angle);
    QLinearGradient g(0, 0, length, 0);
    g.setColorAt(0, QColor(255, 220, 140, 220));
    g.setColorAt(1, QColor(255, 220, 140, 0));
    QPainterPath cone;
    cone.moveTo(0, -3);
    cone.lineTo(length, -spread);
    cone.lineTo(length, spread);
    cone.lineTo(0, 3);
    cone.closeSubpath();
    p.fillPath(cone, g);
    p.restore();
}

// An arc with arrow heads, the movement an angle describes.
void angleArc(QPainter &p, const QRectF &r, int startDeg, int spanDeg)
{
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, hence the factor
    // 16 on both angles below.
    p.setPen(QPen(kAmber, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(r, startDeg * 16, spanDeg * 16);
}

void movingHead(QPainter &p, int s)
{
    p.setPen(QPen(kNavy, 1.2));
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(s * 0.25, s * 0.78, s * 0.5, s * 0.14), 2, 2); // base
    p.setBrush(kSteelLight);
    // The yoke is a U: two arms up to 0.4 and a crossbar between 0.72 and 0.78 that rests on the
    // base. The head comes after it and covers the gap between the arms.
    QPainterPath yoke;
    yoke.moveTo(s * 0.3, s * 0.78);
    yoke.lineTo(s * 0.3, s * 0.4);
    yoke.lineTo(s * 0.36, s * 0.4);
    yoke.lineTo(s * 0.36, s * 0.72);
    yoke.lineTo(s * 0.64, s * 0.72);
    yoke.lineTo(s * 0.64, s * 0.4);
    yoke.lineTo(s * 0.7, s * 0.4);
    yoke.lineTo(s * 0.7, s * 0.78);
    yoke.closeSubpath();
    p.drawPath(yoke);
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(s * 0.37, s * 0.3, s * 0.26, s * 0.36), 4, 4); // head
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(s * 0.5, s * 0.34), s * 0.08, s * 0.04);
}

void scanner(QPainter &p, int s)
{
    p.setPen(QPen(kNavy, 1.2));
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(s * 0.12, s * 0.42, s * 0.56, s * 0.2), 3, 3);
    p.setBrush(kIce);
    QPolygonF mirror({QPointF(s * 0.68, s * 0.4), QPointF(s * 0.86, s * 0.3), QPointF(s * 0.86, s * 0.56),
                      QPointF(s * 0.68, s * 0.64)});
    p.drawPolygon(mirror);
}

void colorChanger(QPainter &p, int s)
{
    p.setPen(QPen(kNavy, 1.2));
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(s * 0.3, s * 0.2, s * 0.4, s * 0.55), 4, 4);
    QConicalGradient wheel(QPointF(s * 0.5, s * 0.47), 0);
    // Red stands at both ends of the wheel, so no seam shows where the gradient closes on itself.
    wheel.setColorAt(0, Qt::red);
    wheel.setColorAt(0.33, Qt::green);
    wheel.setColorAt(0.66, Qt::blue);
    wheel.setColorAt(1, Qt::red);
    p.setBrush(wheel);
    p.drawEllipse(QPointF(s * 0.5, s * 0.47), s * 0.13, s * 0.13);
    p.setBrush(kSteelLight);
    p.drawRect(QRectF(s * 0.38, s * 0.75, s * 0.24, s * 0.08));
}

} // namespace

QImage typePicture(int n)
{
    if (n < 1 || n > 10)
        return {};
    const int s = 48;
    QImage img = canvas(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Types 1 and 2 have four views each, while the third has only views 0 and 3, as pictures 9
    // and 10. Picture 7 gives view (7 - 1) % 4 = 2 and type 2: the scanner with its pan arc.
    const int view = n <= 8 ? (n - 1) % 4 : (n == 9 ? 0 : 3);
    const int type = n <= 4 ? 1 : n <= 8 ? 2 : 3;
    // The beam view returns before a fixture is drawn, so pictures 4, 8 and 10 look the same.
    if (view == 3) {
        beamCone(p, QPointF(s * 0.12, s * 0.5), s * 0.8, s * 0.22, 0);
        // The dashed lines follow the cone's edges: it ends at 0.12 + 0.8 = 0.92 across, 0.22
        // above and below the middle, at 0.28 and 0.72. A change to the cone has to be carried
        // over here.
        p.setPen(QPen(kIce, 1, Qt::DashLine));
        p.drawLine(QPointF(s * 0.12, s * 0.5), QPointF(s * 0.92, s * 0.28));
        p.drawLine(QPointF(s * 0.12, s * 0.5), QPointF(s * 0.92, s * 0.72));
        angleArc(p, QRectF(s * 0.02, s * 0.3, s * 0.4, s * 0.4), -25, 50);
        return img;
    }
    if (type == 1)
        movingHead(p, s);
    else if (type == 2)
        scanner(p, s);
    else
        colorChanger(p, s);
    // View 0 gets no arc and shows the bare fixture.
    if (view == 1)
        angleArc(p, QRectF(s * 0.1, s * 0.08, s * 0.8, s * 0.8), 20, 140); // tilt: up and over
    else if (view == 2)
        angleArc(p, QRectF(s * 0.06, s * 0.6, s * 0.88, s * 0.34), 200, 300); // pan: round the base
    return img;
}

QImage toolbarPicture(int n)
{
    if (n >= 1 && n <= 6)
        return artwork::toolbarPicture(n); // New, Open, Save as on the main window
    if (n < 7 || n > 13)
        return {};
    // Pictures 12 and 13 are small 16 pixel lamps; 7 to 11 are 31 pixel buttons.
    const int s = n >= 12 ? 16 : 31;
    QImage img = canvas(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (n >= 12) {
        // The indicator: a lamp, lit while the strip is shown.
        QRadialGradient g(QPointF(s / 2.0, s / 2.0), s / 2.0);
        g.setColorAt(0, n == 13 ? QColor(255, 240, 180) : QColor(90, 110, 130));
        g.setColorAt(1, n == 13 ? kAmber : kNavy);
        p.setBrush(g);
        p.setPen(QPen(kNavy, 1));
        p.drawEllipse(QRectF(1.5, 1.5, s - 3, s - 3));
        return img;
    }
    const bool hover = n == 8 || n == 11;
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, hover ? kSteelLight.lighter(125) : kSteelLight);
    g.setColorAt(1, hover ? kSteel.lighter(120) : kNavy);
    p.setBrush(g);
    p.setPen(QPen(hover ? kAmber : QColor(150, 196, 228), 1.2));
    p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), 6, 6);
    // Only 10 and 11 carry faders; 7 to 9 stay empty frames.
    if (n >= 10) {
        // Three little faders.
        p.setPen(QPen(kIce, 2, Qt::SolidLine, Qt::RoundCap));
        // Top edges of the knobs. The tracks stand at x = 9, 15.5 and 22, so the middle one is
        // centred in 31 pixels, and run from y = 7 to 24, which holds each 4 pixel knob.
        const int knob[3] = {18, 10, 14};
        for (int i = 0; i < 3; ++i) {
            const qreal x = 9 + i * 6.5;
            p.drawLine(QPointF(x, 7), QPointF(x, s - 7));
            p.fillRect(QRectF(x - 3, knob[i], 6, 4), hover ? kAmber : kIce);
        }
    }
    return img;
}

QImage chooserPointer()
{
    QImage img = canvas(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The tip lies at (1, 1), the hot spot Library::buildChooser gives the cursor; the two have to
    // move together.
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 16);
    arrow.lineTo(5, 12);
    arrow.lineTo(8, 19);
    arrow.lineTo(11, 18);
    arrow.lineTo(8, 11);
    arrow.lineTo(13, 11);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    p.setBrush(kAmber);
    p.setPen(QPen(kNavy, 1));
    p.drawEllipse(QRectF(13, 13, 10, 10));
    p.setPen(QPen(kNavy, 1.6));
    p.drawLine(QPointF(18, 15), QPointF(18, 21));
    p.drawLine(QPointF(15, 18), QPointF(21, 18));
    return img;
}

QImage confirmPicture()
{
    QImage img = canvas(20, 20);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kSteel);
    p.setPen(QPen(QColor(150, 196, 228), 1));
    // The half pixel inset puts the one pixel outline on whole pixels and inside the 20 pixel
    // image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 4, 4);
    p.setPen(QPen(kAmber, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(5, 10.5), QPointF(8.5, 14), QPointF(15, 6)}));
    return img;
}

QImage wizardPanel(int step, int width, int height)
{
    // The upper bound limits the memory one call can take.
    if (width <= 0 || height <= 0 || width > 4000 || height > 4000)
        return {};
    QImage img = canvas(width, height);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, kSteelLight);
    g.setColorAt(1, kNavy);
    p.setBrush(g);
    p.setPen(QPen(QColor(150, 196, 228), 1.5));
    p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 10, 10);
    // The step's mark: as many amber dots as the step's number, of three.
    for (int i = 0; i < 3; ++i) {
        // step is not checked: 0 or less lights no dot, and more than 3 lights all three.
        p.setBrush(i < step ? kAmber : QColor(60, 90, 120));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(width - 46 + i * 14, 16), 4.5, 4.5);
    }
    return img;
}

} // namespace libraryartwork
