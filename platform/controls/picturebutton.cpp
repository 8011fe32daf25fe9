#include "picturebutton.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

PictureButton::PictureButton(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void PictureButton::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PictureButton::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void PictureButton::setValue(bool pressed)
{
    if (pressed == m_value)
        return;
    m_value = pressed;
    update();
    emit Click(m_value);
}

QSize PictureButton::sizeHint() const
{
    return m_picture.isNull() ? QSize(40, 24) : m_picture.size();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const int shift = m_value ? 1 : 0;
    if (!m_picture.isNull()) {
        const QPoint at((r.width() - m_picture.width()) / 2 + shift, (r.height() - m_picture.height()) / 2 + shift);
        p.drawImage(at, m_picture);
    }
    if (!m_caption.isEmpty()) {
        p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Mid));
        p.drawText(r.translated(shift, shift), Qt::AlignCenter | Qt::TextWordWrap, m_caption);
    }
    if (m_value) {
        // A pressed button is sunk: dark top-left, light bottom-right.
        p.setPen(QColor(0, 0, 0, 110));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(255, 255, 255, 90));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    if (!isEnabled())
        p.fillRect(r, QColor(128, 128, 128, 90));
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_mouseDown = true;
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDown = m_mouseDown;
    m_mouseDown = false;
    // A click turns the state over, as the original button did.
    if (wasDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setValue(!m_value);
}

void PictureButton::enterEvent(QEnterEvent *)
{
    emit HoverEnter();
}

void PictureButton::leaveEvent(QEvent *)
{
    emit HoverLeave();
}

} // namespace platform
