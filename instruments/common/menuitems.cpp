/*
 * Makes menu items that undo the toggle Qt applies before emitting triggered, so the handler finds
 * the tick unchanged.
 */
#include "common/menuitems.h"

#include <QAction>
#include <QMenu>

QAction *selfTickedItem(QMenu *menu, const QString &text, std::function<void()> handler)
{
    QAction *a = menu->addAction(text);
    a->setCheckable(true);
    QObject::connect(a, &QAction::triggered, a, [a, handler = std::move(handler)] {
        a->setChecked(!a->isChecked());
        handler();
    });
    return a;
}
