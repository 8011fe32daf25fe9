// Mouse handling of the fader: knob drags, track presses and right clicks.
// The control keeps its own capture target: a press decides whether the knob
// or the track gets the moves and the release, and a left press on the track
// hands them to the knob. Nothing here pumps events.

#include "ornscroller.h"

#include "runtime/numbers.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <cmath>

namespace {

// Turns Qt mouse events into the fader's press, move and release handlers, and knob positions into
// values. Each event is routed to the knob or the track, with its position converted to match, and
// its buttons and modifiers packed into small integer codes. A left press starts a drag, moves
// shift the knob within its borders through KnobMoved, and a release settles the value and emits
// the signals. Signal receivers may destroy the control, so handlers check an Alive guard before
// touching members again.
qint16 buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// A mask of the buttons held, unlike the single button of a press or release: left and right
// together give 3.
qint16 buttonsCode(Qt::MouseButtons buttons)
{
    return qint16((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                  (buttons & Qt::MiddleButton ? 4 : 0));
}

// The bits add up, so Shift with Alt gives 5.
qint16 shiftCode(Qt::KeyboardModifiers modifiers)
{
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                  (modifiers & Qt::AltModifier ? 4 : 0));
}

int pixel(float v)
{
    return rt::roundTo<int>(v).value_or(0);
}

} // namespace

bool OrnScroller::overKnob(QPointF pos) const
{
    const QPoint at(pixel(m_knob.left), pixel(m_knob.top));
    // The region is in knob coordinates and is moved to the whole pixel where the knob is painted.
    // Floor keeps a pointer at -0.5 in pixel -1, where a plain cast would put it in pixel 0.
    return m_knob.region.translated(at).contains(QPoint(int(std::floor(pos.x())), int(std::floor(pos.y()))));
}

QPointF OrnScroller::toKnob(QPointF pos) const
{
    // Subtracts the rounded place, as the hit test does, but keeps the pointer's own fraction:
    // with the knob at pixel 41, 50.25 becomes 9.25.
    return pos - QPointF(pixel(m_knob.left), pixel(m_knob.top));
}

// The knob's handlers get the pointer in knob coordinates, the track's in
// the control's.
void OrnScroller::deliver(Target target, MouseHandler onKnob, MouseHandler onTrack, qint16 button, qint16 shift,
                          QPointF pos)
{
    if (target == Target::Knob) {
        const QPointF k = toKnob(pos);
        (this->*onKnob)(button, shift, float(k.x()), float(k.y()));
    } else {
        (this->*onTrack)(button, shift, float(pos.x()), float(pos.y()));
    }
}

void OrnScroller::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // While a target is set, a second button goes to it too, wherever the pointer is.
    if (m_target == Target::None)
        m_target = overKnob(pos) ? Target::Knob : Target::Track;
    deliver(m_target, &OrnScroller::Picture1_MouseDown, &OrnScroller::UserControl_MouseDown,
            buttonCode(event->button()), shiftCode(event->modifiers()), pos);
    event->accept();
}

void OrnScroller::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // Moves are dropped while the track holds the target.
    if (m_target == Target::Knob || (m_target == Target::None && overKnob(pos))) {
        const QPointF k = toKnob(pos);
        Picture1_MouseMove(buttonsCode(event->buttons()), shiftCode(event->modifiers()), float(k.x()), float(k.y()));
    }
    event->accept();
}

void OrnScroller::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    Target target = m_target;
    if (target == Target::None)
        target = overKnob(pos) ? Target::Knob : Target::Track;
    // The target was copied above because it is cleared before the handlers run, as they may
    // destroy the control. It is kept while another button is still down.
    if (event->buttons() == Qt::NoButton)
        m_target = Target::None;
    deliver(target, &OrnScroller::Picture1_MouseUp, &OrnScroller::UserControl_MouseUp, buttonCode(event->button()),
            shiftCode(event->modifiers()), pos);
    event->accept();
}

bool OrnScroller::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (overKnob(help->pos()) && !m_knob.toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), m_knob.toolTip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void OrnScroller::Picture1_MouseDown(qint16 Button, qint16 Shift, float x, float y)
{
    if (Button == 1 && !m_knobDragging) {
        // The grab point is in knob coordinates; Picture1_MouseMove measures from it.
        m_grabX = x;
        m_grabY = y;
        if (m_direction == 0 && m_knob.left < m_minMaxBorder)
            m_knob.left = m_minMaxBorder;
        if (m_direction == 1 && m_knob.top < m_minMaxBorder)
            m_knob.top = m_minMaxBorder;
        m_dragKnobLeft = m_knob.left;
        // A vertical drag works from a whole-pixel position, a horizontal one from the exact
        // float.
        m_dragKnobTop = rt::roundTo<qint32>(m_knob.top).value_or(0);
        m_knobDragging = true;
    }
    // A right press settles the value and emits MouseUp before its MouseDown. False means the
    // control is gone.
    if (Button == 2 && !ReleaseEvents(Button, Shift, x, y))
        return;
    emit MouseDown(Button, Shift, x, y);
}

void OrnScroller::Picture1_MouseMove(qint16, qint16, float x, float y)
{
    if (!m_knobDragging)
        return;
    const float mmb = m_minMaxBorder;
    if (!vertical()) {
        // The pointer is measured from the knob, which has followed earlier moves, so the
        // difference is only the new step. With the knob at 40 and grabbed at 5, x = 15 gives 50;
        // at 50 the same pointer reads 5 and adds nothing.
        const float candidate = m_dragKnobLeft + (x - m_grabX);
        const float sw = float(width());
        if (candidate <= mmb)
            m_knob.left = mmb;
        else if (candidate + m_knob.width > sw - mmb)
            m_knob.left = sw - m_knob.width - mmb;
        else
            m_knob.left = candidate;
        // Stores the limited place, so a pointer that overshot the end must come back to the grab
        // point before the knob moves again.
        m_dragKnobLeft = m_knob.left;
    } else {
        const float candidate = float(m_dragKnobTop) + (y - m_grabY);
        const float sh = float(height());
        if (candidate < mmb)
            m_knob.top = mmb;
        else if (candidate + m_knob.height > sh - mmb)
            m_knob.top = sh - m_knob.height - mmb;
        else
            m_knob.top = candidate;
        m_dragKnobTop = rt::roundTo<qint32>(m_knob.top).value_or(0);
    }
    KnobMoved();
}

void OrnScroller::Picture1_MouseUp(qint16 Button, qint16 Shift, float x, float y)
{
    // The release of any button ends the drag, and it does so before signals go out.
    m_knobDragging = false;
    ReleaseEvents(Button, Shift, x, y);
}

// A release, and a right press at once: the value where the knob stands,
// AfterScroll, MouseUp.
bool OrnScroller::ReleaseEvents(qint16 Button, qint16 Shift, float x, float y)
{
    const Alive alive(this);
    if (!ValueFromKnob())
        return false;
    emit AfterScroll(m_value);
    if (!alive)
        return false;
    emit MouseUp(Button, Shift, x, y);
    return static_cast<bool>(alive);
}

void OrnScroller::UserControl_MouseDown(qint16 Button, qint16 Shift, float x, float y)
{
    if (Button == 1) {
        // Centred on the pointer, kept in the track; the far end is tested
        // first, so a knob longer than its track goes there.
        const float mmb = m_minMaxBorder;
        const float length = float(vertical() ? m_knob.height : m_knob.width);
        const float track = float(vertical() ? height() : width());
        const float at = vertical() ? y : x;
        float &place = vertical() ? m_knob.top : m_knob.left;
        // With a track of 200, a border of 4 and a knob of 20, a press at 190 gives 176, one at 10
        // gives 4 and one at 100 gives 90.
        if (track - mmb < at + length / 2)
            place = track - length - mmb;
        else if (at - length / 2 < mmb)
            place = mmb;
        else
            place = at - length / 2;
        const Alive alive(this);
        if (!KnobMoved())
            return;
        Picture1_MouseDown(1, 0, 0, 0);
        if (!alive)
            return;
        // The release must reach Picture1_MouseUp, which ends the drag just started;
        // UserControl_MouseUp does not clear m_knobDragging.
        CaptureKnob();
    }
    if (Button == 2 && !ReleaseEvents(Button, Shift, x, y))
        return;
    emit MouseDown(Button, Shift, x, y);
}

void OrnScroller::UserControl_MouseUp(qint16, qint16, float, float)
{
    // Emits no MouseUp itself; for a right press on the track, ReleaseEvents already did so at the
    // press.
    ValueFromKnob();
}

bool OrnScroller::ValueFromKnob()
{
    const Alive alive(this);
    // If the offset yields no value, the old one stays and is still announced below.
    if (const auto value = ValueForKnobOffset())
        setValue(*value);
    if (!alive)
        return false;
    emit AfterScroll(m_value);
    return static_cast<bool>(alive);
}
