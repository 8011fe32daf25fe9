#pragma once

// Working a dialog or tool window from the keyboard alone: which of its
// buttons Tab never reaches.

#include <QAbstractButton>
#include <QApplication>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <string>

namespace testsupport {

// Shows `window`, then presses Tab round it from where the focus starts:
// the captions (or object names) of the enabled, shown buttons never
// focused on the way, joined by commas.
inline std::string buttonsTabMisses(QWidget &window)
{
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    if (!window.focusWidget())
        window.nextInFocusChain()->setFocus(Qt::TabFocusReason);
    QSet<QWidget *> focused;
    for (int i = 0; i < 300; ++i) {
        QWidget *at = QApplication::focusWidget();
        if (!at || !window.isAncestorOf(at))
            break;
        focused.insert(at);
        QTest::keyClick(at, Qt::Key_Tab);
    }
    QStringList missed;
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled() && !focused.contains(b))
            missed << (b->text().isEmpty() ? b->objectName() : b->text());
    return missed.join(QStringLiteral(", ")).toStdString();
}

} // namespace testsupport
