/*
 * Paints one image on a widget, at its own size or stretched to the widget, and turns mouse events
 * into signals. The stretched copy is kept between paints and rebuilt after a new picture, a
 * resize or a change of pixel ratio.
 */
#include "skinpicture.h"

#include <QMouseEvent>
#include <QPainter>

SkinPicture::SkinPicture(QWidget *parent, bool stretched)
    : QWidget(parent)
    , m_stretched(stretched)
{}

void SkinPicture::setPicture(const QImage &picture)
{
    m_picture = picture;
    // A null image has size 0 x 0, so the next stretched paint finds a mismatch and rebuilds the
    // copy.
    m_stretchedPicture = QImage();
    update();
}

void SkinPicture::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    if (!m_stretched) {
        p.drawImage(0, 0, m_picture);
        return;
    }
    // Stretched once for each size: every paint (a fader moving over the
    // skin repaints a strip of it) then copies only what it covers.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_stretchedPicture.size() != pixels) {
        m_stretchedPicture = QImage(pixels, m_picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                        : QImage::Format_RGB32);
        m_stretchedPicture.setDevicePixelRatio(ratio);
        m_stretchedPicture.fill(Qt::transparent);
        QPainter s(&m_stretchedPicture);
        s.setRenderHint(QPainter::SmoothPixmapTransform);
        s.drawImage(rect(), m_picture);
    }
    // Source rectangles are in device pixels: at ratio 1.5, x 10 and width 20 read from x 15,
    // width 30.
    for (const QRect &r : event->region())
        p.drawImage(r, m_stretchedPicture, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
}

void SkinPicture::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit MouseDown();
}

void SkinPicture::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    emit MouseUp();
}

// The base handler would call mousePressEvent, so a double click emits no second MouseDown.
void SkinPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit DblClick();
}
