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
    update();
}

void SkinPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    if (m_stretched) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), m_picture);
    } else {
        p.drawImage(0, 0, m_picture);
    }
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

void SkinPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit DblClick();
}
