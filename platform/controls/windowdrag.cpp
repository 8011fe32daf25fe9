#include "windowdrag.h"

#include "windowplace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

WindowDrag::WindowDrag(QWidget &handle)
    : QObject(&handle)
    , m_handle(handle)
{
    handle.installEventFilter(this);
}

WindowDrag *WindowDrag::install(QWidget &handle)
{
    return new WindowDrag(handle);
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_armed = true;
        m_pressedAt = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        m_cornerAtPress = outerGeometry(m_handle.window()).topLeft();
        break;
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (!m_armed || move->buttons() == Qt::NoButton) {
            m_armed = false;
            break;
        }
        // The window follows the pointer itself, from the first move to the
        // release (the handle holds the pointer while the button is down):
        // a move by the window manager started late would lose the way gone
        // before it, and one started at the press would swallow the handle's
        // clicks and, after a quick click, wait for a release it never saw
        // and drop the window wherever the next click came.
        userMoveTo(&m_handle, cornerUnder(move->globalPosition().toPoint()));
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Hide:
        m_armed = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace platform
