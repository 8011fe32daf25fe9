/*
 * Paints the program's icon instead of loading a picture: programIcon collects a pixmap for each
 * of three sizes, and drawIcon scales one drawing to the size it is given.
 */
#include "common/programicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are laid out on a 32-unit grid. At size 48, s is 1.5, so the 24-unit screen becomes
    // 36 pixels wide.
    const qreal s = size / 32.0;
    // Bezel and screen.
    p.setPen(QPen(QColor(60, 60, 60), 1 * s));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(1 * s, 3 * s, 30 * s, 26 * s), 3 * s, 3 * s);
    const QRectF screen(4 * s, 6 * s, 24 * s, 20 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(screen);
    // Grid.
    p.setPen(QPen(QColor(0, 0, 128), 0.5 * s));
    for (int i = 1; i < 4; ++i) {
        const qreal x = screen.left() + screen.width() * i / 4;
        const qreal y = screen.top() + screen.height() * i / 4;
        p.drawLine(QPointF(x, screen.top()), QPointF(x, screen.bottom()));
        p.drawLine(QPointF(screen.left(), y), QPointF(screen.right(), y));
    }
    // One and a half periods of a sine in the trace colour.
    QPainterPath trace;
    // t runs from 0 to 1 in 48 steps. The minus makes the curve rise first, since y grows
    // downwards.
    for (int i = 0; i <= 48; ++i) {
        const qreal t = i / 48.0;
        const QPointF pt(screen.left() + t * screen.width(),
                         screen.center().y() - std::sin(t * 3 * std::numbers::pi) * screen.height() * 0.32);
        if (i == 0)
            trace.moveTo(pt);
        else
            trace.lineTo(pt);
    }
    p.setPen(QPen(QColor(255, 255, 0), 1.5 * s));
    // The black brush of the screen is still set here and would fill the path.
    p.setBrush(Qt::NoBrush);
    p.drawPath(trace);
    return pm;
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(drawIcon(size));
    return icon;
}
