// The skin segments of the main window: their pictures follow the window's
// design layout, so they live with the window.

#include "shell/skinsegments.h"

#include "services/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace artwork {

namespace {

// The frame around the window: navy with a fine light rim on its outside.
QImage frameSegment(int w, int h, bool titleBar)
{
    QImage img = canvas(w, h, kNavy);
    QPainter p(&img);
    if (titleBar) {
        verticalGradient(p, QRectF(0, 0, w, h), kNavyLight, kNavy);
        p.setPen(QColor(110, 160, 200));
        p.drawLine(0, 0, w, 0);
        p.setPen(QColor(0, 0, 0, 120));
        p.drawLine(0, h - 1, w, h - 1);
    }
    return img;
}

// A band behind a group of controls: a steel panel with rounded outer ends.
QImage band(int w, int h, bool roundLeft, bool roundRight)
{
    QImage img = canvas(w, h, kBlue);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = std::min(14, h / 3);
    QPainterPath path;
    const QRectF body(roundLeft ? 2 : -20, 2, w + (roundLeft ? -2 : 20) + (roundRight ? -2 : 20), h - 4);
    path.addRoundedRect(body, r, r);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, kSteelLight);
    g.setColorAt(0.08, kSteel);
    g.setColorAt(1, kNavyLight);
    p.fillPath(path, g);
    p.setPen(QPen(QColor(150, 196, 228, 160), 1));
    p.drawPath(path);
    return img;
}

void drawLogoText(QPainter &p, const QRectF &r, int pointSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(pointSize);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(r.translated(1, 1), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("DMX-Showdeck"));
    p.setPen(kIce);
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("DMX-Showdeck"));
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The side borders show 30 pixels of frame (the bands start 30 pixels in),
// lighter on the outside; the bottom border is as tall as its segment.
constexpr int kSideFrame = 30;

QColor sideFrame(double fromOutside)
{
    return mix(kNavyLight, kNavy, (fromOutside + 0.5) / kSideFrame);
}

QColor bottomFrame(double fromOutside, int height)
{
    return mix(kNavyLight, kNavy, (fromOutside + 0.5) / height);
}

// A bottom corner: the side border and the bottom border meet in a mitre,
// each continuing its own shading, so no seam shows where the segments
// join; what lies inside the frame is the window's blue.
QImage cornerSegment(bool left, int w, int h)
{
    const int bottom = MainLayout::design()[Piece::Image7].height;
    QImage img = canvas(w, h, kBlue);
    for (int y = 0; y < h; ++y) {
        const int dy = h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const int dx = left ? x : w - 1 - x;
            const bool inSide = dx < kSideFrame;
            const bool inBottom = dy < bottom;
            if (inSide && (!inBottom || dx * bottom < dy * kSideFrame))
                img.setPixelColor(x, y, sideFrame(dx));
            else if (inBottom)
                img.setPixelColor(x, y, bottomFrame(dy, bottom));
        }
    }
    return img;
}

} // namespace

QImage skinSegment(Piece piece)
{
    const PieceRect d = MainLayout::design()[piece];
    switch (piece) {
    case Piece::Image10: {
        QImage img = frameSegment(d.width, d.height, true);
        QPainter p(&img);
        drawLamp(p, QPointF(28, 22), 30);
        drawLogoText(p, QRectF(52, 4, 270, 26), 20);
        return img;
    }
    case Piece::Image5:
        return frameSegment(8, d.height, true);
    case Piece::Image3: {
        QImage img = frameSegment(d.width, d.height, true);
        QPainter p(&img);
        // A recess for the minimise and close buttons (72 and 56 from the right).
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0, 0, 0, 70));
        p.setPen(QPen(QColor(110, 160, 200, 120), 1));
        p.drawRoundedRect(QRectF(d.width - 76.5, 11.5, 40, 21), 5, 5);
        // The minimise and close buttons at rest are part of the bar; their
        // controls show a picture only once pressed.
        p.drawImage(QPoint(d.width - 72, 15), titleButtonPicture(1));
        p.drawImage(QPoint(d.width - 56, 15), titleButtonPicture(5));
        return img;
    }
    case Piece::Image6:
    case Piece::Image8: {
        // The bands start 30 pixels in, over the left border's last 10: that
        // strip is the window's blue, so the border shows 30 wide all along,
        // as the right one does, with no step between the bands.
        QImage img = canvas(d.width, 8, kBlue);
        const bool left = piece == Piece::Image6;
        for (int x = 0; x < d.width; ++x) {
            const int fromOutside = left ? x : d.width - 1 - x;
            if (fromOutside < kSideFrame) {
                for (int y = 0; y < img.height(); ++y)
                    img.setPixelColor(x, y, sideFrame(fromOutside));
            }
        }
        return img;
    }
    case Piece::Image7: {
        QImage img = canvas(8, d.height, kNavy);
        for (int y = 0; y < d.height; ++y) {
            for (int x = 0; x < img.width(); ++x)
                img.setPixelColor(x, y, bottomFrame(d.height - 1 - y, d.height));
        }
        return img;
    }
    case Piece::Image2:
    case Piece::Image4:
        return cornerSegment(piece == Piece::Image2, d.width, d.height);
    case Piece::Image12:
        return band(d.width, d.height, true, false);
    case Piece::Image13:
        return band(8, d.height, false, false);
    case Piece::Image14:
        return band(d.width, d.height, false, true);
    case Piece::Image15:
        return band(d.width, d.height, true, false);
    case Piece::Image16:
        return band(8, d.height, false, false);
    case Piece::Image17:
        return band(d.width, d.height, false, true);
    case Piece::Image18:
        return band(d.width, d.height, true, false);
    case Piece::Image19:
        return band(8, d.height, false, false);
    case Piece::Image20:
        return band(d.width, d.height, false, true);
    default:
        return {};
    }
}

} // namespace artwork
