/*
 * Lays a line edit over a display widget, fills it and gives it the focus.
 */
#include "editover.h"

#include <QLineEdit>

namespace platform {

void openEditOver(QLineEdit *edit, const QWidget *display, const QString &text)
{
    if (!edit)
        return;
    QWidget *parent = edit->parentWidget();
    // mapTo() needs an ancestor of the display; otherwise the edit opens where it is.
    if (display && parent && (parent == display->parentWidget() || parent->isAncestorOf(display))) {
        edit->setGeometry(QRect(display->mapTo(parent, QPoint(0, 0)), display->size()));
        edit->raise();
    }
    edit->setText(text);
    edit->selectAll();
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
}

} // namespace platform
