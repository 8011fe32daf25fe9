#pragma once

// Working a dialog or tool window from the keyboard alone: which of its
// buttons Tab never reaches (the shared window checks,
// support/windowhabits.h, go further: boxes, spinners, Shift+Tab).

#include "support/windowhabits.h"

#include <QAbstractButton>

#include <string>

namespace testsupport {

// Shows `window`, then presses Tab round it from where the focus starts:
// the captions (or object names) of the enabled, shown buttons never
// focused on the way, joined by commas.
inline std::string buttonsTabMisses(QWidget &window)
{
    const QList<QWidget *> reached = windowhabits::tabRound(window);
    QStringList missed;
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled() && !reached.contains(b))
            missed << (b->text().isEmpty() ? b->objectName() : b->text());
    return windowhabits::joined(missed);
}

} // namespace testsupport
