#include "updown.h"

#include "runtime/numbers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

UpDown::UpDown(int index, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
{
    setFocusPolicy(Qt::TabFocus);
    resize(sizeHint());
}

void UpDown::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height() / 2;
    for (int half = 0; half < 2; ++half) {
        const QRect r(0, half * h, w, h);
        p.fillRect(r.adjusted(0, 0, -1, -1), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // The arrow: a small triangle pointing up on top, down below.
        const int cx = w / 2;
        const int cy = r.center().y();
        const int s = std::max(2, std::min(w, h) / 4);
        QPolygon arrow;
        if (half == 0)
            arrow << QPoint(cx - s, cy + s / 2) << QPoint(cx + s, cy + s / 2) << QPoint(cx, cy - s / 2 - 1);
        else
            arrow << QPoint(cx - s, cy - s / 2) << QPoint(cx + s, cy - s / 2) << QPoint(cx, cy + s / 2 + 1);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Mid));
        p.drawPolygon(arrow);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void UpDown::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        press(event->key() == Qt::Key_Up);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UpDown::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void UpDown::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void UpDown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        press(event->position().y() < height() / 2.0);
}

void UpDown::setValue(int value)
{
    m_value = std::clamp(value, m_min, m_max);
}

void UpDown::setRange(int min, int max)
{
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    m_value = std::clamp(m_value, m_min, m_max);
}

void UpDown::setBuddy(QLineEdit *buddy)
{
    m_buddy = buddy;
}

void UpDown::press(bool up)
{
    if (m_buddy) {
        // The box may have been typed into: go on from its number.
        const double typed = rt::val(m_buddy->text().toStdString());
        if (const auto v = rt::roundTo<int>(typed))
            m_value = std::clamp(*v, m_min, m_max);
    }
    int from = m_value;
    if (m_source && !m_buddy) {
        if (const auto v = m_source())
            from = *v;
    }
    int next = std::clamp(from + (up ? 1 : -1), m_min, m_max);
    if (up ? next < from : next > from)
        next = from;
    const bool moved = next != from;
    m_value = std::clamp(next, m_min, m_max);
    if (m_buddy)
        m_buddy->setText(QString::number(m_value));
    if (moved)
        emit Change(m_index);
}

} // namespace platform
