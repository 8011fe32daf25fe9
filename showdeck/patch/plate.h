#pragma once

// The rounded plates the strip's buttons and readouts are drawn on.

#include <QImage>
#include <QPainter>

namespace strip {

// A rounded plate of w x h pixels on a transparent picture; draw(painter)
// adds what lies on it.
template <typename Draw> QImage plate(int w, int h, const QColor &border, const QColor &fill, double radius, Draw draw)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    draw(p);
    return img;
}

} // namespace strip
