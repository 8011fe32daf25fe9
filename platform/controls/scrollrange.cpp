#include "scrollrange.h"

#include <QScrollArea>

namespace platform {

void refreshScrollRange(QScrollArea &panel)
{
    QWidget *content = panel.widget();
    if (!content)
        return;
    QRect used;
    for (QObject *o : content->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !w->isHidden())
            used |= w->geometry();
    }
    const QSize view = panel.viewport()->size();
    content->resize(std::max(used.right() + 1, view.width()), std::max(used.bottom() + 1, 0));
}

} // namespace platform
