#include "windowdrag.h"

#include "windowplace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

WindowDrag::WindowDrag(QWidget &handle, Start start)
    : QObject(&handle)
    , m_handle(handle)
    , m_start(start)
{
    handle.installEventFilter(this);
}

WindowDrag *WindowDrag::install(QWidget &handle, Start start)
{
    return new WindowDrag(handle, start);
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m_start == Start::OnPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            startUserMove(&m_handle);
            return true;
        }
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
        // before it, and one started at the press would swallow the bar's
        // clicks and double clicks.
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
