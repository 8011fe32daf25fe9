#pragma once

// The program's pictures, drawn in code: the toolbar and title-bar buttons,
// the design faders, the message dialog's background, the splash logo and
// the program icon. One palette keeps them together (the window skin's
// segments, which follow the window's layout, are the shell's).

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace artwork {

// The palette every picture of ours is painted in: the window's own blue, a
// deep navy frame, a steel band and a warm amber accent (the colour of a lamp).
inline const QColor kBlue(0, 102, 153);
inline const QColor kNavy(10, 34, 58);
inline const QColor kNavyLight(28, 62, 96);
inline const QColor kSteel(46, 86, 118);
inline const QColor kSteelLight(78, 124, 160);
inline const QColor kAmber(255, 184, 64);
inline const QColor kIce(214, 236, 250);

// An empty picture to paint on.
inline QImage canvas(int w, int h, const QColor &fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// A fill from one colour at the top to another at the bottom.
void verticalGradient(QPainter &p, const QRectF &r, const QColor &top, const QColor &bottom);
// A small lamp with its beam: the program's mark.
void drawLamp(QPainter &p, const QPointF &c, qreal size);

// Picture n (1..26) of the toolbar list: 2k-1 normal, 2k hover of button k.
QImage toolbarPicture(int n);
// Picture n (1..6) of the title-bar list: 1/2 minimise, 3/4 restore,
// 5/6 close (at rest / pressed).
QImage titleButtonPicture(int n);

QImage faderTrack();        // 20 x 92
QImage faderCap();          // 12 x 8
QImage speedTrack();        // 12 x 57
QImage speedCap();          // 8 x 5
// 301 x height (at least 200): the message window grows for a long text.
QImage messageBackground(int height = 200);
QImage splashLogo();        // 519 x 82
QImage programImage(int side = 64);
QIcon programIcon();

} // namespace artwork
