/*
 * Pushes and pops Qt's stacked override cursor; m_on keeps the calls paired when set() repeats a
 * value.
 */
#include "hourglass.h"

#include <QApplication>

namespace platform {

Hourglass::~Hourglass()
{
    set(false);
}

void Hourglass::set(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace platform
