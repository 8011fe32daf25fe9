/*
 * Draws a pair of arrows and steps a number within a range, by mouse or arrow keys. Either way
 * leads to press, which first settles where to start from: the number in the buddy box, else the
 * source, else its own value. It then stores the result, writes it to the box and emits Change if
 * the value moved. setValue and setRange do none of that: they change the value silently.
 */
#include "updown.h"

#include "keyboardfocus.h"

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
    resize(sizeHint());
}

bool UpDown::event(QEvent *event)
{
    if (event->type() == QEvent::Polish || event->type() == QEvent::ParentChange)
        offerKeyboard(*this, Qt::TabFocus); // a click leaves the keyboard with the box
    return QWidget::event(event);
}

void UpDown::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height() / 2;
    // The arrow fills about half of its half: seen on a tall narrow spinner
    // and on a wide flat one.
    const int s = std::max(2, std::min(w / 3, h * 2 / 3));
    for (int half = 0; half < 2; ++half) {
        const QRect r(0, half * h, w, h);
        p.fillRect(r.adjusted(0, 0, -1, -1), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // A triangle pointing up on top, down below: base 2s + 1, height s.
        const int cx = w / 2;
        const int tip = r.top() + (h - s) / 2;
        QPolygon arrow;
        if (half == 0)
            arrow << QPoint(cx - s, tip + s) << QPoint(cx + s, tip + s) << QPoint(cx, tip);
        else
            arrow << QPoint(cx - s, tip) << QPoint(cx + s, tip) << QPoint(cx, tip + s);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Mid));
        p.drawPolygon(arrow);
    }
    if (hasFocus())
        drawFocusMark(p, rect().adjusted(0, 0, -1, -1));
}

void UpDown::mousePressEvent(QMouseEvent *event)
{
    // Each press is a single step, with the upper half counting up. Dividing by 2.0 puts the
    // border at 10.5 for a height of 21.
    if (event->button() == Qt::LeftButton)
        press(event->position().y() < height() / 2.0);
}

void UpDown::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        press(true);
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        press(false);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void UpDown::setValue(int value)
{
    // The box is not rewritten here; it takes the value at the next press.
    m_value = std::clamp(value, m_min, m_max);
}

void UpDown::setRange(int min, int max)
{
    // Bounds given the wrong way round are swapped, since std::clamp requires the lower one first:
    // setRange(10, 0) gives 0 to 10.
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
        // A number that cannot be rounded to an int leaves the last value as the start. One
        // outside the range is pulled in first: with 0 to 100 and 150 typed, Up starts from 100,
        // does not move, and the box is put right to 100 without a Change.
        if (const auto v = rt::roundTo<int>(typed))
            m_value = std::clamp(*v, m_min, m_max);
    }
    int from = m_value;
    if (m_source && !m_buddy) {
        if (const auto v = m_source())
            from = *v;
    }
    int next = std::clamp(from + (up ? 1 : -1), m_min, m_max);
    // A source may lie outside the range, and clamping must not turn a step round. From 150 with a
    // maximum of 100, Up would land on 100, so it counts as no move; Down does go to 100 and is
    // reported.
    if (up ? next < from : next > from)
        next = from;
    const bool moved = next != from;
    m_value = std::clamp(next, m_min, m_max);
    if (m_buddy)
        m_buddy->setText(QString::number(m_value));
    // Comes after the value and the box are set, so a handler finds both up to date.
    if (moved)
        emit Change(m_index);
}

} // namespace platform
