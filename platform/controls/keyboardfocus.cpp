/*
 * Lets controls in dialogs take the keyboard, and paints a focus frame.
 */
#include "keyboardfocus.h"

#include <QPainter>
#include <QWidget>

namespace platform {

void offerKeyboard(QWidget &control, Qt::FocusPolicy policy)
{
    // A policy already set is kept.
    if (control.focusPolicy() == Qt::NoFocus && control.window()->windowType() == Qt::Dialog)
        control.setFocusPolicy(policy);
}

void drawFocusMark(QPainter &painter, const QRect &frame)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    painter.drawRect(frame);
    // White dots over the black line keep the mark visible on dark and light ground.
    painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::DotLine));
    painter.drawRect(frame);
    painter.restore();
}

} // namespace platform
